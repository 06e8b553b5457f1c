/*
 * Adds items with check boxes to the Enter-aware list box and reads or sets their check state by
 * row.
 */
#include "RetCheckListBox.h"

#include <QListWidgetItem>
#include <QString>

TRetCheckListBox::TRetCheckListBox(QWidget* parent) : TRetListBox(parent) {}

QListWidgetItem* TRetCheckListBox::addCheckItem(const QString& text) {
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

// A row with no item, such as -1, reads as unchecked, and setChecked ignores it.
bool TRetCheckListBox::isChecked(int row) const {
    const QListWidgetItem* rowItem = item(row);
    return rowItem != nullptr && rowItem->checkState() == Qt::Checked;
}

void TRetCheckListBox::setChecked(int row, bool checked) {
    if (QListWidgetItem* rowItem = item(row))
        rowItem->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}
