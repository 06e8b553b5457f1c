/*
 * Implements the outline commands of the main window: adding nodes, swapping their kinds,
 * deleting, moving and re-levelling them, stepping between them, collapsing and expanding, and
 * dropping dragged nodes. Every structural change goes through m_tree, and multi-step moves run
 * inside an OutlineTree::UpdateBracket so they are applied as one update. Commands that refuse a
 * request beep and leave FModified alone; the others set it once their moves are done. Several
 * commands build on moveAfter, which uses two Insert moves to place a node just after another.
 */
#include "MainUnit1.h"

#include "Beep.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "NodeData.h"
#include "OutlineModel.h"
#include "OutlineTreeView.h"

#include <QScrollBar>
#include <QTimer>

namespace {

using AttachMode = OutlineTree::AttachMode;

} // namespace

// ---- new nodes ----

void TMainForm1::createNode(int kind, int titleIndex, bool asChild) {
    // Title index 0, 1 or 2 goes with category, memo and result, as the one-line commands below
    // pass them.
    const std::string& title = m_state.FDefaultTitles[static_cast<size_t>(titleIndex)];
    OutlineNode* node = asChild ? nullptr : InsertNodeAfter(kind, title);
    // A sibling is tried first unless a child was asked for; when InsertNodeAfter gives no node,
    // the new node becomes a child instead.
    if (!node)
        node = AddChildNode(kind, title);
    if (!node)
        return;
    // Selected outside any bracket, so the memo of the node left is stored.
    m_tree.select(node);
    SetNewTitle(Cp932Codec::decode(title));
}

void TMainForm1::tbNewCategoryClick() { createNode(nkCategory, 0, false); }
void TMainForm1::pmTrayCategoryClick() { createNode(nkCategory, 0, true); }
void TMainForm1::tbNewMemoClick() { createNode(nkMemo, 1, false); }
void TMainForm1::NewChildMemoClick() { createNode(nkMemo, 1, true); }
void TMainForm1::tbNewResultClick() { createNode(nkResult, 2, true); }

void TMainForm1::SetNewTitle(const QString& title) {
    TitleEdit->setText(title);
    // The title is selected and focused only while its panel shows, so typing replaces the default
    // title.
    if (Panel2->isVisible()) {
        TitleEdit->selectAll();
        TitleEdit->setFocus();
    }
}

// ---- kinds ----

void TMainForm1::exchangeKinds(int first, int second) {
    OutlineNode* target = TargetNode();
    if (!target)
        return;
    const int kind = target->imageIndex();
    // Only the two named kinds trade places; for example, exchangeKinds(nkCategory, nkMemo) on a
    // result node leaves it a result.
    const int swapped = kind == first ? second : kind == second ? first : kind;
    // Both icons are set so the node shows the same kind whether or not it is selected.
    m_tree.setImageIndex(target, swapped);
    m_tree.setSelectedIndex(target, swapped);
    m_state.FModified = true;
}

void TMainForm1::tbExchange1Click() { exchangeKinds(nkCategory, nkMemo); }
void TMainForm1::tbExchange2Click() { exchangeKinds(nkMemo, nkResult); }

// ---- delete ----

void TMainForm1::tbDeleteClick() {
    OutlineNode* target = TargetNode();
    if (!target)
        return;
    // The whole subtree is shown as cut while the question is open, and unmarked again on any
    // answer but Yes.
    forSubtree(target, [this](OutlineNode* node) { m_tree.setCut(node, true); });
    if (!m_state.FNoConfirm &&
        MessageBox::show(this,
                         QStringLiteral("選択されたデータを削除してもいいですか？（下位のデータもすべて削除されます）"),
                         QStringLiteral("削除動作の確認"), MessageBox::Icon::Question, MessageBox::Buttons::YesNo,
                         0) != MessageBox::Button::Yes) {
        forSubtree(target, [this](OutlineNode* node) { m_tree.setCut(node, false); });
        return;
    }
    if (TitleEdit->hasFocus())
        MemoPane->setFocus();
    // With FSaveData set, the deletion goes through TreeCutClick instead of being removed here.
    if (m_state.FSaveData) {
        TreeCutClick();
        return;
    }
    m_tree.deleteNode(target);
    MemoPaneSelectionChange();
    m_state.FModified = true;
}

