#pragma once

#include "RetEdit.h"

class QListWidgetItem;
class QString;
class QWidget;

// List box with a check box per item. Enter moves the focus on, Space still toggles the
// current item's check box, and a clipped item shows its whole text as a hint.
class TRetCheckListBox : public TRetListBox {
    Q_OBJECT

public:
    explicit TRetCheckListBox(QWidget* parent = nullptr);

    // An unchecked item with a check box, at the end.
    QListWidgetItem* addCheckItem(const QString& text);
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
};
