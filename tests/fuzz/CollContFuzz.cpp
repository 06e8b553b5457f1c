#include "CollCont.h"
#include "NodePaste.h"
#include "OutlineTree.h"
#include "StoredText.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

// A pasted block lands whole under its target, as user nodes with views inside their texts.
void checkPaste(const TCollectionContainer& container) {
    OutlineTree tree;
    OutlineNode* top = tree.addChild(nullptr, "top");
    OutlineNode* target = tree.addChild(top, "target", std::make_unique<TNodeData>());
    OutlineNode* after = tree.addChild(top, "after", std::make_unique<TNodeData>());
    insertCollectedNodes(tree, target, container);
    if (tree.count() != 3 + static_cast<int>(container.Collection.size()) ||
        top->childCount() != 2 || after->hasChildren())
        std::abort();
    for (OutlineNode* node = target->getFirstChild(); node && node != after;
         node = node->getNext()) {
        const TNodeData& data = *node->data();
        const int memoBytes =
            StoredText::memoByteOffset(data.MemoStr, static_cast<int>(data.MemoStr.size()));
        if (node->imageIndex() < nkCategory || node->imageIndex() > nkResult || data.SelPos < 0 ||
            data.SelLen < 0 || data.SelPos + data.SelLen > memoBytes)
            std::abort();
    }
}

} // namespace

// Any bytes decode without harm; what decodes encodes to a stream that decodes back
// to the same records, hence the same bytes, and pastes under its target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Result<TCollectionContainer> decoded =
        TCollectionContainer::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!decoded)
        return 0;
    const std::string once = decoded->encode();
    const Result<TCollectionContainer> again = TCollectionContainer::decode(once);
    if (!again || again->encode() != once)
        std::abort();
    checkPaste(*decoded);
    return 0;
}