// ---- moves ----

void TMainForm1::moveAfter(OutlineNode* node, OutlineNode* after) {
    // Two moves of the tree control: the node before X, then X before the node.
    m_tree.move(node, after, AttachMode::Insert);
    m_tree.move(after, node, AttachMode::Insert);
}

void TMainForm1::tbNodeDownClick() {
    OutlineNode* target = TargetNode();
    if (!target)
        return;
    // A closed target makes the next visible node the one after its whole subtree.
    if (target->hasChildren())
        m_tree.setExpanded(target, false);
    OutlineNode* next = target->getNextVisible();
    if (!next) {
        beep();
        return;
    }
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        // A leaf just below, at the target's depth or deeper, is moved above the target, so the
        // two trade places.
        if (next->level() >= 1 && next->level() >= target->level() && !next->hasChildren()) {
            m_tree.move(next, target, AttachMode::Insert);
        } else if (!next->hasChildren() || next->expanded() || !m_state.FSkipClosedTree) {
            // Otherwise the target goes into the next node as its first child; a closed branch is
            // entered too unless FSkipClosedTree is set.
            m_tree.move(target, next, AttachMode::AddChildFirst);
        } else if (next->level() == 0) {
            // Past a closed Paper Folder the node would become top-level.
            beep();
            return;
        } else {
            // With FSkipClosedTree set, a closed branch below level 0 is jumped over: the target
            // lands just after it.
            moveAfter(target, next);
        }
    }
    // Set only after the bracket closes, and never on the beep paths, which return first.
    m_state.FModified = true;
}

void TMainForm1::tbNodeUpClick() {
    OutlineNode* target = TargetNode();
    if (!target)
        return;
    const auto before = [this](OutlineNode* node) {
        // With FSkipClosedTree, closed branches are stepped over; otherwise hidden nodes count as
        // well.
        return m_state.FSkipClosedTree ? node->getPrevVisible() : node->getPrev();
    };
    OutlineNode* previous = before(target);
    if (!previous || previous == m_tree.getFirstNode()) {
        beep();
        return;
    }
    // Going in front of a level-0 node would make the target top-level, so the node before that
    // one is looked up to land after.
    OutlineNode* after = previous->level() >= 1 ? nullptr : before(previous);
    // Right after the document node would be the top level.
    if (previous->level() == 0 && (!after || after->level() == 0)) {
        beep();
        return;
    }
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        // A level-1 or deeper neighbour simply gets the target placed in front of it.
        if (!after)
            m_tree.move(target, previous, AttachMode::Insert);
        else
            moveAfter(target, after);
    }
    m_state.FModified = true;
}

void TMainForm1::tbLevelUpClick() {
    OutlineNode* target = TargetNode();
    // Levels 0 and 1 cannot rise: a level-1 node would become top-level.
    if (!target || target->level() <= 1) {
        beep();
        return;
    }
    OutlineNode* parent = target->parent();
    const bool targetOpen = target->expanded();
    const bool parentOpen = parent->expanded();
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        // The target becomes the sibling right after its old parent; the open state of both is put
        // back afterwards.
        moveAfter(target, parent);
        if (targetOpen)
            m_tree.setExpanded(target, true);
        if (parentOpen)
            m_tree.setExpanded(parent, true);
    }
    m_state.FModified = true;
}

