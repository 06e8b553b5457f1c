/*
 * Builds the option dialog's pages as plain Qt widgets and stores each control in the member the
 * load and rule code uses. Small helpers create a control, give it an object name and, when the
 * number is nonzero, a helpContext property. Each page builder returns a page whose dependent
 * controls start disabled or hidden until a rule sets them. folderEdit and the tools page's file
 * edits add browse dialogs, and formatList supplies the date and time format choices. The fonts
 * and IME-colour pages hold read-only samples that the rules and colour combos drive.
 */
#include "OptionDlg.h"

#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "FileNameEdit.h"
#include "HotKeyEx.h"
#include "NodeIcons.h"
#include "OutlineTree.h"
#include "RetCheckListBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>
#include <tuple>
#include <utility>

namespace {

// Every control goes through named: the object name is always set, and the helpContext property
// only when the number is nonzero, so 0 attaches no help topic.
template <typename Widget> Widget* named(Widget* widget, const char* name, int helpContext) {
    widget->setObjectName(QLatin1String(name));
    if (helpContext)
        widget->setProperty("helpContext", helpContext);
    return widget;
}

QCheckBox* check(QWidget* page, const char* name, const char* caption, int helpContext) {
    return named(new QCheckBox(QString::fromUtf8(caption), page), name, helpContext);
}

QRadioButton* radio(QWidget* page, const char* name, const char* caption, int helpContext) {
    return named(new QRadioButton(QString::fromUtf8(caption), page), name, helpContext);
}

QLabel* label(QWidget* page, const char* name, const char* caption, QWidget* buddy = nullptr) {
    auto* l = named(new QLabel(QString::fromUtf8(caption), page), name, 0);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// setAutoDefault(false) keeps the button from becoming the dialog's default when it gets focus, so
// Enter does not press it.
QPushButton* button(QWidget* page, const char* name, const char* caption, int helpContext) {
    auto* b = named(new QPushButton(QString::fromUtf8(caption), page), name, helpContext);
    b->setAutoDefault(false);
    return b;
}

// A spin edit: range, step and how many digits may be typed.
QSpinBox* spin(QWidget* page, const char* name, int minimum, int maximum, int step, int digits,
               int helpContext) {
    auto* box = named(new QSpinBox(page), name, helpContext);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    // The digit limit goes on the spin box's inner line edit found by findChild; if none is found,
    // only the range applies. For example, seHintPauseTime (0 to 900, 3 digits) takes at most
    // "900" as typed text.
    if (auto* edit = box->findChild<QLineEdit*>())
        edit->setMaxLength(digits);
    // Input methods are off, so digits are typed directly.
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    return box;
}

QLineEdit* edit(QWidget* page, const char* name, int helpContext) {
    return named(new QLineEdit(page), name, helpContext);
}

// The font is chosen by family name only; the export page's mark edits use it.
QFont gothic() {
    return QFont(QStringLiteral("ＭＳ ゴシック"));
}

} // namespace

// Returns one of four fixed lists by the enumerator's integer value, so the array's order must
// follow FormatList's. The first two hold date formats and the last two time formats. The lists
// are built on the first call and returned by reference; makeDateTimePage fills its combos from
// DateJp and TimeJp.
const QStringList& TOptionDialog::formatList(FormatList list) {
    static const QStringList lists[] = {
        {"yyyy/m/d", "yyyy/mm/dd", "m/d/yyyy", "mm/dd/yyyy", "yyyy/m/d (ddd)", "yyyy/mm/dd (ddd)",
         "m/d/yyyy (ddd)", "mm/dd/yyyy (ddd)", "yyyy'年'mmmmd'日'", "yyyy'年'mmmmd'日'(ddd)",
         "yyyy'年'mmmmd'日'dddd", "ggge'年'mmmmd'日'", "ggge'年'mmmmd'日'(ddd)",
         "ggge'年'mmmmd'日'dddd"},
        {"yyyy/m/d", "yyyy/mm/dd", "m/d/yyyy", "mm/dd/yyyy", "yyyy/m/d (ddd)", "yyyy/mm/dd (ddd)",
         "m/d/yyyy (ddd)", "mm/dd/yyyy (ddd)", "mmm. d, yyyy", "mmmm d, yyyy", "ddd, mmm. d, yyyy",
         "dddd, mmmm d, yyyy"},
        {"h:m", "h:mm", "hh:mm", "ampm h:m", "ampm h:mm", "ampm hh:mm", "h:m:s", "hh:mm:ss"},
        {"h:m", "h:mm", "hh:mm", "h:m ampm", "h:mm ampm", "hh:mm ampm", "h:m:s", "hh:mm:ss"},
    };
    return lists[static_cast<int>(list)];
}

// The hint spin box, the hot key edit and its label start disabled and Label37 hidden;
// loadSettings's rule calls later set them from the loaded boxes.
QWidget* TOptionDialog::makeGeneralPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    cbShowHint = check(page, "cbShowHint", "ヒントを表示する(&I)", 76);
    column->addWidget(cbShowHint);
    auto* hintRow = new QHBoxLayout;
    // Accepts 0 to 900 ms in steps of 100, with three typed digits.
    seHintPauseTime = spin(page, "seHintPauseTime", 0, 900, 100, 3, 77);
    seHintPauseTime->setEnabled(false);
    Label4 = label(page, "Label4", "表示開始時間(&T)", seHintPauseTime);
    Label3 = label(page, "Label3", "ms");
    hintRow->addSpacing(20);
    hintRow->addWidget(Label4);
    hintRow->addWidget(seHintPauseTime);
    hintRow->addWidget(Label3);
    hintRow->addStretch(1);
    column->addLayout(hintRow);
    cbNoTreeIcon = check(page, "cbNoTreeIcon", "ツリーのアイコンを表示しない(&N)", 62);
    cbNoMenuIcon = check(page, "cbNoMenuIcon", "メニューのアイコンを表示しない(&M)", 88);
    cbNoTitle = check(page, "cbNoTitle", "メモペイン上部の「Title:」を表示しない(&L)", 223);
    cbNoConfDlg = check(page, "cbNoConfDlg", "できるだけ確認メッセージを出さない(&D)", 143);
    cbNoConfDlg->setToolTip(
        QStringLiteral("確認を省いたメッセージは「はい」と答えたものとして扱います"));
    cbControlIME = check(page, "cbControlIME", "常に IME（漢字変換）を起動する(&E)", 183);
    cbSaveData = check(page, "cbSaveData", "削除データをクリップボードに保存(&C)", 60);
    cbTaskTray = check(page, "cbTaskTray", "Quillboxを常駐する(&R)", 111);
    for (QCheckBox* box :
         {cbNoTreeIcon, cbNoMenuIcon, cbNoTitle, cbNoConfDlg, cbControlIME, cbSaveData, cbTaskTray})
        column->addWidget(box);
    auto* keyRow = new QHBoxLayout;
    TrayHotKey = named(new THotKeyEx(page), "TrayHotKey", 184);
    // A system-wide key needs two modifiers at least; nothing replaces a refused one.
    TrayHotKey->setInvalidKeys(THotKeyEx::Combinations(THotKeyEx::CombNone | THotKeyEx::CombShift |
                                                       THotKeyEx::CombCtrl | THotKeyEx::CombAlt));
    TrayHotKey->setModifiers(0);
    TrayHotKey->setEnabled(false);
    Label26 = label(page, "Label26", "ショートカットキー(&K)", TrayHotKey);
    Label26->setEnabled(false);
    keyRow->addSpacing(20);
    keyRow->addWidget(Label26);
    keyRow->addWidget(TrayHotKey);
    keyRow->addStretch(1);
    column->addLayout(keyRow);
    Label37 = label(
        page, "Label37",
        "※ショートカットキーを変更する場合は、常駐を一度\n   解除してから再度設定してください。");
    // Shown only by cbTaskTrayClick, when the program is resident and the loader is already
    // loaded.
    Label37->hide();
    column->addWidget(Label37);
    column->addStretch(1);
    return page;
}

