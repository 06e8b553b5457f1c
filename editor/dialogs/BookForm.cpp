/*
 * Shows the ten bookmark slots as a two-column list: each row holds a bookmarked node's title and
 * the start of its memo, with a picture of the slot digit and the node's kind. The rows are
 * created empty once, and FormShow fills them from the main window's bookmarkOf. KindRole holds
 * the node kind, or -1 for an empty slot, and that value decides whether a row counts as set.
 * Every change of the current row reruns BookListViewSelectItem, which enables the popup's four
 * actions. Slots are set through BookmarkSlotClick and cleared by sending Shift+Ctrl and the slot
 * digit to FormKeyUp.
 */
#include "BookForm.h"

#include "AppUtilities.h"
#include "Beep.h"
#include "Cp932Codec.h"
#include "Help.h"
#include "MainUnit1.h"
#include "NodeData.h"
#include "NodeIcons.h"
#include "OutlineTree.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Row r is the slot that the main window reaches with the key '0' + r.
constexpr int Rows = 10;
constexpr int KindRole = Qt::UserRole + 1; // -1: an empty slot

// At most the first 95 bytes, never half a double-byte character, on one line: each line
// break shows as a blank, so every row stays one line high.
QString shownText(const std::string& text) {
    QString shown = Cp932Codec::decode(AppUtilities::MbCopy(text, 0, 96));
    // "\r\n" is replaced first so that a pair becomes one blank rather than two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return shown;
}

constexpr int IconSide = 16;