void TMainForm1::tbLevelDownClick() {
    OutlineNode* target = TargetNode();
    // A null target leaves sibling null as well, so the beep covers both cases and target is
    // non-null below.
    OutlineNode* sibling = target ? target->getPrevSibling() : nullptr;
    if (!sibling) {
        beep();
        return;
    }
    const bool open = target->expanded();
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        // The target becomes the last child of the sibling above it.
        m_tree.move(target, sibling, AttachMode::AddChild);
        if (open)
            m_tree.setExpanded(target, true);
    }
    m_state.FModified = true;
}

void TMainForm1::LevelUpChildrenClick() {
    OutlineNode* target = TargetNode();
    if (!target || !target->hasChildren()) {
        beep();
        return;
    }
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        // Children are taken last first, each placed right after the target, so they keep their
        // order: A, B, C end as T, A, B, C.
        while (OutlineNode* last = target->getLastChild())
            moveAfter(last, target);
    }
    m_state.FModified = true;
}

void TMainForm1::LevelDnSiblingsClick() {
    OutlineNode* target = TargetNode();
    if (!target || !target->getNextSibling()) {
        beep();
        return;
    }
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        // Each following sibling becomes the target's last child in turn, so they keep their order
        // under it.
        while (OutlineNode* next = target->getNextSibling())
            m_tree.move(next, target, AttachMode::AddChild);
    }
    m_state.FModified = true;
}

// ---- navigation and collapsing ----

void TMainForm1::stepTo(OutlineNode* neighbour) {
    // Focus leaves the title box before the selection changes.
    if (TitleEdit->hasFocus())
        MemoPane->setFocus();
    if (neighbour)
        m_tree.select(neighbour);
    else
        beep();
    // Called after a beep too, so the memo pane follows the selection either way.
    MemoPaneSelectionChange();
}

void TMainForm1::tbPageDnClick() {
    OutlineNode* selected = m_tree.selected();
    // getNext walks document order including nodes inside closed branches; LowerPageClick below
    // uses only visible nodes.
    stepTo(selected ? selected->getNext() : nullptr);
}

void TMainForm1::tbPageUpClick() {
    OutlineNode* selected = m_tree.selected();
    stepTo(selected ? selected->getPrev() : nullptr);
}

void TMainForm1::LowerPageClick() {
    OutlineNode* selected = m_tree.selected();
    stepTo(selected ? selected->getNextVisible() : nullptr);
}

void TMainForm1::UpperPageClick() {
    OutlineNode* selected = m_tree.selected();
    stepTo(selected ? selected->getPrevVisible() : nullptr);
}

void TMainForm1::collapseSubtree(OutlineNode* root) {
    // Deepest first, so no collapse moves the selection into a branch still open.
    std::vector<OutlineNode*> open;
    forSubtree(root, [&open](OutlineNode* node) {
        if (node->expanded())
            open.push_back(node);
    });
    for (auto walk = open.rbegin(); walk != open.rend(); ++walk)
        m_tree.setExpanded(*walk, false);
}

void TMainForm1::CollapseTreeClick() {
    OutlineNode* node = m_tree.selected();
    if (!node)
        return;
    // A leaf or closed node at level 2 or deeper hands the collapse to its parent, which becomes
    // selected.
    if (node->level() >= 2 && (!node->hasChildren() || !node->expanded())) {
        node = node->parent();
        m_tree.select(node);
    }
    collapseSubtree(node);
}

void TMainForm1::saveTreeStateForAll() {
    SaveExpandState();
    // Absolute indexes are stored, 0 when there is no top item or selection, for RestoreTreeState
    // to use.
    m_state.FSavedTopIndex = m_tree.topItem() ? m_tree.topItem()->absoluteIndex() : 0;
    m_state.FSavedSelIndex = m_tree.selected() ? m_tree.selected()->absoluteIndex() : 0;
}