// Builds a row holding a line edit and a "..." browse button, stores the edit through target and
// returns the row. Disabling the row disables both, which cbBackupFileClick relies on through
// BackupFolder->parentWidget().
QWidget* TOptionDialog::folderEdit(QLineEdit*& target, const char* name, int helpContext) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    target = edit(row, name, helpContext);
    target->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* browse = named(new QToolButton(row), (std::string(name) + "Browse").c_str(), helpContext);
    browse->setText(QStringLiteral("..."));
    layout->addWidget(target, 1);
    layout->addWidget(browse);
    // The lambda holds the edit pointer copied here and reads its text each time it runs.
    QLineEdit* box = target;
    connect(browse, &QToolButton::clicked, this, [this, box] {
        FileDialog::Request request;
        request.mode = FileDialog::Mode::Folder;
        request.caption = QStringLiteral("フォルダを選択してください．");
        request.folder = box->text();
        // The dialog opens on the edit's current text; a cancelled answer leaves the edit
        // unchanged.
        const FileDialog::Response answer = FileDialog::run(this, request);
        if (answer.accepted)
            box->setText(answer.path);
    });
    return row;
}

QWidget* TOptionDialog::makeFoldersPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    // folderEdit runs before label so DefaultFolder is already set when it becomes the label's
    // buddy; the other two folders keep the same order.
    QWidget* defaultRow = folderEdit(DefaultFolder, "DefaultFolder", 75);
    column->addWidget(
        label(page, "Label1", "デフォルトのデータファイル格納フォルダ(&F)", DefaultFolder));
    column->addWidget(defaultRow);
    cbBackupFile = check(page, "cbBackupFile", "バックアップファイルを作成(&B)", 61);
    column->addWidget(cbBackupFile);
    QWidget* backupRow = folderEdit(BackupFolder, "BackupFolder", 201);
    Label35 = label(page, "Label35", "バックアップフォルダ(&U)", BackupFolder);
    Label35->setEnabled(false);
    // Disabled with its label until cbBackupFileClick sees the backup box checked.
    backupRow->setEnabled(false);
    column->addWidget(Label35);
    column->addWidget(backupRow);
    QWidget* templateRow = folderEdit(TemplateFolder, "TemplateFolder", 202);
    column->addWidget(
        label(page, "Label36", "テンプレートファイル格納フォルダ(&P)", TemplateFolder));
    column->addWidget(templateRow);
    column->addStretch(1);
    return page;
}

