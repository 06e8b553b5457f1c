#pragma once

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

class QAbstractItemView;
class QEvent;
class QKeyEvent;
class QWidget;

// What the Enter-aware controls share: which key moves on, and the hint over a clipped item.
namespace RetControls {

// Enter as it reaches a control as a typed carriage return: Return or the pad's Enter,
// with no Ctrl or Alt (those give another character or none).
bool isCarriageReturn(const QKeyEvent* event);

// Takes Enter for a control whose ReturnNext is on: moveOn runs and the event is used up,
// so neither the control nor the dialog's default button sees it.
template <typename MoveOn> bool takeReturn(QKeyEvent* event, bool returnNext, MoveOn moveOn) {
    if (!returnNext || !isCarriageReturn(event))
        return false;
    moveOn();
    event->accept();
    return true;
}

// For a tooltip event on `list`'s viewport: shows the whole text of the item under the mouse
// when it is wider than the viewport, placed at the item, and hides any hint otherwise.
// Returns whether a hint shows.
bool showClippedItemHint(QAbstractItemView* list, QEvent* event);

} // namespace RetControls

// Line edit on which Enter moves the focus to the next control; its selection stays while
// another control has the focus, also when its window becomes active again.
class TRetEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool ReturnNext MEMBER m_returnNext)

public:
    explicit TRetEdit(QWidget* parent = nullptr);

    bool returnNext() const { return m_returnNext; }
    void setReturnNext(bool on) { m_returnNext = on; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_returnNext = true;
};

// List box on which Enter moves the focus on; a clipped item shows its whole text as a hint.
class TRetListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(bool ReturnNext MEMBER m_returnNext)

public:
    explicit TRetListBox(QWidget* parent = nullptr);

    bool returnNext() const { return m_returnNext; }
    void setReturnNext(bool on) { m_returnNext = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool m_returnNext = true;
};

// Radio button on which Enter moves the focus on without selecting the button.
class TRetRadioButton : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(bool ReturnNext MEMBER m_returnNext)

public:
    explicit TRetRadioButton(QWidget* parent = nullptr);
    explicit TRetRadioButton(const QString& text, QWidget* parent = nullptr);

    bool returnNext() const { return m_returnNext; }
    void setReturnNext(bool on) { m_returnNext = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_returnNext = true;
};
