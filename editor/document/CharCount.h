#pragma once

#include <cstdint>
#include <string_view>

class OutlineNode;
class OutlineTree;

// The character count of the Tool menu, straight from the CP932 bytes.
namespace CharCount {

// The characters of the text, trailing bytes up to 0x20 dropped: one for each character,
// single- or double-byte alike, assigned in the code table or not.
int64_t countOf(std::string_view bytes);

struct Counts {
    int64_t node = 0;    // the selected node's own text; 0 for a top-level node
    int64_t subtree = 0; // its descendants; its own count when it has none
    int64_t overall = 0; // every node below the top level
};

Counts countTree(const OutlineTree& tree, const OutlineNode* selected);

} // namespace CharCount