QWidget* TOptionDialog::makeFontsPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* preview = new QHBoxLayout;
    SampleTree = named(new QTreeWidget(page), "SampleTree", 113);
    SampleTree->setHeaderHidden(true);
    SampleTree->setIndentation(19);
    SampleTree->setRootIsDecorated(false);
    SampleTree->setFocusPolicy(Qt::NoFocus);
    SampleTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // node adds an item under parent, or at top level when parent is null, with its kind's icon.
    // Because it returns the item, calls can nest, as the PaperFolder line does.
    const auto node = [this](QTreeWidgetItem* parent, const char* caption, int kind) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(SampleTree);
        item->setText(0, QString::fromUtf8(caption));
        item->setIcon(0, nodeKindIcon(kind));
        return item;
    };
    QTreeWidgetItem* top = node(nullptr, "Quillbox", nkDocument);
    node(top, "ツリー", nkMemo);
    node(top, "メモ２", nkMemo);
    node(top, "メモ３", nkMemo);
    node(node(nullptr, "PaperFolder", nkPaperFolder), "書きかけの...", nkMemo);
    SampleTree->expandAll();
    SampleTree->setCurrentItem(top);
    preview->addWidget(SampleTree, 1);
    auto* right = new QVBoxLayout;
    SampleTitle = named(new QLineEdit(page), "SampleTitle", 86);
    SampleTitle->setReadOnly(true);
    SampleTitle->setFocusPolicy(Qt::NoFocus);
    right->addWidget(SampleTitle);
    SampleMemo = named(new TExtMemo(page), "SampleMemo", 87);
    SampleMemo->setReadOnly(true);
    SampleMemo->setFocusPolicy(Qt::NoFocus);
    SampleMemo->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The preview's area: a strip-less text of 238 pixels and its overflow, so its caret-line
    // underline shows as the memo's does.
    SampleMemo->setLineSelect(false);
    SampleMemo->EditArea().Margin().setLeft(1);
    SampleMemo->EditArea().Margin().setTop(1);
    SampleMemo->EditArea().setWidth(238);
    SampleMemo->EditArea().setOverFlow(16);
    SampleMemo->EditArea().setEnabled(true);
    SampleMemo->setText(Cp932Codec::fromUtf8(
        "メモ\r\n0011223344|5566778899\r\n０１２３４|５６７８９\r\nabcdefghijklmnopqrstuvwxyz\r\n"
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nａｂｃｄｅｆｇｈｉｊｋｌｍ\r\nｎｏｐｑｒｓｔｕｖｗｘｙｚ\r\n"
        "ＡＢＣＤＥＦＧＨＩＪＫＬＭ\r\nＮＯＰＱＲＳＴＵＶＷＸＹＺ\r\nあいうえおかきくけこさしす\r\n"
        "せそたちつてとなにぬねのん"));
    right->addWidget(SampleMemo, 1);
    preview->addLayout(right, 2);
    column->addLayout(preview, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(label(page, "Label31", "フォントと文字の色："), 0, 0);
    TreeFontButton = button(page, "TreeFontButton", "ツリー(&T)...", 112);
    TitleFontButton = button(page, "TitleFontButton", "タイトル(&E)...", 81);
    MemoFontButton = button(page, "MemoFontButton", "メモ(&M)...", 82);
    grid->addWidget(TreeFontButton, 0, 1);
    grid->addWidget(TitleFontButton, 0, 2);
    grid->addWidget(MemoFontButton, 0, 3);
    grid->addWidget(label(page, "Label32", "背景の色："), 1, 0);
    TreeColorButton = button(page, "TreeColorButton", "ツリー(&B)...", 203);
    TitleColorButton = button(page, "TitleColorButton", "タイトル(&J)...", 204);
    MemoColorButton = button(page, "MemoColorButton", "メモ(&K)...", 205);
    grid->addWidget(TreeColorButton, 1, 1);
    grid->addWidget(TitleColorButton, 1, 2);
    grid->addWidget(MemoColorButton, 1, 3);
    column->addLayout(grid);

    auto* marks = new QGridLayout;
    cbShowReturn = check(page, "cbShowReturn", "改行を表示(&L)", 83);
    cbCRColor = colorCombo("cbCRColor", 84);
    Label2 = label(page, "Label2", "改行の色(&C)", cbCRColor);
    cbReverse = check(page, "cbReverse", "反転表示(&R)", 85);
    cbCaretMarker = check(page, "cbCaretMarker", "下線を表示(&D)", 129);
    cbLineColor = colorCombo("cbLineColor", 130);
    Label16 = label(page, "Label16", "下線の色(&O)", cbLineColor);
    // The mark controls start disabled; cbShowReturnClick and cbCaretMarkerClick enable them from
    // the loaded boxes.
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(cbCRColor),
                       static_cast<QWidget*>(cbReverse), static_cast<QWidget*>(Label16),
                       static_cast<QWidget*>(cbLineColor)})
        w->setEnabled(false);
    marks->addWidget(cbShowReturn, 0, 0);
    marks->addWidget(Label2, 0, 1);
    marks->addWidget(cbCRColor, 0, 2);
    marks->addWidget(cbReverse, 0, 3);
    marks->addWidget(cbCaretMarker, 1, 0);
    marks->addWidget(Label16, 1, 1);
    marks->addWidget(cbLineColor, 1, 2);
    column->addLayout(marks);
    return page;
}

