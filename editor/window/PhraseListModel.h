#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <string>
#include <vector>

class QObject;

// The stock phrases of the window's pop-up list: the texts shown, in rows of one height,
// and the bytes a choice inserts.
class PhraseListModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int BytesRole = Qt::UserRole; // QByteArray, CP932
    static constexpr int RowHeight = 16;

    explicit PhraseListModel(QObject* parent = nullptr);

    // The bytes of a phrase are those of its text.
    void setPhrases(QStringList texts);
    // Phrases as read from the file: each keeps its bytes, which its decoded text may not
    // give back (a character with two codes in CP932).
    void setPhrases(QStringList texts, std::vector<std::string> bytes);

    std::string bytesAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_texts;
    std::vector<std::string> m_bytes; // empty: made from the texts when asked
};
