#include "OutlineTreeView.h"

#include "OutlineModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QtDebug>

#include <algorithm>
#include <exception>

namespace {

// Qt must never see an exception from a handler; the document handlers we call may throw.
template <typename Function> void guarded(const char* where, Function&& function) noexcept {
    try {
        function();
    } catch (const std::exception& error) {
        qWarning("OutlineTreeView::%s: %s", where, error.what());
    } catch (...) {
        qWarning("OutlineTreeView::%s: unknown exception", where);
    }
}

QIcon stateIconOf(const QModelIndex& index) {
    return index.data(OutlineModel::StateDecorationRole).value<QIcon>();
}

QPalette::ColorGroup colorGroupOf(const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
}

} // namespace

// Draws the state image (a bookmark digit) left of the node's own image, as the
// tree control does; without row select only the title shows the selection, and
// hot tracking underlines the title under the mouse.
class OutlineTreeView::ItemDelegate : public QStyledItemDelegate {
public:
    explicit ItemDelegate(OutlineTreeView* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if ((option.state & QStyle::State_Selected) && !m_view->rowSelect()) {
            const QRect label = unclippedLabelRect(option, index).intersected(option.rect);
            painter->fillRect(label,
                              option.palette.brush(colorGroupOf(option), QPalette::Highlight));
        }
        const QIcon state = stateIconOf(index);
        if (state.isNull()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int width = option.decorationSize.width();
        state.paint(painter,
                    QRect(option.rect.left(), option.rect.top(), width, option.rect.height()));
        QStyleOptionViewItem rest(option);
        rest.rect.setLeft(option.rect.left() + width);
        QStyledItemDelegate::paint(painter, rest, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (!stateIconOf(index).isNull())
            size.rwidth() += option.decorationSize.width();
        return size;
    }

    // The whole title's box, which may reach past the row's right edge.
    QRect unclippedLabelRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        if (!stateIconOf(index).isNull())
            item.rect.setLeft(item.rect.left() + item.decorationSize.width());
        const QWidget* widget = item.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        text.setWidth(item.fontMetrics.horizontalAdvance(item.text) + 2 * margin);
        return text;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QPalette::ColorGroup group = colorGroupOf(*option);
        if (m_view->hotTrack() && index == m_view->m_hotIndex) {
            option->font.setUnderline(true);
            option->fontMetrics = QFontMetrics(option->font);
            option->palette.setBrush(QPalette::Text, option->palette.brush(group, QPalette::Link));
        }
        // The style would fill the whole cell; paint() has filled the title's box.
        if ((option->state & QStyle::State_Selected) && !m_view->rowSelect()) {
            option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            option->palette.setBrush(QPalette::Text,
                                     option->palette.brush(group, QPalette::HighlightedText));
        }
    }

private:
    const OutlineTreeView* m_view;
};

OutlineTreeView::OutlineTreeView(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false); // the two top-level nodes show no lines or buttons
    setUniformRowHeights(true);
    setEditTriggers(NoEditTriggers); // titles are edited on F2, through editTitle
    setSelectionMode(SingleSelection);
    // Rows are selected whole either way (selectionCommand); the behaviour only says how
    // much of the row shows it, which row select switches.
    setSelectionBehavior(SelectItems);
    setDragDropMode(NoDragDrop);
    // Qt's scroll-to-current would expand the ancestors of a hidden current node
    // behind the document's back; the view scrolls itself where it should.
    setAutoScroll(false);
    setItemDelegate(new ItemDelegate(this));
    m_trackedByDefault = viewport()->hasMouseTracking();

    connect(this, &QTreeView::expanded, this, &OutlineTreeView::onViewExpanded);
    connect(this, &QTreeView::collapsed, this, &OutlineTreeView::onViewCollapsed);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &OutlineTreeView::onScrolled);
}

OutlineTreeView::~OutlineTreeView() {
    if (m_tree)
        m_tree->removeObserver(this);
}