QWidget* TOptionDialog::makeTreePanePage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    cbSaveTreeState = check(page, "cbSaveTreeState", "ツリーの開閉状態を保存・再現する(&S)", 161);
    cbSaveCurrentNode = check(page, "cbSaveCurrentNode", "注目メモの位置を保存・再現する(&M)", 162);
    cbSaveBookmark = check(page, "cbSaveBookmark", "ブックマークを保存・再現する(&B)", 163);
    cbExpandAll = check(page, "cbExpandAll", "オープン時にすべてのツリーを展開する(&O)", 78);
    cbNoChipHint = check(page, "cbNoChipHint", "長いタイトルでもチップヒントを表示しない(&N)", 164);
    cbSkipClosedTree =
        check(page, "cbSkipClosedTree", "上下移動時、閉じているツリーは跨いで通る(&U)", 165);
    cbRowSelect = check(page, "cbRowSelect", "ツリーを行選択モードで表示する(&R)", 166);
    cbNoButtons = check(page, "cbNoButtons", "ツリーの [+][-] ボタンを表示しない(&T)", 167);
    cbHotTrack = check(page, "cbHotTrack", "HotTrackを有効にする(&K)", 48);
    for (QCheckBox* box : {cbSaveTreeState, cbSaveCurrentNode, cbSaveBookmark, cbExpandAll,
                           cbNoChipHint, cbSkipClosedTree, cbRowSelect, cbNoButtons, cbHotTrack})
        column->addWidget(box);
    column->addStretch(1);
    return page;
}

QWidget* TOptionDialog::makeMemoPanePage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    cbAutoIndent = check(page, "cbAutoIndent", "オートインデント(&I)", 39);
    cbBSUnindent = check(page, "cbBSUnindent", "バックスペースアンインデント(&U)", 110);
    column->addWidget(cbAutoIndent);
    column->addWidget(cbBSUnindent);
    auto* row = new QHBoxLayout;
    // Accepts tab widths 2 to 8 in steps of 2 with one typed digit; from 2, the arrows step
    // through 2, 4, 6 and 8.
    seIndentSize = spin(page, "seIndentSize", 2, 8, 2, 1, 79);
    row->addWidget(label(page, "Label5", "メモのタブ幅(&S)", seIndentSize));
    row->addWidget(seIndentSize);
    row->addStretch(1);
    column->addLayout(row);
    cbControlTab = check(page, "cbControlTab", "タブ文字の入力に[Ctrl]+[Tab]キーを使う(&T)", 224);
    column->addWidget(cbControlTab);
    column->addStretch(1);
    return page;
}

