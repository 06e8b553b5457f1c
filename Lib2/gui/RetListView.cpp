/*
 * Gives a model-based list view the row-style count, currentRow and setCurrentRow of a list
 * widget, plus the Enter and clipped-item hint handling shared through RetControls.
 */
#include "RetListView.h"

#include "RetEdit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QKeyEvent>
#include <QModelIndex>

RetListView::RetListView(QWidget* parent) : QListView(parent) {}

// A view with no model counts as having zero rows.
int RetListView::count() const {
    return model() ? model()->rowCount() : 0;
}

int RetListView::currentRow() const {
    return currentIndex().row();
}

void RetListView::setCurrentRow(int row, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel())
        return;
    selectionModel()->setCurrentIndex(model()->index(row, 0), command);
}

void RetListView::keyPressEvent(QKeyEvent* event) {
    // QWidget's, not the list view's, which would move the current item when tab-key
    // navigation is on.
    if (!RetControls::takeReturn(event, m_returnNext,
                                 [this] { QWidget::focusNextPrevChild(true); }))
        QListView::keyPressEvent(event);
}

bool RetListView::viewportEvent(QEvent* event) {
    // The tooltip event is always consumed, so the default tooltip never shows, whether or not a
    // hint appears.
    if (event->type() == QEvent::ToolTip) {
        RetControls::showClippedItemHint(this, event);
        return true;
    }
    return QListView::viewportEvent(event);
}
