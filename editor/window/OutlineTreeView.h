#pragma once

#include "OutlineTree.h"

#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <functional>

class OutlineModel;
class QMouseEvent;

// The outline control: a tree view that follows an OutlineTree. Every user
// selection goes through OutlineTree::select, so the document's onChanging can
// refuse it; expansion, selection and the top node are kept in step both ways.
class OutlineTreeView : public QTreeView, private OutlineTreeObserver {
    Q_OBJECT
public:
    // Qt lays out each open level of a tree view in a nested call, some 300 bytes of
    // stack a level: the main thread's 8 MB overflowed at about 26,000 open levels.
    // With this bound, opening and expanding a 100,000-level chain runs in a 384 KB
    // stack, sanitizer build included. Nodes on this level and deeper stay closed in
    // the view, whatever the document's expanded flags say; the document keeps its
    // flags, so the file does too.
    static constexpr int MaxOpenLevel = 1000;

    explicit OutlineTreeView(QWidget* parent);
    ~OutlineTreeView() override;
    OutlineTreeView(const OutlineTreeView&) = delete;
    OutlineTreeView& operator=(const OutlineTreeView&) = delete;

    // The tree must outlive the view or tell it through its destructor (it does).
    void setTree(OutlineTree* tree);
    OutlineTree* tree() const { return m_tree; }
    OutlineModel* outlineModel() const { return m_model; }

    OutlineNode* nodeAt(QPoint viewportPos) const;
    // Where the node's title is drawn, in viewport coordinates; empty when hidden.
    QRect labelRect(OutlineNode* node) const;
    // Its row is in the view: every ancestor expanded and open in the view.
    static bool isShown(const OutlineNode* node);
    // Scrolls only to a shown node: Qt's own scrollTo would open every ancestor.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    int indentWidth() const { return indentation(); }
    // A title cut off at the edge shows whole in a tool tip, unless switched off.
    void setToolTips(bool enabled) { m_toolTips = enabled; }
    bool toolTips() const { return m_toolTips; }

    // The tree control's looks. Row select highlights the whole row, else only the title;
    // lines join each node to its parent and siblings; buttons open and close branches.
    void setRowSelect(bool rowSelect);
    bool rowSelect() const { return m_rowSelect; }
    void setShowLines(bool showLines);
    bool showLines() const { return m_showLines; }
    void setShowButtons(bool showButtons);
    bool showButtons() const { return m_showButtons; }
    // Hot tracking underlines the title under the mouse.
    void setHotTrack(bool hotTrack);
    bool hotTrack() const { return m_hotTrack; }
    OutlineNode* hotNode() const;

    // Asked before an in-place title edit opens; refusing is the hook's to report.
    std::function<bool(OutlineNode*)> onEditing;
    // Opens the in-place editor on the node's title, when onEditing allows it.
    bool editTitle(OutlineNode* node);
    // Ends an open in-place edit as Enter would.
    void commitTitleEdit();
    // Ends an open in-place edit as Esc would: the title stays as it was.
    void cancelTitleEdit();
    bool isEditingTitle() const { return state() == EditingState; }

    // A right click released without a drag: the node under the mouse, else the
    // selected one. The selection does not move, unless right clicks select.
    std::function<void(OutlineNode* node, QPoint globalPos)> onRightClick;
    // The right press selects the node under the mouse first, as a left press does.
    void setRightClickSelects(bool selects) { m_rightClickSelects = selects; }
    // Every other button press, after the view has handled it.
    std::function<void(Qt::MouseButton button)> onMouseDown;
    // Where a point lies on a row, as the tree control's hit test tells it.
    enum class HitArea { Nowhere, Indent, Button, StateImage, Icon, Label, RightOfLabel };
    HitArea hitTest(QPoint viewportPos, OutlineNode** node) const;

    // Dragging the selected node: a left press on a node moved past the drag distance
    // starts it, the release drops it, Escape abandons it. The hooks get viewport points.
    std::function<bool(QPoint viewportPos)> onDragOver; // whether a drop would be taken
    std::function<void(QPoint viewportPos)> onDragDrop;
    std::function<void()> onEndDrag;
    bool isDragging() const { return m_dragging; }
    // Off for a read-only document: a press and move then starts no drag.
    void setDragAllowed(bool allowed) { m_dragAllowed = allowed; }

    // Marks the node a popup menu is for, without selecting it; nullptr clears.
    void setPopupHighlight(OutlineNode* node);
    OutlineNode* popupHighlight() const { return m_popupHighlight; }

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags
    selectionCommand(const QModelIndex& index, const QEvent* event = nullptr) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    class ItemDelegate;
    void nodesInserted(OutlineNode* parent, int firstRow, int lastRow) override;
    void nodesRemoved(OutlineNode* parent, int firstRow, int lastRow) override;
    void nodeMoved(OutlineNode* sourceParent, int sourceRow, OutlineNode* destinationParent,
                   int destinationRow) override;
    void nodeExpansionChanged(OutlineNode* node) override;
    void treeSelectionChanged(OutlineNode* current) override;
    void treeTopItemChanged(OutlineNode* node) override;
    void treeUpdatingChanged(bool updating) override;
    void treeReset() override;
    void treeDestroyed() override;
    void followTree();

    void onViewExpanded(const QModelIndex& index);
    void onViewCollapsed(const QModelIndex& index);
    void onScrolled();
    void syncLayoutLater();
    void syncLayoutNow();
    void syncSelection(bool reveal);
    void applyTopItem();
    void readTopItem();
    bool isOnExpandButton(const QModelIndex& index, QPoint viewportPos) const;
    QRect unclippedLabelRect(OutlineNode* node) const;
    void setHotIndex(const QModelIndex& index);

    OutlineTree* m_tree = nullptr;
    OutlineModel* m_model = nullptr;
    bool m_syncing = false;         // the view is being set from the document
    bool m_applyingTopItem = false; // scrolling to the document's top node
    bool m_layoutSyncQueued = false;
    bool m_selectionPending = false; // changed inside an update bracket
    bool m_revealPending = false;
    bool m_toolTips = true;
    bool m_rowSelect = false;
    bool m_showLines = true;
    bool m_showButtons = true;
    bool m_hotTrack = false;
    bool m_trackedByDefault = false; // the viewport's own tracking, kept when hot tracking ends
    QPersistentModelIndex m_hotIndex;
    void endDrag(bool drop, QPoint viewportPos);

    bool m_leftPressed = false;
    bool m_dragging = false;
    bool m_dragAllowed = true;
    QPoint m_leftPressAt;
    bool m_rightPressed = false;
    bool m_rightClickSelects = false;
    QPoint m_rightPressAt;
    OutlineNode* m_popupHighlight = nullptr;
};