QWidget* TOptionDialog::makeDefaultTitlesPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    TitleCheckList = named(new TRetCheckListBox(page), "TitleCheckList", 144);
    TitleCheckList->setReturnNext(false);
    TitleCheckList->setAttribute(Qt::WA_InputMethodEnabled, false);
    TitleCheckList->addCheckItem(QStringLiteral("Category,Memo,Result"));
    grid->addWidget(label(page, "Label21",
                          "デフォルトのタイトル(&F) ※チェックを付けた項目が使用されます",
                          TitleCheckList),
                    0, 0, 1, 2);
    grid->addWidget(TitleCheckList, 1, 0, 4, 1);
    AddButton = button(page, "AddButton", "追加(&D)...", 145);
    EditButton = button(page, "EditButton", "編集(&E)...", 146);
    DeleteButton = button(page, "DeleteButton", "削除(&L)", 147);
    // Edit and Delete start disabled, unlike Add.
    EditButton->setEnabled(false);
    DeleteButton->setEnabled(false);
    grid->addWidget(AddButton, 1, 1);
    grid->addWidget(EditButton, 2, 1);
    grid->addWidget(DeleteButton, 3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* TOptionDialog::makeDateTimePage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    // group builds one group box from a nine-entry name table: [0] box, [1] sample label, [2] and
    // [3] radio names, [4] and [5] their captions, [6] combo, and [7] and [8] the label's name and
    // caption. helps gives the help numbers of the two radios and the combo, in that order.
    // Results go out through the reference parameters.
    const auto group = [page, column](const char* title, int help, QLabel*& sample,
                                      QRadioButton*& jp, QRadioButton*& en, QComboBox*& formats,
                                      const char* const* names, const int* helps) {
        auto* box = named(new QGroupBox(QString::fromUtf8(title), page), names[0], help);
        auto* grid = new QGridLayout(box);
        sample = named(new QLabel(box), names[1], 0);
        // A long format of the user's own is cut at the dialog's edge, not widening it.
        sample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QFont bold(QStringLiteral("ＭＳ Ｐゴシック"));
        bold.setBold(true);
        sample->setFont(bold);
        jp = radio(box, names[2], names[4], helps[0]);
        en = radio(box, names[3], names[5], helps[1]);
        // The Japanese radio starts checked, matching the Japanese lists the combos are filled
        // with below.
        jp->setChecked(true);
        formats = named(new QComboBox(box), names[6], helps[2]);
        // The combo is sized to about 20 characters rather than to its longest format.
        formats->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        formats->setMinimumContentsLength(20);
        grid->addWidget(sample, 0, 0, 1, 3);
        grid->addWidget(jp, 1, 0);
        grid->addWidget(en, 1, 1);
        grid->addWidget(label(box, names[7], names[8], formats), 2, 0);
        grid->addWidget(formats, 2, 1, 1, 2);
        column->addWidget(box);
    };
    const char* dateNames[] = {"GroupBox1", "SampleDate",   "rbDateJp", "rbDateEn", "日本語(&J)",
                               "英語(&E)",  "cbDateFormat", "Label7",   "形式(&D)"};
    const int dateHelps[] = {89, 90, 91};
    group(" 日付の挿入書式 ", 88, SampleDate, rbDateJp, rbDateEn, cbDateFormat, dateNames,
          dateHelps);
    const char* timeNames[] = {"GroupBox2", "SampleTime",   "rbTimeJp", "rbTimeEn", "日本語(&P)",
                               "英語(&N)",  "cbTimeFormat", "Label8",   "形式(&T)"};
    // The time group reuses the date group's radio help numbers.
    const int timeHelps[] = {89, 90, 93};
    group(" 時刻の挿入書式 ", 92, SampleTime, rbTimeJp, rbTimeEn, cbTimeFormat, timeNames,
          timeHelps);
    cbDateFormat->addItems(formatList(FormatList::DateJp));
    cbTimeFormat->addItems(formatList(FormatList::TimeJp));
    column->addStretch(1);
    return page;
}

