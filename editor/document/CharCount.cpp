#include "CharCount.h"

#include "Cp932Codec.h"
#include "NodeData.h"
#include "OutlineTree.h"

namespace CharCount {

int64_t countOf(std::string_view bytes) {
    size_t size = bytes.size();
    while (size > 0 && static_cast<unsigned char>(bytes[size - 1]) <= 0x20)
        --size;
    // A lead byte with a trail byte is one character, also where the code table leaves the
    // pair unassigned (the codec keeps such a pair as two raw bytes); any other byte is one.
    int64_t units = 0;
    for (size_t i = 0; i < size; ++units) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const bool pair = Cp932Codec::isLeadByte(lead) && i + 1 < size &&
                          Cp932Codec::isTrailByte(static_cast<unsigned char>(bytes[i + 1]));
        i += pair ? 2 : 1;
    }
    return units;
}

namespace {

int64_t nodeCount(const OutlineNode* node) {
    if (node->level() == 0 || !node->data())
        return 0;
    return countOf(node->data()->MemoStr);
}

} // namespace

Counts countTree(const OutlineTree& tree, const OutlineNode* selected) {
    Counts counts;
    for (const OutlineNode* node = tree.getFirstNode(); node; node = node->getNext())
        counts.overall += nodeCount(node);
    if (!selected)
        return counts;
    counts.node = nodeCount(selected);
    if (!selected->hasChildren()) {
        counts.subtree = counts.node;
        return counts;
    }
    const int level = selected->level();
    for (const OutlineNode* node = selected->getNext(); node && node->level() > level;
         node = node->getNext())
        counts.subtree += nodeCount(node);
    return counts;
}

} // namespace CharCount
