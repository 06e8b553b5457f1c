/*
 * Turns a flat list of records with levels into outline nodes under one target. A stack of the
 * last node made at each depth picks each new node's parent, and each record's kind and view state
 * are checked before its node is added.
 */
#include "NodePaste.h"

#include "CollCont.h"
#include "Cp932Codec.h"
#include "NodeData.h"
#include "OutlineTree.h"
#include "StoredText.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// A record shown in the memo: positions within the memo's form of its text, which shows
// each lone CR or LF as two bytes, on character starts.
void clampView(TNodeData& data) {
    const std::string_view text = data.MemoStr;
    const int length = StoredText::memoByteOffset(
        text, static_cast<int>(std::min<size_t>(text.size(), INT32_MAX)));
    // Gives the largest memo offset on a character start not beyond memoOffset. A two-byte
    // character or a lone break takes two memo bytes, so offset 1 inside either one at the text's
    // start falls back to 0.
    const auto characterStart = [&text](int64_t memoOffset) {
        int at = 0;
        for (size_t i = 0; i < text.size();) {
            // A lead byte before a CR or LF stands alone, as the codec reads it.
            const bool pair = Cp932Codec::isLeadByte(static_cast<unsigned char>(text[i])) &&
                              i + 1 < text.size() &&
                              Cp932Codec::isTrailByte(static_cast<unsigned char>(text[i + 1]));
            const int step = pair || StoredText::isLoneBreakAt(text, i) ? 2 : 1;
            if (at + step > memoOffset)
                break;
            at += step;
            i += pair ? 2 : 1;
        }
        return at;
    };
    data.SelPos = characterStart(std::clamp(data.SelPos, 0, length));
    // The end is snapped the same way, in 64 bits so that the sum cannot overflow. It never lies
    // before SelPos, so SelLen stays 0 or more.
    data.SelLen =
        characterStart(int64_t{data.SelPos} + std::clamp(data.SelLen, 0, length)) - data.SelPos;
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    data.TopLin = std::clamp(data.TopLin, 0, lines);
    data.LinCnt = std::clamp(data.LinCnt, 0, lines);
}

} // namespace

void insertCollectedNodes(OutlineTree& tree, OutlineNode* target,
                          const TCollectionContainer& container) {
    // A null target or an empty container adds nothing.
    if (!target || container.Collection.empty())
        return;
    std::vector<OutlineNode*> path; // path[d]: the node made last at depth d below the target
    const int32_t firstLevel = container.Collection.front().Level;
    OutlineTree::UpdateBracket bracket(tree);
    for (const TNodeData& item : container.Collection) {
        const int64_t relative = static_cast<int64_t>(item.Level) - firstLevel;
        // A record sits at most one level below the node made before it: levels 3, 4, 6, 2 give
        // depths 0, 1, 2, 0, the last again a child of the target.
        const auto depth = static_cast<size_t>(
            std::clamp<int64_t>(relative, 0, static_cast<int64_t>(path.size())));
        auto data = std::make_unique<TNodeData>();
        data->Assign(item);
        const bool knownKind = item.iIndex >= nkCategory && item.iIndex <= nkResult;
        const int kind = knownKind ? item.iIndex : nkMemo;
        const bool knownSelected = item.sIndex >= nkCategory && item.sIndex <= nkResult;
        // A selected image is kept only when both it and the kind are known; otherwise it follows
        // the kind.
        const int selectedIndex = knownKind && knownSelected ? item.sIndex : kind;
        clampView(*data);
        OutlineNode* parent = depth == 0 ? target : path[depth - 1];
        OutlineNode* node = tree.addChild(parent, item.Caption, std::move(data));
        tree.setImageIndex(node, kind);
        tree.setSelectedIndex(node, selectedIndex);
        path.resize(depth);
        path.push_back(node);
    }
    if (!target->expanded())
        tree.setExpanded(target, true);
}
