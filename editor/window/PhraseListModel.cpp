/*
 * Holds the phrase texts as a flat Qt list model. setPhrases swaps the whole list inside a model
 * reset. Views then read each row's text, its CP932 bytes or a fixed row height through data().
 */
#include "PhraseListModel.h"

#include "Cp932Codec.h"

#include <QByteArray>
#include <QSize>

#include <utility>

PhraseListModel::PhraseListModel(QObject* parent) : QAbstractListModel(parent) {}

void PhraseListModel::setPhrases(QStringList texts) {
    beginResetModel();
    m_texts = std::move(texts);
    endResetModel();
}

// A row outside 0 to size-1 gives empty bytes instead of indexing past the list.
std::string PhraseListModel::bytesAt(int row) const {
    if (row < 0 || row >= m_texts.size())
        return {};
    return Cp932Codec::encode(m_texts[row]);
}

int PhraseListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
}

QVariant PhraseListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_texts[index.row()];
    case BytesRole:
        return QByteArray::fromStdString(bytesAt(index.row()));
    case Qt::SizeHintRole:
        // A width of 0 leaves the width to the view; only the height is fixed.
        return QSize(0, RowHeight);
    default:
        return {};
    }
}

Qt::ItemFlags PhraseListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
