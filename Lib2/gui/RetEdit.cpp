#include "RetEdit.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QModelIndex>
#include <QPoint>
#include <QRect>
#include <QToolTip>

namespace RetControls {

bool isCarriageReturn(const QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    return (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
}

bool showClippedItemHint(QAbstractItemView* list, QEvent* event) {
    const auto* help = static_cast<QHelpEvent*>(event);
    QWidget* viewport = list->viewport();
    const QModelIndex index = list->indexAt(help->pos());
    if (index.isValid()) {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFontMetrics metrics(list->font());
        if (metrics.horizontalAdvance(text) > viewport->width()) {
            const QRect itemRect = list->visualRect(index);
            // Anchored one pixel left of the item and two above; leaving the item re-asks.
            const QPoint at = viewport->mapToGlobal(itemRect.topLeft() + QPoint(-1, -2));
            QToolTip::showText(at, text, viewport, itemRect);
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return false;
}

} // namespace RetControls

TRetEdit::TRetEdit(QWidget* parent) : QLineEdit(parent) {}

bool TRetEdit::event(QEvent* event) {
    // QLineEdit drops the selection of an unfocused box when its window is activated, so a
    // hit selected there while a question box was up would vanish as the box closes.
    if (event->type() == QEvent::WindowActivate)
        return QWidget::event(event);
    return QLineEdit::event(event);
}

void TRetEdit::keyPressEvent(QKeyEvent* event) {
    if (!RetControls::takeReturn(event, m_returnNext, [this] { focusNextPrevChild(true); }))
        QLineEdit::keyPressEvent(event);
}

TRetListBox::TRetListBox(QWidget* parent) : QListWidget(parent) {}

void TRetListBox::keyPressEvent(QKeyEvent* event) {
    // QWidget's, not the list view's, which would move the current item when tab-key
    // navigation is on.
    if (!RetControls::takeReturn(event, m_returnNext,
                                 [this] { QWidget::focusNextPrevChild(true); }))
        QListWidget::keyPressEvent(event);
}

bool TRetListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        RetControls::showClippedItemHint(this, event);
        return true;
    }
    return QListWidget::viewportEvent(event);
}

TRetRadioButton::TRetRadioButton(QWidget* parent) : QRadioButton(parent) {}

TRetRadioButton::TRetRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent) {}

void TRetRadioButton::keyPressEvent(QKeyEvent* event) {
    if (!RetControls::takeReturn(event, m_returnNext, [this] { focusNextPrevChild(true); }))
        QRadioButton::keyPressEvent(event);
}
