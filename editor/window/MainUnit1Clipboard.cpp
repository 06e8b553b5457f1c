/*
 * Copies an outline node together with all of its descendants to the clipboard under a private
 * format, and pastes such data back into the tree. CollectNodes walks the subtree in pre-order
 * into a TCollectionContainer, recording each node's depth, caption and image indices, and encode
 * turns the container into the bytes stored through TQXClipboard. Pasting decodes those bytes and
 * inserts the nodes at TargetNode() through insertCollectedNodes. Copy and cut take the target
 * before storing the selected node's memo through TreePaneChanging.
 */
#include "MainUnit1.h"

#include "CollCont.h"
#include "NodeClipboardFormat.h"
#include "NodeData.h"
#include "NodePaste.h"
#include "qxClipbd.h"

namespace {

// The clipboard format name, built from NodeClipboardFormat as Latin-1.
QString nodeFormat() {
    return QString::fromLatin1(NodeClipboardFormat);
}

} // namespace

// Pre-order walk over root's subtree; the level starts at root's own tree level and goes up and
// down with each step, so a root at level 2 with one child gives entries at levels 2 and 3. Each
// node's own data record is refreshed before it is pushed, so every node in the subtree must have
// data, not only the root.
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
        // Climbs until it reaches an ancestor that has a next sibling, but never above root, so
        // siblings of root are never collected.
        while (node != root && !node->getNextSibling()) {
            node = node->parent();
            --level;
        }
        // Back at root with nothing left to visit, the walk ends.
        node = node == root ? nullptr : node->getNextSibling();
    }
}

void TMainForm1::CopyNodesToClipboard(OutlineNode* node) {
    // Without a node or its data nothing is copied and the clipboard is left as it was.
    if (!node || !node->data())
        return;
    TCollectionContainer container;
    CollectNodes(node, container);
    const std::string block = container.encode();
    TQXClipboard().SetFormatData(nodeFormat(),
                                 QByteArray(block.data(), static_cast<qsizetype>(block.size())));
}

// Returns false only when data of the format is on the clipboard but cannot be decoded; with no
// such data nothing is inserted and the result is true.
bool TMainForm1::PasteNodesFromClipboard() {
    const TQXClipboard clipboard;
    if (!clipboard.HasFormat(nodeFormat()))
        return true;
    const QByteArray block = clipboard.GetFormatData(nodeFormat());
    const Result<TCollectionContainer> container = TCollectionContainer::decode(
        std::string_view(block.constData(), static_cast<size_t>(block.size())));
    if (!container)
        return false; // from anywhere: unreadable data inserts nothing
    InsertCollectedNodes(*container);
    return true;
}

void TMainForm1::InsertCollectedNodes(const TCollectionContainer& container) {
    // The target is read at paste time, so a popup's aim decides where the nodes go.
    insertCollectedNodes(m_tree, TargetNode(), container);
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
    // The root is never cut, though the memo has already been stored by then.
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
