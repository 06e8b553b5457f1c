/*
 * Runs search and replace over the editor's outline from a modeless, always-on-top dialog, and
 * lists each hit as a row with its node's title and a one-line context. A search clears the old
 * rows and builds option flags from the check boxes. It then asks the main form's collectHits to
 * walk the chosen scope. The collectors call addResult, which only queues each hit, and
 * showPendingResults moves all queued rows into a fresh model in one step. The model, m_results
 * and m_hitNodes are row-aligned and change together, while m_liveNodes lets nodeOfRow refuse
 * nodes deleted since the search. Replacing hands row numbers to the main form and then searches
 * again, and the find and replace histories are read from the editor settings on construction and
 * written back on close.
 */
#include "SeekDlg.h"

#include "Beep.h"
#include "Cp932Codec.h"
#include "DialogParts.h"
#include "Help.h"
#include "IniFile.h"
#include "MainUnit1.h"
#include "NodeIcons.h"
#include "ProgramPaths.h"
#include "SearchHistory.h"
#include "WinRoll.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>

// Holds the open dialog. QPointer turns null by itself once the dialog is deleted, and
// WA_DeleteOnClose deletes it on every close.
QPointer<TSeekDialog> SeekDialog;

namespace {

using DialogParts::hinted;
using DialogParts::makeHistoryBox;

// Copies the combo's entries in their shown order, the form that the SearchHistory calls take and
// return.
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Refills a history combo and puts the typed text back, since clear and addItems replace it.
// Signals are blocked so the refill fires no editTextChanged and so does not rerun FindEditChange
// midway. An empty list leaves no current entry (index -1) instead of index 0.
void setItems(QComboBox* box, const QStringList& items, const QString& text) {
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(items.isEmpty() ? -1 : 0);
    box->setEditText(text);
}

} // namespace