QWidget* TOptionDialog::makePhrasePage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    HelperStringList = named(new TRetListBox(page), "HelperStringList", 172);
    HelperStringList->setReturnNext(false);
    HelperStringList->setAttribute(Qt::WA_InputMethodEnabled, false);
    grid->addWidget(label(page, "Label22", "文字列リスト(&F)", HelperStringList), 0, 0);
    cbSortList = check(page, "cbSortList", "ABC順(&S)", 171);
    grid->addWidget(cbSortList, 0, 1);
    grid->addWidget(HelperStringList, 1, 0, 6, 1);
    sbDataUp = button(page, "sbDataUp", "", 173);
    sbDataUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    sbDataDn = button(page, "sbDataDn", "", 174);
    sbDataDn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    AddButton2 = button(page, "AddButton2", "追加(&D)", 175);
    EditButton2 = button(page, "EditButton2", "編集(&E)", 176);
    DeleteButton2 = button(page, "DeleteButton2", "削除(&L)", 177);
    // The buttons fill rows 1 to 5 of column 1 beside the list, which spans rows 1 to 6; row 6
    // stretches, and the string edit row goes in row 7.
    int row = 1;
    for (QPushButton* b : {sbDataUp, sbDataDn, AddButton2, EditButton2, DeleteButton2})
        grid->addWidget(b, row++, 1);
    // Only Add starts enabled; the string edit and its label start disabled too.
    for (QPushButton* b : {sbDataUp, sbDataDn, EditButton2, DeleteButton2})
        b->setEnabled(false);
    HelperString = edit(page, "HelperString", 178);
    Label23 = label(page, "Label23", "文字列(&T)", HelperString);
    Label23->setEnabled(false);
    HelperString->setEnabled(false);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(Label23);
    editRow->addWidget(HelperString, 1);
    grid->addLayout(editRow, 7, 0, 1, 2);
    grid->setRowStretch(6, 1);
    return page;
}

QWidget* TOptionDialog::makeExportPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    GroupBox3 =
        named(new QGroupBox(QStringLiteral(" タイトルに付ける記号・番号 "), page), "GroupBox3", 0);
    auto* grid = new QGridLayout(GroupBox3);
    // markEdit makes a disabled mark edit in the fixed font, with a length limit and input methods
    // on or off. SepChar takes at most 3 characters with input methods off; the level and icon
    // marks take 10 with them on.
    const auto markEdit = [this](const char* name, int maxChars, int help, bool imeOpen) {
        QLineEdit* e = edit(GroupBox3, name, help);
        e->setFont(gothic());
        e->setMaxLength(maxChars);
        e->setAttribute(Qt::WA_InputMethodEnabled, imeOpen);
        e->setEnabled(false);
        return e;
    };
    rbOutlineNumbers =
        radio(GroupBox3, "rbOutlineNumbers", "ツリーの先頭からアウトライン番号を振る(&O)", 148);
    rbOutlineNumbers->setAutoExclusive(true);
    SepChar = markEdit("SepChar", 3, 149, false);
    Label15 = label(GroupBox3, "Label15", "区切文字(&G)", SepChar);
    grid->addWidget(rbOutlineNumbers, 0, 0, 1, 4);
    grid->addWidget(Label15, 1, 1);
    grid->addWidget(SepChar, 1, 2);
    rbNodeLevels =
        radio(GroupBox3, "rbNodeLevels", "ツリーの階層レベルによって記号を付ける(&V)", 207);
    cbNodeLevel = named(new QComboBox(GroupBox3), "cbNodeLevel", 208);
    // There are nine levels, one for each LevelMark entry that loadSettings reads into
    // FLevelMarks.
    for (int level = 1; level <= 9; ++level)
        cbNodeLevel->addItem(QStringLiteral("Level #%1").arg(level));
    cbNodeLevel->setEnabled(false);
    Label29 = label(GroupBox3, "Label29", "階層レベル(&S)", cbNodeLevel);
    mkNodeLevel = markEdit("mkNodeLevel", 10, 209, true);
    Label30 = label(GroupBox3, "Label30", "レベルの記号(&J)", mkNodeLevel);
    grid->addWidget(rbNodeLevels, 2, 0, 1, 4);
    grid->addWidget(Label29, 3, 1);
    grid->addWidget(cbNodeLevel, 3, 2);
    grid->addWidget(Label30, 3, 3);
    grid->addWidget(mkNodeLevel, 3, 4);
    rbIconMarks = radio(GroupBox3, "rbIconMarks", "ツリーのアイコンによって記号を付ける(&I)", 210);
    grid->addWidget(rbIconMarks, 4, 0, 1, 4);
    auto* icons = new QHBoxLayout;
    // iconMark adds the node-kind icon, a label and a mark edit to the icon row, and returns the
    // label and edit as a pair that std::tie unpacks into members.
    const auto iconMark = [this, icons, &markEdit](const char* labelName, int kind,
                                                   const char* editName, int help) {
        auto* picture = new QLabel(GroupBox3);
        picture->setPixmap(nodeKindIcon(kind).pixmap(16, 16));
        QLineEdit* e = markEdit(editName, 10, help, true);
        QLabel* l = label(GroupBox3, labelName, "(&C)", e);
        icons->addWidget(picture);
        icons->addWidget(l);
        icons->addWidget(e);
        return std::pair{l, e};
    };
    std::tie(Label17, mkCategory) = iconMark("Label17", nkCategory, "mkCategory", 100);
    std::tie(Label18, mkMemo) = iconMark("Label18", nkMemo, "mkMemo", 101);
    std::tie(Label19, mkResult) = iconMark("Label19", nkResult, "mkResult", 102);
    // All three labels are created with "(&C)"; the memo and result ones get their own mnemonics
    // here.
    Label18->setText(QStringLiteral("(&M)"));
    Label19->setText(QStringLiteral("(&R)"));
    grid->addLayout(icons, 5, 1, 1, 4);
    // Every label in the group starts disabled; rbOutlineNumbersClick enables the ones for the
    // checked radio.
    for (QLabel* l : {Label15, Label29, Label30, Label17, Label18, Label19})
        l->setEnabled(false);
    column->addWidget(GroupBox3);
    cbMakeContents =
        check(page, "cbMakeContents", "ファイルの先頭にタイトル一覧(目次)を作成する(&N)", 153);
    cbEmptyLine = check(page, "cbEmptyLine", "タイトルの後に空行を入れて１行あける(&E)", 150);
    cbIgnorePaperFolder =
        check(page, "cbIgnorePaperFolder", "Paper Folderのメモを無視する(&P)", 151);
    cbNewPage = check(page, "cbNewPage", "データツリーごとに改ページコードを挿入する(&L)", 103);
    cbTextPreview =
        check(page, "cbTextPreview", "テキスト出力後にテキストエディターで表示(&T)", 128);
    for (QCheckBox* box :
         {cbMakeContents, cbEmptyLine, cbIgnorePaperFolder, cbNewPage, cbTextPreview})
        column->addWidget(box);
    column->addStretch(1);
    return page;
}