// A row's pictures: the slot's digit, then the kind of the node it holds (none when empty),
// as a list view draws its state image beside the item's image.
QIcon rowIcon(int row, int kind) {
    // The picture is twice as wide, with the digit in the left half and the kind icon in the
    // right. The transparent fill leaves the right half empty when nothing is painted there.
    QPixmap pixmap(2 * IconSide, IconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    bookmarkIcon(row + 1).paint(&painter, QRect(0, 0, IconSide, IconSide));
    const QIcon kindIcon = kind >= 0 ? nodeKindIcon(kind) : QIcon();
    // A null icon, whether for an empty slot or for a kind without a picture, leaves the right
    // half blank.
    if (!kindIcon.isNull())
        kindIcon.paint(&painter, QRect(IconSide, 0, IconSide, IconSide));
    // The painter is ended before the pixmap is wrapped, so the icon receives the finished
    // picture.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

TBookmarkForm::TBookmarkForm(TMainForm1& mainForm)
    : QDialog(&mainForm, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_main(mainForm) {
    setObjectName(QStringLiteral("BookmarkForm"));
    setWindowTitle(QStringLiteral("ブックマーク一覧"));
    setProperty("helpContext", 185);
    resize(532, 225);
    setMinimumSize(532, 224);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BookListView = new QTreeWidget(this);
    BookListView->setObjectName(QStringLiteral("BookListView"));
    BookListView->setRootIsDecorated(false);
    BookListView->setColumnCount(2);
    BookListView->setHeaderLabels({QStringLiteral("タイトル"), QStringLiteral("テキスト")});
    BookListView->header()->setSectionsClickable(false);
    BookListView->setColumnWidth(0, 200);
    BookListView->setColumnWidth(1, 320);
    BookListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    BookListView->setUniformRowHeights(true);
    BookListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BookListView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The icon size matches the double-width row pictures, so they are not scaled down.
    BookListView->setIconSize(QSize(2 * IconSide, IconSide));
    layout->addWidget(BookListView);
    // The rows are created once and only their data changes later, so a row's index is always its
    // slot number.
    for (int row = 0; row < Rows; ++row) {
        auto* item = new QTreeWidgetItem(BookListView);
        item->setData(0, KindRole, -1);
        item->setIcon(0, rowIcon(row, -1));
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto addItem = [this](const char* name, const char* caption, const QKeySequence& key, void (TBookmarkForm::*run)()) {
        QAction* item = PopupMenu1->addAction(QString::fromUtf8(caption));
        item->setObjectName(QLatin1String(name));
        item->setShortcut(key);
        // Each action is also added to the dialog itself, so its key works while focus is anywhere
        // in the dialog, even with the popup closed.
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(item);
        connect(item, &QAction::triggered, this, run);
        return item;
    };
    BookListJump = addItem("BookListJump", "選択したブックマークにジャンプ(&J)", QKeySequence(Qt::Key_Return),
                           &TBookmarkForm::BookListJumpClick);
    PopupMenu1->addSeparator();
    BookListAdd = addItem("BookListAdd", "現在のメモをブックマークに追加(&A)", QKeySequence(Qt::Key_Insert),
                          &TBookmarkForm::BookListAddClick);
    BookListDel = addItem("BookListDel", "選択したブックマークを削除(&D)", QKeySequence(Qt::Key_Delete),
                          &TBookmarkForm::BookListDelClick);
    BookListDelAll = addItem("BookListDelAll", "すべてのブックマークを削除(&L)",
                             QKeySequence(Qt::ControlModifier | Qt::Key_Delete), &TBookmarkForm::BookListDelAllClick);

    connect(BookListView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { BookListViewSelectItem(BookListView->indexOfTopLevelItem(item)); });
    connect(BookListView, &QTreeWidget::itemDoubleClicked, this, &TBookmarkForm::BookListViewDblClick);
    connect(BookListView, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { PopupMenu1->popup(BookListView->viewport()->mapToGlobal(at)); });
    // The filter opens the popup for Shift+F10 and the Menu key.
    BookListView->installEventFilter(this);
    Help::addHelpKey(this);
    FormShow();
}

void TBookmarkForm::FormShow() {
    for (int row = 0; row < Rows; ++row) {
        // Slots without a bookmark keep the empty look they were created with. A node without data
        // shows an empty memo text.
        if (OutlineNode* node = m_main.bookmarkOf(row))
            showSlot(row, node->imageIndex(), Cp932Codec::decode(node->text()),
                     node->data() ? node->data()->MemoStr.str() : std::string());
    }
    // Setting row 0 current emits no signal if it already is current, so the explicit call below
    // makes sure the actions get enabled either way.
    BookListView->setCurrentItem(BookListView->topLevelItem(0));
    BookListView->setFocus();
    BookListViewSelectItem(0);
}

void TBookmarkForm::showSlot(int row, int kind, const QString& title, const std::string& text) {
    QTreeWidgetItem* item = BookListView->topLevelItem(row);
    item->setData(0, KindRole, kind);
    item->setIcon(0, rowIcon(row, kind));
    item->setText(0, title);
    item->setText(1, shownText(text));
}

void TBookmarkForm::emptyRow(int row) {
    QTreeWidgetItem* item = BookListView->topLevelItem(row);
    item->setData(0, KindRole, -1);
    item->setIcon(0, rowIcon(row, -1));
    item->setText(0, {});
    item->setText(1, {});
}

int TBookmarkForm::focusedRow() const { return BookListView->indexOfTopLevelItem(BookListView->currentItem()); }

void TBookmarkForm::BookListViewSelectItem(int row) {
    const QTreeWidgetItem* item = row >= 0 ? BookListView->topLevelItem(row) : nullptr;
    const bool selected = item != nullptr;
    // A row counts as set when its stored kind is 0 or more.
    const bool set = selected && item->data(0, KindRole).toInt() >= 0;
    const OutlineNode* current = m_main.tree().selected();
    BookListJump->setEnabled(set);
    BookListDel->setEnabled(set);
    // Add is offered only on an empty row, and only while the tree's selected node is below the
    // top level and its stateIndex is -1.
    BookListAdd->setEnabled(selected && !set && current && current->level() >= 1 && current->stateIndex() == -1);
    // Delete-all follows the main window's bookmark list, not the rows shown here.
    BookListDelAll->setEnabled(!m_main.state().FBookmarks.empty());
}

void TBookmarkForm::BookListJumpClick() {
    const int row = focusedRow();
    // The enabled check repeats the rule for direct callers such as the double click.
    if (row < 0 || !BookListJump->isEnabled())
        return;
    // After the main window handles the slot, accept closes the list.
    m_main.BookmarkSlotClick(row, m_main.tree().selected());
    accept();
}

void TBookmarkForm::BookListViewDblClick() {
    const int row = focusedRow();
    if (row < 0)
        return;
    // A double click on an empty slot beeps instead of jumping.
    if (BookListView->topLevelItem(row)->data(0, KindRole).toInt() < 0) {
        beep();
        return;
    }
    BookListJumpClick();
}

void TBookmarkForm::BookListAddClick() {
    const int row = focusedRow();
    if (row < 0 || !BookListAdd->isEnabled())
        return;
    // The row shows the selected node, so the slot is set on it, whatever a popup aimed at.
    OutlineNode* selected = m_main.tree().selected();
    m_main.BookmarkSlotClick(row, selected);
    // The row is refreshed only if the main window actually put the selected node in the slot. Its
    // text comes from the memo pane, not from the node's stored data.
    if (selected && m_main.bookmarkOf(row) == selected)
        showSlot(row, selected->imageIndex(), Cp932Codec::decode(selected->text()), m_main.memoPane()->text());
    // Rerunning the enabling turns Add off and Jump and Delete on once the slot is set.
    BookListViewSelectItem(row);
}

void TBookmarkForm::BookListDelClick() {
    const int row = focusedRow();
    if (row < 0 || !BookListDel->isEnabled())
        return;
    // The row is emptied here, then the main window clears the slot: for row 3 it receives '3'
    // with Shift+Ctrl.
    emptyRow(row);
    m_main.FormKeyUp('0' + row, Qt::ShiftModifier | Qt::ControlModifier);
    BookListViewSelectItem(row);
}

void TBookmarkForm::BookListDelAllClick() {
    if (!BookListDelAll->isEnabled())
        return;
    // All ten slots are cleared, whether or not each one was set.
    for (int row = 0; row < Rows; ++row) {
        emptyRow(row);
        m_main.FormKeyUp('0' + row, Qt::ShiftModifier | Qt::ControlModifier);
    }
    BookListView->setCurrentItem(BookListView->topLevelItem(0));
    BookListViewSelectItem(0);
}

void TBookmarkForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Column 1 takes the viewport width left over after column 0, never less than zero. For
    // example, 510 minus 200 gives 310.
    BookListView->setColumnWidth(1, std::max(0, BookListView->viewport()->width() - BookListView->columnWidth(0)));
}

bool TBookmarkForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BookListView && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped, so only Shift or no modifier at all can match.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_F10 && held == Qt::ShiftModifier) ||
            (key->key() == Qt::Key_Menu && held == Qt::NoModifier)) {
            // With no current row, the popup opens under the last row. Returning true consumes the
            // key release.
            const int row = focusedRow() >= 0 ? focusedRow() : Rows - 1;
            const QRect label = BookListView->visualItemRect(BookListView->topLevelItem(row));
            PopupMenu1->popup(BookListView->viewport()->mapToGlobal(QPoint(label.left() + 16, label.bottom())));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
