#pragma once

#include "NodeData.h"
#include "Result.h"

#include <string>
#include <string_view>
#include <vector>

// A copied subtree as the clipboard carries it: the component stream of one container
// object whose Collection property holds the node records.
class TCollectionContainer {
public:
    // Pre-order, root first. Caption is the node's title, Level its absolute level in
    // the source tree, iIndex/sIndex its kind and selected index.
    std::vector<TNodeData> Collection;

    std::string encode() const;
    // Untrusted bytes, possibly longer than the stream. Values are kept as read; the
    // caller clamps them when it inserts.
    static Result<TCollectionContainer> decode(std::string_view block);
};
