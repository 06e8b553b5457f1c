/*
 * Carries out the template editor's popup commands on its own outline. These add category, memo
 * and result nodes beside or under a node, swap a node's kind, delete a subtree after a question,
 * step the selection, move the selected node up, down or across levels, and paste nodes from the
 * clipboard. Adding, kind swaps, delete and paste act on targetNode(), while stepping and moves
 * act on the tree's selection. Only nodes below m_root are swapped, deleted or moved; the root
 * itself just takes new children. Multi-step changes run while an OutlineTree::UpdateBracket is
 * alive in their scope.
 */
#include "TempEdit.h"

#include "Beep.h"
#include "CollCont.h"
#include "ExtMemo.h"
#include "MessageBox.h"
#include "NodeClipboardFormat.h"
#include "NodeData.h"
#include "NodePaste.h"
#include "OutlineTreeView.h"
#include "qxClipbd.h"

#include <QAction>
#include <QByteArray>

#include <memory>
#include <string_view>

namespace {

using AttachMode = OutlineTree::AttachMode;

} // namespace

// ---- new nodes ----

void TTempEditForm::createChild(OutlineNode* parent, int kind, int titleIndex) {
    if (!parent)
        return;
    // The title comes from defaultTitles by titleIndex (0 category, 1 memo, 2 result), and the
    // node starts with an empty TNodeData.
    OutlineNode* node =
        m_tree.addChild(parent, m_setup.defaultTitles[static_cast<size_t>(titleIndex)],
                        std::make_unique<TNodeData>());
    // The kind is set as both image indexes so the icon stays the same whether or not the node is
    // selected.
    m_tree.setImageIndex(node, kind);
    m_tree.setSelectedIndex(node, kind);
    m_tree.select(node);
    // Title editing opens at once so the default title can be typed over.
    TempTree->editTitle(node);
}

void TTempEditForm::createAfter(int kind, int titleIndex) {
    OutlineNode* target = targetNode();
    if (!target)
        return;
    // The root takes the new node as its child rather than as a sibling.
    if (target == m_root) {
        createChild(target, kind, titleIndex);
        return;
    }
    OutlineNode* node = nullptr;
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        node = m_tree.insert(target, m_setup.defaultTitles[static_cast<size_t>(titleIndex)],
                             std::make_unique<TNodeData>());
        // Moving target in front of the new node leaves the new node directly after target.
        m_tree.move(target, node, AttachMode::Insert);
        if (target->hasChildren())
            m_tree.setExpanded(target, true);
        m_tree.setImageIndex(node, kind);
        m_tree.setSelectedIndex(node, kind);
        m_tree.select(node);
    }
    TempTree->editTitle(node);
}

// 01 adds a category after the target and 02 one under it; 03 and 04 do the same for memos; 05
// adds only a result child.
void TTempEditForm::TempMenu01Click() {
    createAfter(nkCategory, 0);
}
void TTempEditForm::TempMenu02Click() {
    createChild(targetNode(), nkCategory, 0);
}
void TTempEditForm::TempMenu03Click() {
    createAfter(nkMemo, 1);
}
void TTempEditForm::TempMenu04Click() {
    createChild(targetNode(), nkMemo, 1);
}
void TTempEditForm::TempMenu05Click() {
    createChild(targetNode(), nkResult, 2);
}

// ---- kinds ----

void TTempEditForm::exchangeKinds(int first, int second) {
    OutlineNode* target = targetNode();
    if (!isBelowRoot(target))
        return;
    const int kind = target->imageIndex();
    // Only the two given kinds trade places: with (nkCategory, nkMemo) a category becomes a memo
    // and a memo a category, while a result keeps its kind.
    const int swapped = kind == first ? second : kind == second ? first : kind;
    m_tree.setImageIndex(target, swapped);
    m_tree.setSelectedIndex(target, swapped);
}

void TTempEditForm::TempMenu06Click() {
    exchangeKinds(nkCategory, nkMemo);
}
void TTempEditForm::TempMenu07Click() {
    exchangeKinds(nkMemo, nkResult);
}

// ---- delete ----

void TTempEditForm::TempMenu08Click() {
    OutlineNode* target = targetNode();
    if (!isBelowRoot(target))
        return;
    // Every node of the subtree is flagged cut while the question is open, and any answer but Yes
    // clears the flags again.
    forSubtree(target, [this](OutlineNode* node) { m_tree.setCut(node, true); });
    if (MessageBox::show(
            this,
            QStringLiteral(
                "選択されたデータを削除してもいいですか？（下位のデータもすべて削除されます）"),
            QStringLiteral("削除動作の確認"), MessageBox::Icon::Question,
            MessageBox::Buttons::YesNo, 0) != MessageBox::Button::Yes) {
        forSubtree(target, [this](OutlineNode* node) { m_tree.setCut(node, false); });
        return;
    }
    // The selection then moves to a neighbour, whose text the memo shows.
    m_deletingRoot = target;
    m_tree.deleteNode(target);
    m_deletingRoot = nullptr;
    // The remembered popup node may lie in the removed subtree, so the popup state is dropped, and
    // the memo's undo history is cleared.
    FPopupByMouse = false;
    FPopupNode = nullptr;
    TempEdit->ClearUndo();
}