QWidget* TOptionDialog::makeToolsPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    // fileEdit puts the help number on both the file edit and its inner line edit, and limits its
    // browse dialog to executables.
    const auto fileEdit = [page](const char* name, int help) {
        FileNameEdit* e = named(new FileNameEdit(page), name, help);
        e->lineEdit()->setProperty("helpContext", help);
        e->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
        FileDialog::Request& request = e->dialogRequest();
        request.caption = QStringLiteral("実行ファイルを指定");
        request.filters = {QStringLiteral("Executable File (*)"), QStringLiteral("All files (*)")};
        request.executablesOnly = true;
        return e;
    };
    auto* editorBox =
        named(new QGroupBox(QStringLiteral(" テキストエディター "), page), "GroupBox4", 0);
    auto* grid = new QGridLayout(editorBox);
    TextEditor = fileEdit("TextEditor", 141);
    Parameter = edit(editorBox, "Parameter", 142);
    Parameter->setToolTip(QStringLiteral("%LN% はカーソル位置の行番号に置き換わります"));
    seWaitTime = spin(editorBox, "seWaitTime", 100, 5000, 100, 4, 179);
    cbBadEnv = check(editorBox, "cbBadEnv",
                     "外部エディターで編集を開始しても Quillboxにすぐ戻ってしまう(&B)", 180);
    // The labels take the inner line edit as buddy, so their mnemonic focuses the text field.
    grid->addWidget(label(editorBox, "Label14", "パス(&T)", TextEditor->lineEdit()), 0, 0);
    grid->addWidget(TextEditor, 0, 1, 1, 3);
    grid->addWidget(label(editorBox, "Label20", "オプション(&P)", Parameter), 1, 0);
    grid->addWidget(Parameter, 1, 1);
    grid->addWidget(label(editorBox, "Label25", "ウエイト(&W)", seWaitTime), 1, 2);
    grid->addWidget(seWaitTime, 1, 3);
    grid->addWidget(cbBadEnv, 2, 0, 1, 4);
    column->addWidget(editorBox);
    auto* printBox = named(new QGroupBox(QStringLiteral(" 外部印刷ツール "), page), "GroupBox5", 0);
    auto* printGrid = new QGridLayout(printBox);
    PrintTool = fileEdit("PrintTool", 211);
    PrintParam = edit(printBox, "PrintParam", 212);
    printGrid->addWidget(label(printBox, "Label33", "パス(&H)", PrintTool->lineEdit()), 0, 0);
    printGrid->addWidget(PrintTool, 0, 1);
    printGrid->addWidget(label(printBox, "Label24", "オプション(&N)", PrintParam), 1, 0);
    printGrid->addWidget(PrintParam, 1, 1);
    printGrid->addWidget(label(printBox, "Label34", "※「テキスト出力」ページの設定が適用されます"),
                         2, 0, 1, 2);
    column->addWidget(printBox);
    column->addStretch(1);
    return page;
}