void OutlineTreeView::setTree(OutlineTree* tree) {
    if (tree == m_tree)
        return;
    if (m_tree)
        m_tree->removeObserver(this);
    OutlineModel* oldModel = m_model;
    m_tree = tree;
    m_model = tree ? new OutlineModel(*tree, this) : nullptr;
    setModel(m_model);
    if (oldModel)
        oldModel->deleteLater(); // its selection model goes with it
    m_selectionPending = m_revealPending = false;
    setUpdatesEnabled(!m_tree || !m_tree->isUpdating());
    if (!m_tree)
        return;
    // After the model, so that the model has handled a change before the view hears of it.
    m_tree->addObserver(this);
    followTree();
}

// The view's expanded rows, selection and top row from the whole document.
void OutlineTreeView::followTree() {
    // Expanding with a layout pending only records the state: one layout for all.
    scheduleDelayedItemsLayout();
    {
        const QScopedValueRollback syncing(m_syncing, true);
        for (OutlineNode* node = m_tree->getFirstNode(); node; node = node->getNext()) {
            if (node->expanded() && node->level() < MaxOpenLevel)
                setExpanded(m_model->indexOf(node), true);
        }
    }
    syncSelection(true); // inside a bracket, at its end
    syncLayoutLater();
}

OutlineNode* OutlineTreeView::nodeAt(QPoint viewportPos) const {
    if (!m_model)
        return nullptr;
    // Any point of a row counts, the indent area and the blank right of the label too.
    return m_model->nodeOf(
        indexAt(QPoint(std::max(0, columnViewportPosition(0)), viewportPos.y())));
}

QRect OutlineTreeView::labelRect(OutlineNode* node) const {
    const QRect row = m_model && node ? visualRect(m_model->indexOf(node)) : QRect();
    return unclippedLabelRect(node).intersected(row);
}

bool OutlineTreeView::isShown(const OutlineNode* node) {
    return node && node->level() <= MaxOpenLevel && node->isVisible();
}

void OutlineTreeView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (m_model && !isShown(m_model->nodeOf(index)))
        return;
    QTreeView::scrollTo(index, hint);
}

QRect OutlineTreeView::unclippedLabelRect(OutlineNode* node) const {
    if (!m_model || !isShown(node))
        return {};
    const QModelIndex index = m_model->indexOf(node);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    if (option.rect.isEmpty())
        return {};
    if (const auto* delegate = dynamic_cast<const ItemDelegate*>(itemDelegateForIndex(index)))
        return delegate->unclippedLabelRect(option, index);
    return option.rect;
}

bool OutlineTreeView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave)
        setHotIndex({});
    if (event->type() == QEvent::ToolTip) {
        const QRect label = unclippedLabelRect(nodeAt(static_cast<QHelpEvent*>(event)->pos()));
        const int visibleRight =
            std::min(viewport()->width(), columnViewportPosition(0) + columnWidth(0));
        // As the tree control does: only a title that does not fit gets a tip.
        if (!m_toolTips || label.isEmpty() || label.right() < visibleRight) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
    }
    return QTreeView::viewportEvent(event);
}

// ---- user input: selection goes through the document ----

bool OutlineTreeView::isOnExpandButton(const QModelIndex& index, QPoint viewportPos) const {
    const OutlineNode* node = m_model ? m_model->nodeOf(index) : nullptr;
    if (!node || !node->hasChildren() || !itemsExpandable() || !m_showButtons ||
        (!rootIsDecorated() && !node->parent()))
        return false;
    const QRect item = visualRect(index);
    const int indent = indentation();
    const QRect button = isRightToLeft()
                             ? QRect(item.right() + 1, item.top(), indent, item.height())
                             : QRect(item.left() - indent, item.top(), indent, item.height());
    return button.contains(viewportPos);
}

void OutlineTreeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The popup opens on release and the selection stays where it is.
        m_rightPressed = true;
        m_rightPressAt = event->position().toPoint();
        event->accept();
        if (m_rightClickSelects && m_tree) {
            guarded("mousePressEvent", [&] {
                OutlineNode* node = nodeAt(m_rightPressAt);
                if (node && node != m_tree->selected())
                    m_tree->select(node);
            });
        }
        return;
    }
    guarded("mousePressEvent", [&] {
        const QPoint pos = event->position().toPoint();
        const QModelIndex index = indexAt(pos);
        OutlineNode* node = m_model ? m_model->nodeOf(index) : nullptr;
        m_leftPressed = event->button() == Qt::LeftButton && node && !isOnExpandButton(index, pos);
        m_leftPressAt = pos;
        // An expand button opens or closes the branch without selecting it.
        if (m_tree && node && node != m_tree->selected() && !isOnExpandButton(index, pos)) {
            if (!m_tree->select(node)) {
                event->accept();
                return;
            }
        }
        // Without buttons the place where one would be opens nothing.
        const bool hiddenButton = !m_showButtons && itemsExpandable();
        if (hiddenButton)
            setItemsExpandable(false);
        QTreeView::mousePressEvent(event);
        if (hiddenButton)
            setItemsExpandable(true);
        syncSelection(false);
    });
    if (onMouseDown)
        onMouseDown(event->button());
}

void OutlineTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_dragging) {
        endDrag(true, event->position().toPoint());
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    if (event->button() != Qt::RightButton) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const QPoint pos = event->position().toPoint();
    const bool dragged = (pos - m_rightPressAt).manhattanLength() >= QApplication::startDragDistance();
    if (!m_rightPressed || dragged) {
        m_rightPressed = false;
        return;
    }
    m_rightPressed = false;
    OutlineNode* node = nodeAt(pos);
    if (!node && m_tree)
        node = m_tree->selected();
    if (onRightClick)
        onRightClick(node, viewport()->mapToGlobal(pos));
}

void OutlineTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        mousePressEvent(event);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void OutlineTreeView::setPopupHighlight(OutlineNode* node) {
    if (m_popupHighlight == node)
        return;
    m_popupHighlight = node;
    viewport()->update();
}

void OutlineTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    if (!m_rowSelect && selectionModel() && selectionModel()->isSelected(index)) {
        // The style highlights the indent of a selected row; without row select only the
        // title shows the selection, so the indent is drawn again on the background.
        const QRect item = visualRect(index);
        const QRect indent =
            isRightToLeft()
                ? QRect(QPoint(item.right() + 1, option.rect.top()), option.rect.bottomRight())
                : QRect(option.rect.topLeft(), QPoint(item.left() - 1, option.rect.bottom()));
        if (indent.isValid()) {
            painter->fillRect(indent, palette().brush(QPalette::Base));
            drawBranches(painter, indent, index);
        }
    }
    if (!m_popupHighlight || !m_model || m_model->nodeOf(index) != m_popupHighlight)
        return;
    // The node a popup menu acts on, framed as the tree control frames a drop target.
    const QRect label = visualRect(index);
    painter->save();
    painter->setPen(QPen(palette().color(QPalette::Highlight), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(label.adjusted(0, 0, -1, -1));
    painter->restore();
}

void OutlineTreeView::drawBranches(QPainter* painter, const QRect& rect,
                                   const QModelIndex& index) const {
    if (m_rowSelect && selectionModel() && selectionModel()->isSelected(index)) {
        const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
        painter->fillRect(rect, palette().brush(group, QPalette::Highlight));
    }
    const int indent = indentation();
    if (indent <= 0 || !m_model || (!m_showLines && !m_showButtons))
        return;
    painter->save();
    QPen dots(palette().color(QPalette::Mid), 0, Qt::DotLine);
    dots.setCosmetic(true);
    const auto drawCell = [&](const QRect& cell, const QModelIndex& level) {
        const QPoint mid = cell.center();
        const bool hasNext = level.sibling(level.row() + 1, 0).isValid();
        const bool own = level == index;
        if (m_showLines) {
            painter->setPen(dots);
            if (own) {
                painter->drawLine(mid.x(), cell.top(), mid.x(), hasNext ? cell.bottom() : mid.y());
                painter->drawLine(mid.x(), mid.y(), isRightToLeft() ? cell.left() : cell.right(),
                                  mid.y());
            } else if (hasNext) {
                painter->drawLine(mid.x(), cell.top(), mid.x(), cell.bottom());
            }
        }
        if (own && m_showButtons && m_model->hasChildren(index)) {
            // A boxed plus or minus, as the tree control draws it.
            const int half = 4;
            const QRect box(mid.x() - half, mid.y() - half, 2 * half, 2 * half);
            painter->setPen(palette().color(QPalette::Dark));
            painter->setBrush(palette().brush(QPalette::Base));
            painter->drawRect(box);
            painter->setPen(palette().color(QPalette::Text));
            painter->drawLine(box.left() + 2, mid.y(), box.right() - 2, mid.y());
            if (!isExpanded(index))
                painter->drawLine(mid.x(), box.top() + 2, mid.x(), box.bottom() - 2);
        }
    };
    // One cell per level, the row's own nearest the title. A row may be a thousand levels
    // deep: only the cells inside the viewport are drawn, and none past its far edge walked.
    const bool reverse = isRightToLeft();
    const int step = reverse ? indent : -indent;
    QRect cell(reverse ? rect.left() : rect.right() + 1 - indent, rect.top(), indent,
               rect.height());
    QModelIndex level = index;
    for (int cells = rect.width() / indent; cells > 0 && level.isValid(); --cells) {
        if (reverse ? cell.left() > viewport()->width() : cell.right() < 0)
            break;
        if (cell.right() >= 0 && cell.left() <= viewport()->width())
            drawCell(cell, level);
        level = level.parent();
        cell.translate(step, 0);
    }
    painter->restore();
}

void OutlineTreeView::setRowSelect(bool rowSelect) {
    if (m_rowSelect == rowSelect)
        return;
    m_rowSelect = rowSelect;
    setSelectionBehavior(rowSelect ? SelectRows : SelectItems);
    viewport()->update();
}

void OutlineTreeView::setShowLines(bool showLines) {
    if (m_showLines == showLines)
        return;
    m_showLines = showLines;
    viewport()->update();
}

void OutlineTreeView::setShowButtons(bool showButtons) {
    if (m_showButtons == showButtons)
        return;
    m_showButtons = showButtons;
    viewport()->update();
}

void OutlineTreeView::setHotTrack(bool hotTrack) {
    m_hotTrack = hotTrack;
    viewport()->setMouseTracking(hotTrack || m_trackedByDefault);
    if (!hotTrack)
        setHotIndex({});
}

OutlineNode* OutlineTreeView::hotNode() const {
    return m_model && m_hotIndex.isValid() ? m_model->nodeOf(m_hotIndex) : nullptr;
}

void OutlineTreeView::setHotIndex(const QModelIndex& index) {
    if (index == m_hotIndex)
        return;
    if (m_hotIndex.isValid())
        viewport()->update(visualRect(m_hotIndex));
    m_hotIndex = index;
    if (m_hotIndex.isValid())
        viewport()->update(visualRect(m_hotIndex));
}

void OutlineTreeView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_leftPressed && m_dragAllowed && !m_dragging && (event->buttons() & Qt::LeftButton) &&
        (pos - m_leftPressAt).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
    }
    if (m_dragging) {
        const bool accept = onDragOver && onDragOver(pos);
        viewport()->setCursor(accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        event->accept();
        return;
    }
    if (m_hotTrack)
        setHotIndex(event->buttons() == Qt::NoButton ? indexAt(pos) : QModelIndex());
    // Moving with a button held must not drag the selection along the rows.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void OutlineTreeView::keyPressEvent(QKeyEvent* event) {
    if (m_dragging && event->key() == Qt::Key_Escape) {
        endDrag(false, {});
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void OutlineTreeView::endDrag(bool drop, QPoint viewportPos) {
    m_dragging = false;
    m_leftPressed = false;
    viewport()->unsetCursor();
    if (drop && onDragDrop)
        onDragDrop(viewportPos);
    if (onEndDrag)
        onEndDrag();
}

OutlineTreeView::HitArea OutlineTreeView::hitTest(QPoint viewportPos, OutlineNode** node) const {
    const QModelIndex index = indexAt(viewportPos);
    OutlineNode* hit = m_model ? m_model->nodeOf(index) : nullptr;
    if (node)
        *node = hit;
    if (!hit)
        return HitArea::Nowhere;
    const QRect item = visualRect(index);
    const int x = viewportPos.x();
    if (x < item.left()) {
        const bool hasButton =
            m_showButtons && hit->hasChildren() && (rootIsDecorated() || hit->parent());
        return hasButton && x >= item.left() - indentation() ? HitArea::Button : HitArea::Indent;
    }
    const QRect label = unclippedLabelRect(hit);
    if (x >= label.left())
        return x <= label.right() ? HitArea::Label : HitArea::RightOfLabel;
    const int iconWidth = iconSize().isValid() ? iconSize().width() : 16;
    const bool hasState = hit->stateIndex() > 0;
    if (hasState && x < item.left() + iconWidth)
        return HitArea::StateImage;
    return HitArea::Icon;
}

QModelIndex OutlineTreeView::moveCursor(CursorAction cursorAction,
                                        Qt::KeyboardModifiers modifiers) {
    QModelIndex next = QTreeView::moveCursor(cursorAction, modifiers);
    OutlineNode* node = m_model ? m_model->nodeOf(next) : nullptr;
    if (!m_tree || !node || node == m_tree->selected())
        return next;
    bool accepted = false;
    guarded("moveCursor", [&] { accepted = m_tree->select(node); });
    return accepted ? next : currentIndex();
}

QItemSelectionModel::SelectionFlags OutlineTreeView::selectionCommand(const QModelIndex& index,
                                                                      const QEvent* event) const {
    // One selected row at all times: no Ctrl+click deselection, nothing on release.
    if (!index.isValid() || (event && event->type() == QEvent::MouseButtonRelease))
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void OutlineTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    if (m_syncing || !m_tree || !m_model || m_model->isChanging())
        return;
    // Any other way the view moves its current row (type-ahead search, focus) also
    // asks the document, and is undone when the document refuses.
    guarded("currentChanged", [&] {
        OutlineNode* node = m_model->nodeOf(current);
        if (node == m_tree->selected())
            return;
        if (!node || !m_tree->select(node))
            syncSelection(false);
    });
}

void OutlineTreeView::onViewExpanded(const QModelIndex& index) {
    if (m_syncing || !m_tree)
        return;
    OutlineNode* node = m_model->nodeOf(index);
    if (node && node->level() >= MaxOpenLevel) {
        // Qt opened it itself (a key, a click): closed again, and the document not told.
        const QScopedValueRollback syncing(m_syncing, true);
        collapse(index);
        return;
    }
    guarded("onViewExpanded", [&] { m_tree->setExpanded(node, true); });
}

void OutlineTreeView::onViewCollapsed(const QModelIndex& index) {
    if (m_syncing || !m_tree)
        return;
    guarded("onViewCollapsed", [&] {
        m_tree->setExpanded(m_model->nodeOf(index), false);
        syncSelection(false);
    });
}

void OutlineTreeView::onScrolled() {
    if (!m_applyingTopItem)
        readTopItem();
}

// ---- document to view ----

void OutlineTreeView::nodesInserted(OutlineNode* /*parent*/, int /*firstRow*/, int /*lastRow*/) {
    syncLayoutLater();
}

void OutlineTreeView::nodesRemoved(OutlineNode* /*parent*/, int /*firstRow*/, int /*lastRow*/) {
    // The selection model may have picked a neighbour of a removed current row.
    syncSelection(false);
    syncLayoutLater();
}

void OutlineTreeView::nodeMoved(OutlineNode*, int, OutlineNode*, int) {
    syncSelection(false);
    syncLayoutLater();
}

void OutlineTreeView::nodeExpansionChanged(OutlineNode* node) {
    const QModelIndex index = m_model->indexOf(node);
    const bool open = node->expanded() && node->level() < MaxOpenLevel;
    if (isExpanded(index) != open) {
        const QScopedValueRollback syncing(m_syncing, true);
        setExpanded(index, open);
    }
    syncLayoutLater();
}

void OutlineTreeView::treeSelectionChanged(OutlineNode* /*current*/) {
    syncSelection(true);
}

void OutlineTreeView::treeTopItemChanged(OutlineNode* /*node*/) {
    if (m_syncing)
        return;
    if (m_tree->isUpdating())
        syncLayoutLater();
    else
        applyTopItem();
}

void OutlineTreeView::treeUpdatingChanged(bool updating) {
    if (updating) {
        setUpdatesEnabled(false);
        // With a layout pending, row and expansion changes are only recorded.
        scheduleDelayedItemsLayout();
        return;
    }
    setUpdatesEnabled(true);
    if (m_selectionPending)
        syncSelection(m_revealPending);
    syncLayoutNow();
}

void OutlineTreeView::treeReset() {
    // The model's reset closed every row and dropped the current one.
    m_selectionPending = m_revealPending = false;
    setUpdatesEnabled(!m_tree->isUpdating());
    followTree();
}

void OutlineTreeView::treeDestroyed() {
    m_tree = nullptr;
}

void OutlineTreeView::syncSelection(bool reveal) {
    if (!m_tree || !m_model || !selectionModel())
        return;
    if (m_tree->isUpdating()) {
        // Setting the current row lays the view out; once at the end of the bracket is enough.
        m_selectionPending = true;
        m_revealPending = m_revealPending || reveal;
        return;
    }
    m_selectionPending = m_revealPending = false;
    const OutlineNode* node = m_tree->selected();
    const QModelIndex index = m_model->indexOf(node);
    if (index != currentIndex() || (index.isValid() && !selectionModel()->isSelected(index))) {
        const QScopedValueRollback syncing(m_syncing, true);
        selectionModel()->setCurrentIndex(
            index, index.isValid() ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                   : QItemSelectionModel::Clear);
    }
    // scrollTo would expand the ancestors of a hidden node; the document decides that.
    // A scroll here tells the document its new top node.
    if (reveal && isShown(node))
        scrollTo(index);
}

// The document's top node stays on top across changes, as a tree control keeps it.
void OutlineTreeView::syncLayoutLater() {
    if (m_layoutSyncQueued)
        return;
    m_layoutSyncQueued = true;
    QMetaObject::invokeMethod(this, &OutlineTreeView::syncLayoutNow, Qt::QueuedConnection);
}

void OutlineTreeView::syncLayoutNow() {
    m_layoutSyncQueued = false;
    if (!m_tree || m_tree->isUpdating())
        return;
    if (m_tree->topItem())
        applyTopItem();
    else
        readTopItem();
}

void OutlineTreeView::applyTopItem() {
    if (!m_tree || !m_model)
        return;
    // The shown row nearest the top node: the highest ancestor that is closed in the
    // view, else the node itself. One climb, since a deep node has many ancestors.
    OutlineNode* node = m_tree->topItem();
    for (OutlineNode* walk = node ? node->parent() : nullptr; walk; walk = walk->parent()) {
        if (!walk->expanded() || walk->level() >= MaxOpenLevel)
            node = walk;
    }
    if (node) {
        const QScopedValueRollback applying(m_applyingTopItem, true);
        scrollTo(m_model->indexOf(node), PositionAtTop);
    }
    // Near the end the node may not reach the top; the document learns what is there.
    readTopItem();
}

void OutlineTreeView::readTopItem() {
    // Mid-change a row at the top may be one about to be deleted.
    if (!m_tree || !m_model || m_tree->isUpdating() || m_model->isChanging())
        return;
    OutlineNode* top = nodeAt(QPoint(0, 0));
    const QScopedValueRollback syncing(m_syncing, true);
    guarded("readTopItem", [&] { m_tree->setTopItem(top); });
}

void OutlineTreeView::commitTitleEdit() {
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void OutlineTreeView::cancelTitleEdit() {
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool OutlineTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    OutlineNode* node = m_model ? m_model->nodeOf(index) : nullptr;
    // Only opening an editor asks; the view also calls this for other triggers.
    const bool opens = trigger == AllEditTriggers || (editTriggers() & trigger);
    if (node && opens && state() != EditingState && onEditing && !onEditing(node))
        return false;
    return QTreeView::edit(index, trigger, event);
}

bool OutlineTreeView::editTitle(OutlineNode* node) {
    if (!m_model || !node)
        return false;
    const QModelIndex index = m_model->indexOf(node);
    return index.isValid() && edit(index, AllEditTriggers, nullptr);
}