// Builds the whole layout in code: the inputs and options on the left with the scope box beside
// the options, the hit list below them, and a column of buttons on the right.
TSeekDialog::TSeekDialog(TMainForm1& mainForm)
    // A dialog, not a tool window: Qt hands a tool window its parent's shortcuts, and the
    // main menu's access keys would then take Alt+letter from this dialog's own.
    : QDialog(&mainForm, Qt::Dialog | Qt::WindowStaysOnTopHint), m_main(mainForm) {
    setObjectName(QStringLiteral("SeekDialog"));
    setWindowTitle(QStringLiteral("検索・置換"));
    // Closing deletes the dialog, so methods that let events in while they work hold a QPointer to
    // it and check that pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(546, 240);
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    auto* inputs = new QGridLayout;
    // Each history combo shows up to 15 entries when dropped down.
    const auto combo = [this](const char* name, const char* hint, int help) {
        QComboBox* box = makeHistoryBox(this, name, hint, help);
        box->setMaxVisibleItems(15);
        return box;
    };
    FindEdit = combo("FindEdit", "検索するキーワードを入力|検索するキーワードを入力してください", 45);
    ReplEdit = combo("ReplEdit",
                     "検索したキーワードを置き換える文字列を指定|検索したキーワードを置き換える文字列を指定してください", 46);
    auto* label1 = new QLabel(QStringLiteral("検索文字列(&K)"), this);
    label1->setBuddy(FindEdit);
    auto* label2 = new QLabel(QStringLiteral("置換文字列(&P)"), this);
    label2->setBuddy(ReplEdit);
    inputs->addWidget(label1, 0, 0);
    inputs->addWidget(FindEdit, 0, 1);
    inputs->addWidget(label2, 1, 0);
    inputs->addWidget(ReplEdit, 1, 1);
    left->addLayout(inputs);

    auto* conditions = new QHBoxLayout;
    auto* checks = new QGridLayout;
    checks->addWidget(new QLabel(QStringLiteral("検索条件："), this), 0, 0);
    // The four option boxes come ready-made from DialogParts; the dialog only keeps pointers to
    // them and places them.
    const DialogParts::OptionBoxes options = DialogParts::makeOptionBoxes(this);
    cbMatchCase = options.matchCase;
    cbMatchByte = options.matchByte;
    cbIgnoreCRLF = options.ignoreCRLF;
    cbWholeWord = options.wholeWord;
    // One above the other: side by side the captions do not fit beside the scope box.
    checks->addWidget(cbMatchCase, 1, 0);
    checks->addWidget(cbMatchByte, 2, 0);
    checks->addWidget(cbIgnoreCRLF, 3, 0);
    checks->addWidget(cbWholeWord, 4, 0);
    conditions->addLayout(checks, 1);
    auto* scope = new QGroupBox(QStringLiteral(" 対象 "), this);
    scope->setProperty("helpContext", 47);
    auto* scopeLayout = new QVBoxLayout(scope);
    const auto radio = [this](const char* name, const char* caption, const char* hint) {
        return hinted(new QRadioButton(QString::fromUtf8(caption), this), name, hint, 47);
    };
    rbWholePage = radio("rbWholePage", "すべてのページ(&W)",
                        "すべてのページ（メモ）を対象に検索・置換を実行|すべてのページ（メモ）を対象に検索・置換を実行します");
    rbCurrentTree = radio("rbCurrentTree", "選択したツリー(&E)",
                          "選択されているツリーを対象に検索・置換を実行|選択されているツリーを対象に検索・置換を実行します");
    rbCurrentPage = radio("rbCurrentPage", "表示ページのみ(&U)",
                          "現在のページ（メモ）を対象に検索・置換を実行|現在のページ（メモ）を対象に検索・置換を実行します");
    rbWholePage->setChecked(true);
    scopeLayout->addWidget(rbWholePage);
    scopeLayout->addWidget(rbCurrentTree);
    scopeLayout->addWidget(rbCurrentPage);
    conditions->addWidget(scope);
    left->addLayout(conditions);

    auto* resultRow = new QHBoxLayout;
    auto* label3 = new QLabel(QStringLiteral("検索結果(&T)"), this);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    // The count or not-found message is drawn in dark red through the label's own palette.
    QPalette maroon = StatusLabel->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    StatusLabel->setPalette(maroon);
    resultRow->addWidget(label3);
    resultRow->addWidget(StatusLabel, 1);
    left->addLayout(resultRow);

    ResultList = new QTreeView(this);
    ResultList->setObjectName(QStringLiteral("ResultList"));
    ResultList->setProperty("helpContext", 49);
    // Starts with an empty two-column model. showPendingResults later replaces it as a whole
    // through installModel, which also redoes the column widths.
    installModel(new QStandardItemModel(0, 2, this));
    ResultList->setRootIsDecorated(false);
    ResultList->setUniformRowHeights(true);
    ResultList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ResultList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ResultList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows must keep the order of m_results and m_hitNodes, which are looked up by row number; the
    // header takes no clicks.
    ResultList->header()->setSectionsClickable(false);
    ResultList->setColumnWidth(0, 122);
    ResultList->setColumnWidth(1, 270);
    label3->setBuddy(ResultList);
    left->addWidget(ResultList, 1);

    auto* buttons = new QVBoxLayout;
    const auto button = [this, buttons](const char* name, const char* caption, const char* hint, int help) {
        QPushButton* b = hinted(new QPushButton(QString::fromUtf8(caption), this), name, hint, help);
        // No button takes Enter when focused, so Enter goes to SeekButton, the default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    SeekButton = button("SeekButton", "検索(&F)", "指定された条件で検索を実行|指定された条件で検索を実行します", 50);
    SeekButton->setDefault(true);
    ReplaceButton = button("ReplaceButton", "選択を置換(&R)",
                           "選択された検索結果を置換文字で置き換え|選択された検索結果を置換文字で置き換えます", 51);
    ReplAllButton = button("ReplAllButton", "すべて置換(&A)",
                           "すべての検索結果を置換文字で置き換え|すべての検索結果を置換文字で置き換えます", 52);
    ViewButton = button("ViewButton", "選択を表示(&V)",
                        "選択された検索結果のページを表示|選択された検索結果のページを表示します", 53);
    InitButton = button("InitButton", "検索初期化(&I)", "検索条件をクリアして初期化|検索条件をクリアして初期化します", 54);
    CancelButton = button("CancelButton", "閉じる", "検索・置換を終了|検索・置換を終了します", 55);
    HelpButton = button("HelpButton", "ヘルプ(&H)", "検索・置換に関するヘルプを表示|検索・置換に関するヘルプを表示します", 56);
    buttons->addStretch(1);
    // These five wait for input: FindEditChange enables Seek, a finished search enables Replace
    // All and Init, and a selection enables Replace and View.
    for (QPushButton* b : {SeekButton, ReplaceButton, ReplAllButton, ViewButton, InitButton})
        b->setEnabled(false);
    outer->addLayout(buttons);

    // The caption's "?" stands for the help border icon.
    setWindowFlag(Qt::WindowContextHelpButtonHint);
    // The roller is enabled at once. The roll keys call SetRoller(true) and SetRoller(false), and
    // its help request starts What's This mode.
    WinRoller1 = new TWinRoller(this);
    WinRoller1->SetEnabled(true);
    DialogParts::addRollKeys(this, [this] { WinRoller1->SetRoller(true); }, [this] { WinRoller1->SetRoller(false); });
    connect(WinRoller1, &TWinRoller::helpRequested, this, [] { QWhatsThis::enterWhatsThisMode(); });
    Help::attachPopups(this);
    Help::addHelpMenus(this);
    Help::addHelpKey(this, HelpButton);

    connect(FindEdit, &QComboBox::editTextChanged, this, &TSeekDialog::FindEditChange);
    connect(SeekButton, &QPushButton::clicked, this, &TSeekDialog::SeekButtonClick);
    connect(ReplaceButton, &QPushButton::clicked, this, &TSeekDialog::ReplaceButtonClick);
    connect(ReplAllButton, &QPushButton::clicked, this, &TSeekDialog::ReplAllButtonClick);
    connect(ViewButton, &QPushButton::clicked, this, &TSeekDialog::ViewButtonClick);
    connect(InitButton, &QPushButton::clicked, this, &TSeekDialog::InitButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(HelpButton, &QPushButton::clicked, this, &TSeekDialog::HelpButtonClick);
    // A double-click on a row does the same as the View button and passes through the same guards.
    connect(ResultList, &QTreeView::doubleClicked, this, &TSeekDialog::ViewButtonClick);
    // The filter lets eventFilter move the focus away from the list while it has no rows.
    ResultList->installEventFilter(this);

    const IniFile ini(ProgramPaths::editorSettingsPath());
    // Adding items to an empty combo makes the first one current and shows it, so the edit text is
    // cleared afterwards and the boxes open blank.
    FindEdit->addItems(SearchHistory::read(ini, "FindHistory"));
    ReplEdit->addItems(SearchHistory::read(ini, "ReplHistory"));
    FindEdit->setEditText({});
    ReplEdit->setEditText({});
    resize(546, 340);
}

TSeekDialog::~TSeekDialog() = default;

void TSeekDialog::HelpButtonClick() { Help::topic(28); }

// Connected to every edit of the find text. Seek is on only when there is text to find and the
// dialog itself is enabled.
void TSeekDialog::FindEditChange() { SeekButton->setEnabled(!FindEdit->currentText().isEmpty() && isEnabled()); }

// repaint draws the label at once instead of queueing a paint, so the text shows even if the
// caller goes on working without returning to the event loop.
void TSeekDialog::setStatus(const QString& text) {
    StatusLabel->setText(text);
    StatusLabel->repaint();
}

// Empties the queue, the list and all row-aligned stores together, then updates Replace and View,
// which turn off because no selection is left.
void TSeekDialog::ClearResults() {
    m_pending.clear();
    m_model->removeRows(0, m_model->rowCount());
    m_results.clear();
    m_hitNodes.clear();
    m_liveNodes.clear();
    ResultListSelectItem();
}

// setModel gives the view a new selection model, so the selectionChanged connection is made again
// on every swap. Column 1 gets the list width minus 151, but never less than 270. The old model is
// deleted only after the view has dropped it; on the first call it is null.
void TSeekDialog::installModel(QStandardItemModel* model) {
    model->setHorizontalHeaderLabels({QStringLiteral("タイトル"), QStringLiteral("テキスト")});
    QStandardItemModel* old = m_model;
    m_model = model;
    ResultList->setModel(model);
    connect(ResultList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSeekDialog::ResultListSelectItem);
    ResultList->setColumnWidth(0, 122);
    ResultList->setColumnWidth(1, std::max(270, ResultList->width() - 151));
    delete old;
}

// Only queues the hit, so the list stays unchanged while a search runs. The node is marked live so
// that nodeOfRow returns it until nodeDeleted erases it.
void TSeekDialog::addResult(const TSeekResultRec& hit, OutlineNode* node, const QString& title, int kind,
                            const QString& context) {
    m_pending.push_back({hit, node, title, kind, context});
    m_liveNodes.insert(node);
}

// Returns null for a row out of range, and for a node erased from m_liveNodes since the search, so
// callers never get a pointer to a deleted node.
OutlineNode* TSeekDialog::nodeOfRow(int row) const {
    if (row < 0 || row >= static_cast<int>(m_hitNodes.size()))
        return nullptr;
    OutlineNode* node = m_hitNodes[static_cast<size_t>(row)];
    return m_liveNodes.count(node) ? node : nullptr;
}

// Keeps row i of the model matched with m_results[i] and m_hitNodes[i]. For example, 3 rows shown
// and 2 queued give a 5-row model: rows 0 to 2 are taken over and rows 3 and 4 are new.
void TSeekDialog::showPendingResults() {
    if (m_pending.empty())
        return;
    // The rows go into a model no view watches yet: one layout for all of them.
    auto* model = new QStandardItemModel(static_cast<int>(m_results.size() + m_pending.size()), 2, this);
    // takeItem moves each item out instead of copying it, so the old model is empty when
    // installModel deletes it.
    for (int row = 0; row < m_model->rowCount(); ++row)
        for (int column = 0; column < 2; ++column)
            model->setItem(row, column, m_model->takeItem(row, column));
    int row = m_model->rowCount();
    for (const Pending& pending : m_pending) {
        QString flat = pending.context;
        // CRLF is replaced first so the pair becomes one arrow, then any lone CR or LF. For
        // example, a\r\nb\nc shows as a↵b↵c.
        flat.replace(QStringLiteral("\r\n"), QStringLiteral("↵")).replace(u'\r', u'↵').replace(u'\n', u'↵');
        model->setItem(row, 0, new QStandardItem(nodeKindIcon(pending.kind), pending.title));
        model->setItem(row, 1, new QStandardItem(flat));
        m_results.push_back(pending.hit);
        m_hitNodes.push_back(pending.node);
        ++row;
    }
    m_pending.clear();
    installModel(model);
}

// Returns the selected row numbers in ascending order, whatever order they were picked in; the
// result is empty when nothing is selected.
std::vector<int> TSeekDialog::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : ResultList->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replace also needs an enabled replace box and a document that is not read-only; View needs only
// a selection.
void TSeekDialog::ResultListSelectItem() {
    const bool any = !selectedRows().empty();
    ReplaceButton->setEnabled(any && ReplEdit->isEnabled() && !m_main.state().FReadOnly);
    ViewButton->setEnabled(any);
}

void TSeekDialog::setBusy(bool busy) {
    // While a search runs and lets events in, only closing the dialog is offered.
    const std::initializer_list<QWidget*> controls = {FindEdit,      ReplEdit,      cbMatchCase,   cbMatchByte,
                                                      cbIgnoreCRLF,  cbWholeWord,   rbWholePage,   rbCurrentTree,
                                                      rbCurrentPage, ResultList,    SeekButton,    ReplaceButton,
                                                      ReplAllButton, ViewButton,    InitButton};
    // Each control keeps its own earlier enabled state in the busyWasEnabled property and gets it
    // back afterwards. Calls must pair: a second setBusy(true) would save the disabled state, and
    // a lone setBusy(false) reads the missing property as false.
    for (QWidget* control : controls) {
        if (busy)
            control->setProperty("busyWasEnabled", control->isEnabled());
        control->setEnabled(busy ? false : control->property("busyWasEnabled").toBool());
    }
}

void TSeekDialog::SeekButtonClick() { search(false); }

// Does nothing while the main form is already searching or the find text is empty. again is passed
// on to collectHits unchanged.
void TSeekDialog::search(bool again) {
    if (m_main.isSearchBusy() || FindEdit->currentText().isEmpty())
        return;
    QPointer<TSeekDialog> self(this);
    ClearResults();
    // The pattern is kept as CP932 bytes, because rows are later checked against it together with
    // m_options.
    m_pattern = Cp932Codec::encode(FindEdit->currentText());
    // Two flag sets are built side by side: m_options for the search itself, and word for the main
    // form's find dialog, which is stored at the end.
    m_options = hsForward;
    uint16_t word = TMainForm1::foForward;
    if (cbMatchCase->isChecked()) {
        m_options |= hsMatchCase;
        word |= TMainForm1::foMatchCase;
    }
    if (cbMatchByte->isChecked()) {
        m_options |= hsIgnoreWidth;
        word |= TMainForm1::foIgnoreWidth;
    }
    if (cbIgnoreCRLF->isChecked()) {
        // Ignoring line breaks also makes the search skip spaces.
        m_options |= hsSkipLineBreaks | hsSkipSpaces;
        word |= TMainForm1::foIgnoreCRLF;
    }
    if (cbWholeWord->isChecked()) {
        m_options |= hsWholeWord;
        word |= TMainForm1::foWholeWord;
    }
    m_scope = rbWholePage->isChecked() ? Scope::WholePage
              : rbCurrentTree->isChecked() ? Scope::CurrentTree
                                           : Scope::CurrentPage;
    // The controls are off during collectHits. The dialog may be closed meanwhile, which is why
    // self is checked before any member is touched.
    setBusy(true);
    const bool finished = m_main.collectHits(*this, again);
    if (!self)
        return; // closed while the search let events in
    showPendingResults();
    setBusy(false);
    // Whatever was queued is shown even when the search did not finish. The status, focus, the
    // Replace All and Init states and the history are then left as setBusy restored them.
    if (!finished)
        return;
    if (!m_results.empty()) {
        // The first row becomes current without being selected. The keyboard lands on the list,
        // but Replace and View stay off until rows are picked.
        ResultList->setCurrentIndex(m_model->index(0, 0));
        ResultList->selectionModel()->clearSelection();
        ReplAllButton->setEnabled(ReplEdit->isEnabled() && !m_main.state().FReadOnly);
        InitButton->setEnabled(true);
        setStatus(QString::number(m_results.size()) + QStringLiteral("ヶ所あります"));
        ResultList->setFocus();
    } else {
        setStatus(QStringLiteral("“") + FindEdit->currentText() + QStringLiteral("” は見つかりませんでした"));
        beep();
        FindEdit->setFocus();
    }
    ResultListSelectItem();
    // The main form's find dialog gets the same options as this search.
    m_main.findDialog2().Options = word;
    QStringList items = itemsOf(FindEdit);
    const QString text = FindEdit->currentText();
    // The combo is refilled from the updated list only when rememberSearch returns 0.
    if (SearchHistory::rememberSearch(items, text) == 0)
        setItems(FindEdit, items, text);
}

// Adds a non-empty replacement text to its history and refills the combo with it; an empty text is
// not remembered.
void TSeekDialog::rememberReplacement() {
    const QString text = ReplEdit->currentText();
    if (text.isEmpty())
        return;
    QStringList items = itemsOf(ReplEdit);
    SearchHistory::rememberReplacement(items, text);
    setItems(ReplEdit, items, text);
}

// The replacement is encoded to CP932 like the pattern, and the main form applies it to the given
// rows.
void TSeekDialog::replaceRows(const std::vector<int>& rows) {
    m_main.replaceHits(*this, rows, Cp932Codec::encode(ReplEdit->currentText()));
}

// Replaces the selected hits, then clears the rows and searches again, because the old rows
// describe text that the replacement has changed.
void TSeekDialog::ReplaceButtonClick() {
    if (m_main.isSearchBusy() || m_main.state().FReadOnly || !ReplEdit->isEnabled())
        return;
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    QPointer<TSeekDialog> self(this);
    replaceRows(rows);
    ClearResults();
    search(true);
    if (!self)
        return;
    // The history is updated before InitButtonClick, which empties the replace box that
    // rememberReplacement reads.
    rememberReplacement();
    if (!m_results.empty()) {
        // Selecting row 0 fires selectionChanged, which enables Replace again so the next hit can
        // be replaced at once.
        ResultList->selectionModel()->select(m_model->index(0, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        setStatus(QString::number(m_results.size()) + QStringLiteral("ヶ所あります"));
    } else {
        // With no hits left the dialog is reset. The status is set after InitButtonClick because
        // that call clears it.
        InitButtonClick();
        beep();
        setStatus(QStringLiteral("すべてを置き換えました"));
    }
}

// Replaces every listed hit: with four results, the rows passed are 0, 1, 2 and 3.
void TSeekDialog::ReplAllButtonClick() {
    if (m_main.isSearchBusy() || m_main.state().FReadOnly || !ReplEdit->isEnabled() || m_results.empty())
        return;
    std::vector<int> rows(m_results.size());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    replaceRows(rows);
    // Order matters here: the history reads the replace box before InitButtonClick empties it, and
    // the status is set after Init has cleared it.
    rememberReplacement();
    InitButtonClick();
    beep();
    setStatus(QStringLiteral("すべてを置き換えました"));
}

// Shows one hit even when several are selected: the current row wins, otherwise the lowest
// selected row. With rows 2 and 5 selected and row 5 current, row 5 is shown. The row is checked
// against m_results before viewHit.
void TSeekDialog::ViewButtonClick() {
    if (m_main.isSearchBusy() || selectedRows().empty())
        return;
    const int row = ResultList->currentIndex().isValid() ? ResultList->currentIndex().row() : selectedRows().front();
    if (row < 0 || row >= static_cast<int>(m_results.size()))
        return;
    m_main.viewHit(*this, row);
}

// Both boxes are emptied with signals blocked, and FindEditChange then runs once by hand instead
// of once for each box.
void TSeekDialog::InitButtonClick() {
    for (QComboBox* box : {FindEdit, ReplEdit}) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
        box->setEditText({});
    }
    FindEditChange();
    SeekButton->setEnabled(false);
    ReplAllButton->setEnabled(false);
    InitButton->setEnabled(false);
    setStatus({});
    ClearResults();
    FindEdit->setFocus();
}

// The histories are written on every close, including the Close button, which calls close. The
// main window is then activated.
void TSeekDialog::closeEvent(QCloseEvent* event) {
    IniFile ini(ProgramPaths::editorSettingsPath());
    SearchHistory::write(ini, "FindHistory", itemsOf(FindEdit));
    SearchHistory::write(ini, "ReplHistory", itemsOf(ReplEdit));
    m_main.activateWindow();
    QDialog::closeEvent(event);
}

void TSeekDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Column 1 fills the list width minus 151 and never goes below 0, so a 500-pixel list gives
    // 349. Unlike installModel, this has no floor of 270.
    ResultList->setColumnWidth(1, std::max(0, ResultList->width() - 151));
}

bool TSeekDialog::eventFilter(QObject* watched, QEvent* event) {
    // An empty list hands the focus on.
    if (watched == ResultList && event->type() == QEvent::FocusIn && m_results.empty()) {
        (SeekButton->isEnabled() ? static_cast<QWidget*>(SeekButton) : CancelButton)->setFocus();
        // Returning false lets the list still handle its focus event; the focus has already been
        // sent on.
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

// Removes one row from the model, m_results and m_hitNodes together so they stay aligned. row must
// be in range, and m_liveNodes is left as it is.
void TSeekDialog::removeRow(int row) {
    m_model->removeRow(row);
    m_results.erase(m_results.begin() + row);
    m_hitNodes.erase(m_hitNodes.begin() + row);
}
