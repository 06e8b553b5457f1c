#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <string>

class QObject;

// The stock phrases of the window's pop-up list: the texts shown, in rows of one height,
// and the bytes a choice inserts.
class PhraseListModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int BytesRole = Qt::UserRole; // QByteArray, CP932
    static constexpr int RowHeight = 16;

    explicit PhraseListModel(QObject* parent = nullptr);

    void setPhrases(QStringList texts);
    // Made from the text when asked, so a phrase costs no more than its text.
    std::string bytesAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_texts;
};