// ---- navigation ----

void TTempEditForm::TempMenu09Click() {
    OutlineNode* selected = m_tree.selected();
    // getPrev and getNext walk the whole tree order, children included; at either end the command
    // only beeps.
    OutlineNode* previous = selected ? selected->getPrev() : nullptr;
    if (previous)
        m_tree.select(previous);
    else
        beep();
}

void TTempEditForm::TempMenu10Click() {
    OutlineNode* selected = m_tree.selected();
    OutlineNode* next = selected ? selected->getNext() : nullptr;
    if (next)
        m_tree.select(next);
    else
        beep();
}

// ---- moves ----

void TTempEditForm::moveAfter(OutlineNode* node, OutlineNode* after) {
    // Two moves of the tree control: the node before X, then X before the node.
    m_tree.move(node, after, AttachMode::Insert);
    m_tree.move(after, node, AttachMode::Insert);
}

void TTempEditForm::TempMenu11Click() {
    OutlineNode* node = m_tree.selected();
    if (!isBelowRoot(node))
        return;
    // With skipClosedTree on, the previous visible node is taken, so a collapsed branch above is
    // passed as a whole; the root is never passed, and reaching it only beeps.
    OutlineNode* previous = m_setup.skipClosedTree ? node->getPrevVisible() : node->getPrev();
    if (!previous || previous == m_root) {
        beep();
        return;
    }
    OutlineTree::UpdateBracket bracket(m_tree);
    m_tree.move(node, previous, AttachMode::Insert);
}

void TTempEditForm::TempMenu12Click() {
    OutlineNode* node = m_tree.selected();
    if (!isBelowRoot(node))
        return;
    // Collapsing the node first keeps its own children out of getNextVisible, so the node moves
    // with its branch past what follows.
    if (node->hasChildren())
        m_tree.setExpanded(node, false);
    OutlineNode* next = node->getNextVisible();
    if (!next) {
        beep();
        return;
    }
    OutlineTree::UpdateBracket bracket(m_tree);
    // Three cases. A childless next at the node's level or deeper is moved in front of the node. A
    // childless shallower next, an expanded next, or skipClosedTree off makes the node next's
    // first child. A collapsed next with children, while skipping, gets the node placed after it.
    if (!next->hasChildren() && next->level() >= node->level())
        m_tree.move(next, node, AttachMode::Insert);
    else if (!next->hasChildren() || next->expanded() || !m_setup.skipClosedTree)
        m_tree.move(node, next, AttachMode::AddChildFirst);
    else
        moveAfter(node, next);
}

void TTempEditForm::TempMenu13Click() {
    OutlineNode* node = m_tree.selected();
    // A node at level 1 has no higher level under the root to move to.
    if (!isBelowRoot(node) || node->level() < 2) {
        beep();
        return;
    }
    OutlineNode* parent = node->parent();
    // Both expanded states are taken before the move and restored after it.
    const bool nodeOpen = node->expanded();
    const bool parentOpen = parent->expanded();
    OutlineTree::UpdateBracket bracket(m_tree);
    moveAfter(node, parent);
    if (nodeOpen)
        m_tree.setExpanded(node, true);
    if (parentOpen)
        m_tree.setExpanded(parent, true);
}

void TTempEditForm::TempMenu14Click() {
    OutlineNode* node = m_tree.selected();
    // The node becomes a child of its previous sibling; a first child has no previous sibling and
    // only beeps.
    OutlineNode* sibling = isBelowRoot(node) ? node->getPrevSibling() : nullptr;
    if (!sibling) {
        beep();
        return;
    }
    const bool open = node->expanded();
    OutlineTree::UpdateBracket bracket(m_tree);
    m_tree.move(node, sibling, AttachMode::AddChild);
    if (open)
        m_tree.setExpanded(node, true);
}

// ---- paste ----

void TTempEditForm::TempMenu15Click() {
    OutlineNode* target = targetNode();
    const QString format = QString::fromLatin1(NodeClipboardFormat);
    const TQXClipboard clipboard;
    // No target, or no clipboard data in the node format, leaves the tree as it is.
    if (!target || !clipboard.HasFormat(format))
        return;
    const QByteArray block = clipboard.GetFormatData(format);
    const Result<TCollectionContainer> container = TCollectionContainer::decode(
        std::string_view(block.constData(), static_cast<size_t>(block.size())));
    if (!container)
        return; // from anywhere: unreadable data inserts nothing
    // The decoded records are inserted at target.
    insertCollectedNodes(m_tree, target, *container);
}