void TMainForm1::ExpandAllTreeClick() {
    saveTreeStateForAll();
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        m_tree.expandAll();
        // The first row shown before expanding stays the first row after.
        m_tree.setTopItem(m_tree.item(m_state.FSavedTopIndex));
    }
    if (OutlineNode* selected = m_tree.selected())
        TreePane->scrollTo(TreePane->outlineModel()->indexOf(selected));
    TreePane->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    m_commands.setEnabled("RestoreTreeState", true);
}

void TMainForm1::CollapseAllTreeClick() {
    OutlineNode* keep = m_tree.selected();
    // The level-1 ancestor, or the node itself at level 0 or 1, stays visible once only top-level
    // nodes are open.
    while (keep && keep->level() > 1)
        keep = keep->parent();
    saveTreeStateForAll();
    {
        OutlineTree::UpdateBracket bracket(m_tree);
        OutlineNode* document = m_tree.getFirstNode();
        // The document node is selected while everything collapses, and the kept node is selected
        // again once the top-level nodes are reopened.
        m_tree.select(document);
        m_tree.collapseAll();
        for (int row = 0; row < m_tree.topLevelCount(); ++row)
            m_tree.setExpanded(m_tree.topLevel(row), true);
        m_tree.select(keep);
    }
    TreePane->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    m_commands.setEnabled("RestoreTreeState", true);
}

// ---- dragging ----

bool TMainForm1::TreePaneDragOver(QPoint viewportPos) {
    if (m_searchBusy || m_memoOut)
        return false;
    const OutlineNode* selected = m_tree.selected();
    TreePane->setToolTips(false);
    const int height = TreePane->viewport()->height();
    // Within 6 pixels of the top or bottom edge, Timer1 scrolls the tree: direction 0 scrolls up,
    // 1 scrolls down.
    if (viewportPos.y() < 6 || viewportPos.y() >= height - 6) {
        m_state.FDragScrollDir = viewportPos.y() < 6 ? 0 : 1;
        // Started once: a restart at every move would keep it from firing while the pointer moves.
        if (!Timer1->isActive())
            Timer1->start();
    } else {
        Timer1->stop();
    }
    // Only a selected node at level 1 or deeper may be dropped; the document node cannot be.
    return selected && selected->level() >= 1;
}

void TMainForm1::Timer1Timer() {
    TreePane->verticalScrollBar()->triggerAction(m_state.FDragScrollDir == 0 ? QAbstractSlider::SliderSingleStepSub
                                                                             : QAbstractSlider::SliderSingleStepAdd);
}

void TMainForm1::TreePaneDragDrop(QPoint viewportPos) {
    OutlineNode* dragged = m_tree.selected();
    if (!dragged || dragged->level() == 0 || m_state.FReadOnly || refuseWhileSearching())
        return;
    OutlineNode* onto = nullptr;
    const OutlineTreeView::HitArea area = TreePane->hitTest(viewportPos, &onto);
    using Hit = OutlineTreeView::HitArea;
    // Onto itself or into its own subtree is no move at all.
    if (onto && (onto == dragged || onto->hasAsParent(dragged))) {
        MemoPane->viewport()->update();
        return;
    }
    // Dropping on the icon or label makes the dragged node the first child; on the expand button,
    // the last child.
    if (area == Hit::Icon || area == Hit::Label || area == Hit::RightOfLabel) {
        m_tree.move(dragged, onto, AttachMode::AddChildFirst);
        m_state.FModified = true;
    } else if (area == Hit::Button) {
        m_tree.move(dragged, onto, AttachMode::AddChild);
        m_state.FModified = true;
    } else if (area == Hit::Indent && onto->level() >= 1) {
        m_tree.move(dragged, onto, AttachMode::Insert);
        m_state.FModified = true;
    }
    MemoPane->viewport()->update();
}

void TMainForm1::TreePaneEndDrag() {
    // Stops the edge scrolling and restores the tool tips turned off while dragging.
    Timer1->stop();
    TreePane->setToolTips(m_state.FTreeToolTips);
}
