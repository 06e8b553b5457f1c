#pragma once

#include <QItemSelectionModel>
#include <QListView>

class QEvent;
class QKeyEvent;
class QWidget;

// The Enter-aware list box over a model its owner gives, for a list too long to keep an item
// object per row: Enter moves the focus on; a clipped row shows its whole text as a hint.
class RetListView : public QListView {
    Q_OBJECT
    Q_PROPERTY(bool ReturnNext MEMBER m_returnNext)

public:
    explicit RetListView(QWidget* parent = nullptr);

    bool returnNext() const { return m_returnNext; }
    void setReturnNext(bool on) { m_returnNext = on; }

    int count() const;
    // -1 when no row is current.
    int currentRow() const;
    // A row outside the model makes none current.
    void setCurrentRow(int row, QItemSelectionModel::SelectionFlags command =
                                    QItemSelectionModel::ClearAndSelect);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool m_returnNext = true;
};
