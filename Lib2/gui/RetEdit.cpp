#include "RetEdit.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QModelIndex>
#include <QMouseEvent>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {

// The hint over a clipped list item: the item's whole text in the list's own font, laid
// exactly over the item, gone once the mouse leaves it.
class TListBoxHintWindow : public QLabel {
public:
    TListBoxHintWindow()
        : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                              Qt::WindowTransparentForInput) {
        m_pointerWatch.setInterval(100);
        QObject::connect(&m_pointerWatch, &QTimer::timeout, this, [this] {
            if (!m_viewport || pointerLeft())
                leave();
        });
        setObjectName(QStringLiteral("TListBoxHintWindow"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setPalette(QToolTip::palette());
        setBackgroundRole(QPalette::ToolTipBase);
        setForegroundRole(QPalette::ToolTipText);
        setAutoFillBackground(true);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        setTextFormat(Qt::PlainText);
    }

    void showOver(QAbstractItemView* list, const QRect& itemRect, const QString& text) {
        if (m_viewport && m_viewport != list->viewport())
            m_viewport->removeEventFilter(this);
        m_viewport = list->viewport();
        m_viewport->installEventFilter(this);
        m_itemRect = itemRect;
        setFont(list->font());
        // The text stands where the item's own does: the frame's pixel makes up the -1.
        const int inset = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        setContentsMargins(inset, 1, inset, 1);
        setText(text);
        adjustSize();
        resize(width(), std::max(height(), itemRect.height() + 2));
        move(m_viewport->mapToGlobal(itemRect.topLeft() + QPoint(-1, -2)));
        show();
    }

    void leave() {
        m_pointerWatch.stop();
        if (m_viewport)
            m_viewport->removeEventFilter(this);
        m_viewport = nullptr;
        hide();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_viewport) {
            const QEvent::Type type = event->type();
            // Shown under the pointer, the hint makes the display say the pointer left the
            // list, which then hears of no leaving after: the pointer is watched instead.
            if (type == QEvent::Leave && !pointerLeft())
                m_pointerWatch.start();
            else if (type == QEvent::Leave || type == QEvent::Hide ||
                     type == QEvent::MouseButtonPress || type == QEvent::Wheel ||
                     (type == QEvent::MouseMove &&
                      !m_itemRect.contains(static_cast<QMouseEvent*>(event)->position().toPoint())))
                leave();
        }
        return QLabel::eventFilter(watched, event);
    }

private:
    bool pointerLeft() const {
        const QRect shown = m_itemRect.intersected(m_viewport->rect()); // the item runs past it
        return !shown.contains(m_viewport->mapFromGlobal(QCursor::pos()));
    }

    QPointer<QWidget> m_viewport;
    QRect m_itemRect;
    QTimer m_pointerWatch;
};

TListBoxHintWindow* hintWindow() {
    static QPointer<TListBoxHintWindow> window;
    if (!window)
        window = new TListBoxHintWindow;
    return window;
}

} // namespace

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
            hintWindow()->showOver(list, list->visualRect(index), text);
            return true;
        }
    }
    hintWindow()->leave();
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
