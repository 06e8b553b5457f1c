/*
 * Adds checkable items to a QListWidget and changes two of its events. With ReturnNext on, a
 * carriage return moves the focus to the next control and never reaches the list. A tooltip over
 * the viewport is handed to RetControls to show a clipped item's hint. Rows are looked up through
 * item(row), so an out-of-range row reads as unchecked and setting it does nothing.
 */
#include "RetCheckListBox.h"

#include "RetEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidgetItem>
#include <QString>

TRetCheckListBox::TRetCheckListBox(QWidget* parent) : QListWidget(parent) {}

QListWidgetItem* TRetCheckListBox::addCheckItem(const QString& text) {
    // Giving the list as parent appends the item at the end and hands its ownership to the list.
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

bool TRetCheckListBox::isChecked(int row) const {
    const QListWidgetItem* rowItem = item(row);
    return rowItem != nullptr && rowItem->checkState() == Qt::Checked;
}

void TRetCheckListBox::setChecked(int row, bool checked) {
    if (QListWidgetItem* rowItem = item(row))
        rowItem->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// QWidget's, not the list view's, which would move the current item when tab-key
// navigation is on.
void TRetCheckListBox::focusNextControl() {
    QWidget::focusNextPrevChild(true);
}

void TRetCheckListBox::keyPressEvent(QKeyEvent* event) {
    if (m_returnNext && RetControls::isCarriageReturn(event)) {
        focusNextControl();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

bool TRetCheckListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        RetControls::showClippedItemHint(this, event);
        // Returning true marks the tooltip event handled, so the list view's own tooltip handling
        // does not run.
        return true;
    }
    return QListWidget::viewportEvent(event);
}
