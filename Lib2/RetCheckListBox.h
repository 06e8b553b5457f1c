#pragma once

#include <QListWidget>

class QEvent;
class QKeyEvent;
class QListWidgetItem;
class QString;
class QWidget;

// List box with a check box per item. Enter moves the focus on, Space still toggles the
// current item's check box, and a clipped item shows its whole text as a hint.
class TRetCheckListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(bool ReturnNext MEMBER m_returnNext)

public:
    explicit TRetCheckListBox(QWidget* parent = nullptr);

    bool returnNext() const { return m_returnNext; }
    void setReturnNext(bool on) { m_returnNext = on; }

    // An unchecked item with a check box, at the end.
    QListWidgetItem* addCheckItem(const QString& text);
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void focusNextControl();

    bool m_returnNext = true;
};
