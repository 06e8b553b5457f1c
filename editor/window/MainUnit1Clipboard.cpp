#include "MainUnit1.h"

#include "CollCont.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "NodeClipboardFormat.h"
#include "NodeData.h"
#include "qxClipbd.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

QString nodeFormat() { return QString::fromLatin1(NodeClipboardFormat); }

// A record from elsewhere shown in the memo: positions within the memo's form of its text,
// which shows each lone CR or LF as two bytes, on character starts.
void clampView(TNodeData& data) {
    const std::string& text = data.MemoStr;
    const int length = TExtMemo::byteOffsetOfStored(text, static_cast<int>(std::min<size_t>(text.size(), INT32_MAX)));
    const auto characterStart = [&text](int64_t memoOffset) {
        int at = 0;
        for (size_t i = 0; i < text.size();) {
            // A lead byte before a CR or LF stands alone, as the codec reads it.
            const bool pair = Cp932Codec::isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                              Cp932Codec::isTrailByte(static_cast<unsigned char>(text[i + 1]));
            const int step = pair || TExtMemo::isLoneBreakAt(text, i) ? 2 : 1;
            if (at + step > memoOffset)
                break;
            at += step;
            i += pair ? 2 : 1;
        }
        return at;
    };
    data.SelPos = characterStart(std::clamp(data.SelPos, 0, length));
    data.SelLen = characterStart(int64_t{data.SelPos} + std::clamp(data.SelLen, 0, length)) - data.SelPos;
    const int lines = static_cast<int>(std::count(data.MemoStr.begin(), data.MemoStr.end(), '\n')) + 1;
    data.TopLin = std::clamp(data.TopLin, 0, lines);
    data.LinCnt = std::clamp(data.LinCnt, 0, lines);
}

} // namespace

void TMainForm1::CollectNodes(OutlineNode* root, TCollectionContainer& container) {
    // A walk, not a recursion: a deep chain cannot exhaust the stack.
    const int rootLevel = root->level();
    int level = rootLevel;
    for (OutlineNode* node = root; node;) {
        TNodeData& data = *node->data();
        data.Level = level;
        data.Caption = node->text();
        data.iIndex = node->imageIndex();
        data.sIndex = node->selectedIndex();
        container.Collection.push_back(data);
        if (node->hasChildren()) {
            node = node->getFirstChild();
            ++level;
            continue;
        }
        while (node != root && !node->getNextSibling()) {
            node = node->parent();
            --level;
        }
        node = node == root ? nullptr : node->getNextSibling();
    }
}

void TMainForm1::CopyNodesToClipboard(OutlineNode* node) {
    if (!node || !node->data())
        return;
    TCollectionContainer container;
    CollectNodes(node, container);
    const std::string block = container.encode();
    TQXClipboard().SetFormatData(nodeFormat(), QByteArray(block.data(), static_cast<qsizetype>(block.size())));
}

bool TMainForm1::PasteNodesFromClipboard() {
    const TQXClipboard clipboard;
    if (!clipboard.HasFormat(nodeFormat()))
        return true;
    const QByteArray block = clipboard.GetFormatData(nodeFormat());
    const Result<TCollectionContainer> container =
        TCollectionContainer::decode(std::string_view(block.constData(), static_cast<size_t>(block.size())));
    if (!container)
        return false; // from anywhere: unreadable data inserts nothing
    InsertCollectedNodes(*container);
    return true;
}

void TMainForm1::InsertCollectedNodes(const TCollectionContainer& container) {
    OutlineNode* target = TargetNode();
    if (!target || container.Collection.empty())
        return;
    // Levels count from the first item; no node lands above the target or more than
    // one level below the node made before it.
    std::vector<OutlineNode*> path; // path[d]: the node made last at depth d below the target
    const int32_t firstLevel = container.Collection.front().Level;
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        for (const TNodeData& item : container.Collection) {
            const int64_t relative = static_cast<int64_t>(item.Level) - firstLevel;
            const size_t depth = static_cast<size_t>(std::clamp<int64_t>(relative, 0, static_cast<int64_t>(path.size())));
            auto data = std::make_unique<TNodeData>();
            data->Assign(item);
            const bool knownKind = item.iIndex >= nkCategory && item.iIndex <= nkResult;
            const int kind = knownKind ? item.iIndex : nkMemo;
            const int selectedIndex = knownKind ? item.sIndex : nkMemo;
            clampView(*data);
            OutlineNode* parent = depth == 0 ? target : path[depth - 1];
            OutlineNode* node = m_tree.addChild(parent, item.Caption, std::move(data));
            m_tree.setImageIndex(node, kind);
            m_tree.setSelectedIndex(node, selectedIndex);
            path.resize(depth);
            path.push_back(node);
        }
        if (!target->expanded())
            m_tree.setExpanded(target, true);
    }
}

void TMainForm1::TreeCopyClick() {
    // The target first: storing the memo runs the menus' update, which ends a popup's aim.
    OutlineNode* target = TargetNode();
    if (OutlineNode* selected = m_tree.selected())
        TreePaneChanging(selected);
    CopyNodesToClipboard(target);
}

void TMainForm1::TreeCutClick() {
    OutlineNode* target = TargetNode();
    if (OutlineNode* selected = m_tree.selected())
        TreePaneChanging(selected);
    if (!target || target->level() == 0)
        return;
    CopyNodesToClipboard(target);
    m_tree.deleteNode(target);
    m_state.FModified = true;
}

void TMainForm1::TreePasteClick() {
    if (PasteNodesFromClipboard())
        m_state.FModified = true;
}
