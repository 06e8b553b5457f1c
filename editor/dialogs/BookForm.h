#pragma once

#include <QDialog>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TMainForm1;

// The list of the ten bookmark slots: jump to one, set one on the selected node,
// clear one or all. Acts on the main window only through its bookmark commands.
class TBookmarkForm : public QDialog {
    Q_OBJECT
public:
    explicit TBookmarkForm(TMainForm1& mainForm);

    QTreeWidget* listView() const { return BookListView; }
    QMenu* popupMenu() const { return PopupMenu1; }

    void FormShow();
    void BookListViewSelectItem(int row);
    void BookListViewDblClick();
    void BookListJumpClick();
    void BookListAddClick();
    void BookListDelClick();
    void BookListDelAllClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int focusedRow() const;
    void showSlot(int row, int kind, const QString& title, const std::string& text);
    void emptyRow(int row);

    TMainForm1& m_main;
    QTreeWidget* BookListView = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* BookListJump = nullptr;
    QAction* BookListAdd = nullptr;
    QAction* BookListDel = nullptr;
    QAction* BookListDelAll = nullptr;
};