QWidget* TOptionDialog::makeImeColorsPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    grid->addWidget(label(page, "Label12", "文字の色"), 0, 1);
    grid->addWidget(label(page, "Label13", "背景の色"), 0, 2);
    // Each entry drives one loop pass: a label, two colour combos and an underline box in the
    // grid, plus a marker and a sample word on the preview panel.
    struct RowNames {
        const char *label, *caption, *text, *back, *line, *lineCaption, *marker, *sample,
            *sampleText;
    };
    static constexpr RowNames rows[] = {
        {"Label6", "未変換注目文字列(&W)", "ccbWUText", "ccbWUBack", "cbWULine", "下線(&U)",
         "wuMarker", "EditWU", "いれたての"},
        {"Label9", "未変換文字列(&Y)", "ccbUTText", "ccbUTBack", "cbUTLine", "下線(&N)", "utMarker",
         "EditUT", "おちゃ"},
        {"Label10", "既変換注目文字列(&T)", "ccbWTText", "ccbWTBack", "cbWTLine", "下線(&D)",
         "wtMarker", "EditWT", "入れた手の"},
        {"Label11", "既変換文字列(&F)", "ccbTFText", "ccbTFBack", "cbTFLine", "下線(&R)",
         "tfMarker", "EditTF", "お茶"},
    };
    Panel6 = named(new QWidget(page), "Panel6", 0);
    Panel6->setAutoFillBackground(true);
    // Panel6 is disabled, so its samples can neither take focus nor be edited.
    Panel6->setEnabled(false);
    auto* samples = new QGridLayout(Panel6);
    QFont terminal(QStringLiteral("Terminal"));
    terminal.setPixelSize(19);
    QFont markerFont(QStringLiteral("Terminal"));
    markerFont.setPixelSize(8);
    for (int r = 0; r < 4; ++r) {
        const RowNames& n = rows[r];
        ImeRow& row = imeRows[r];
        row.text = colorCombo(n.text, 97);
        row.back = colorCombo(n.back, 98);
        // Backgrounds start white; the text combos keep colorCombo's own initial choice.
        setComboColor(row.back, 0xFFFFFF);
        row.line = check(page, n.line, n.lineCaption, 99);
        grid->addWidget(label(page, n.label, n.caption, row.text), r + 1, 0);
        grid->addWidget(row.text, r + 1, 1);
        grid->addWidget(row.back, r + 1, 2);
        grid->addWidget(row.line, r + 1, 3);
        row.marker = named(new QLabel(QStringLiteral("▼"), Panel6), n.marker, 0);
        row.marker->setFont(markerFont);
        QPalette red = row.marker->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        row.marker->setPalette(red);
        row.marker->hide();
        row.sample = named(new QLineEdit(QString::fromUtf8(n.sampleText), Panel6), n.sample, 0);
        row.sample->setFrame(false);
        row.sample->setFont(terminal);
        row.sample->setReadOnly(true);
        // Wide enough for its word, shown from its start.
        row.sample->setMinimumWidth(
            row.sample->fontMetrics().horizontalAdvance(row.sample->text()) + 8);
        row.sample->setCursorPosition(0);
        // For r = 0, 1, 2, 3, the samples land in columns 0, 1, 3 and 4, leaving column 2 for the
        // arrow Edit3 between the two pairs.
        const int at = r < 2 ? r : r + 1;
        samples->addWidget(row.marker, 0, at, Qt::AlignHCenter);
        samples->addWidget(row.sample, 1, at);
    }
    Edit3 = named(new QLineEdit(QStringLiteral("→"), Panel6), "Edit3", 0);
    Edit3->setFrame(false);
    QFont arrow = terminal;
    arrow.setBold(true);
    Edit3->setFont(arrow);
    Edit3->setReadOnly(true);
    samples->addWidget(Edit3, 1, 2);
    column->addLayout(grid);
    column->addWidget(Panel6);
    column->addStretch(1);
    return page;
}

QWidget* TOptionDialog::makeOthersPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    BitBtn1 = button(page, "BitBtn1", "デスクトップにショートカットを作成する ...", 104);
    BitBtn4 = button(page, "BitBtn4", "スタートアップに Quillboxを登録する ...", 117);
    BitBtn5 = button(page, "BitBtn5", "「送る」メニューに Quillboxを登録する ...", 118);
    BitBtn2 = button(page, "BitBtn2", "データファイルをアプリケーションに関連付ける ...", 105);
    BitBtn3 = button(page, "BitBtn3", "ファイルの編集履歴を削除する ...", 106);
    BitBtn6 = button(page, "BitBtn6", "検索・置換の履歴を削除する ...", 120);
    // Laid out top to bottom as BitBtn1, 4, 5, 2, 3, 6, which is not the order of their names.
    for (QPushButton* b : {BitBtn1, BitBtn4, BitBtn5, BitBtn2, BitBtn3, BitBtn6})
        column->addWidget(b);
    column->addStretch(1);
    return page;
}
