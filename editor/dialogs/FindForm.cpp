/*
 * Builds the modeless find dialog. It loads the search history from the editor settings when
 * created and writes it back each time it closes. Find is enabled only while there is text and
 * either titles or texts are chosen; searching only the shown page forces text-only. A find
 * records the text in the history, packs the option boxes into bits of the main window's find
 * request, and leaves the main window to run the search. FindForm1 is a QPointer, so it turns null
 * once WA_DeleteOnClose has destroyed the dialog.
 */
#include "FindForm.h"

#include "DialogParts.h"
#include "Help.h"
#include "IniFile.h"
#include "MainUnit1.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWhatsThis>

QPointer<TFindForm1> FindForm1;

namespace {

using DialogParts::hinted;
using DialogParts::makeHistoryBox;

} // namespace

TFindForm1::TFindForm1(TMainForm1& mainForm)
    // A dialog, not a tool window: Qt hands a tool window its parent's shortcuts, and the
    // main menu's access keys would then take Alt+letter from this dialog's own.
    : QDialog(&mainForm, Qt::Dialog | Qt::WindowStaysOnTopHint), m_main(mainForm) {
    setObjectName(QStringLiteral("FindForm1"));
    setWindowTitle(QStringLiteral("検索"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    auto* textRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("検索する文字列(&K)："), this);
    FindEdit = makeHistoryBox(this, "FindEdit", "検索する文字列を入力|検索する文字列を入力してください", 182);
    label->setBuddy(FindEdit);
    textRow->addWidget(label);
    textRow->addWidget(FindEdit, 1);
    left->addLayout(textRow);

    auto* checks = new QGridLayout;
    // This helper uses the two-argument hinted and sets the object name itself. The shared option
    // boxes come from makeOptionBoxes instead.
    const auto check = [this](const char* name, const char* caption, const char* hint, int help) {
        QCheckBox* box = hinted(new QCheckBox(QString::fromUtf8(caption), this), hint, help);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    const DialogParts::OptionBoxes options = DialogParts::makeOptionBoxes(this);
    cbMatchCase = options.matchCase;
    cbMatchByte = options.matchByte;
    cbIgnoreCRLF = options.ignoreCRLF;
    cbWholeWord = options.wholeWord;
    checks->addWidget(cbMatchCase, 0, 0);
    checks->addWidget(cbMatchByte, 0, 1);
    checks->addWidget(cbIgnoreCRLF, 1, 0);
    checks->addWidget(cbWholeWord, 1, 1);
    left->addLayout(checks);

    auto* groups = new QHBoxLayout;
    // An empty hint gives the group an empty tooltip and status text; only its help context is
    // set.
    auto* direction = hinted(new QGroupBox(QStringLiteral(" 検索方向 "), this), "", 228);
    auto* directionLayout = new QVBoxLayout(direction);
    const auto radio = [this](const char* name, const char* caption, const char* hint, int help) {
        QRadioButton* button = hinted(new QRadioButton(QString::fromUtf8(caption), this), hint, help);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    rbBackward = radio("rbBackward", "前へ(&B)",
                       "キャレット位置より前を検索（後方検索）|キャレット位置より前を検索します（後方検索）", 0);
    rbForeward = radio("rbForeward", "次へ(&N)",
                       "キャレット位置の次を検索（前方検索）|キャレット位置の次を検索します（前方検索）", 0);
    // The defaults are a forward search over all pages, in the memo texts only (cbBody is checked
    // below).
    rbForeward->setChecked(true);
    directionLayout->addWidget(rbBackward);
    directionLayout->addWidget(rbForeward);
    auto* target = hinted(new QGroupBox(QStringLiteral(" 検索対象 "), this), "", 47);
    auto* targetLayout = new QGridLayout(target);
    rbWholePage = radio("rbWholePage", "すべてのページ(&W)",
                        "すべてのページ（メモ）を対象に検索を実行（全文検索）|すべてのページ（メモ）を対象に検索を実行します（全文検索）",
                        229);
    rbCurrentPage = radio("rbCurrentPage", "表示ページのみ(&U)",
                          "現在のページ（メモ）を対象に検索を実行|現在のページ（メモ）を対象に検索を実行します", 229);
    rbWholePage->setChecked(true);
    cbTitle = check("cbTitle", "タイトル(&T)", "タイトルに含まれる文字列を検索|タイトルに含まれる文字列を検索します", 59);
    cbBody = check("cbBody", "メモのテキスト(&M)", "メモ本文のテキストを検索|メモ本文のテキストを検索します", 155);
    cbBody->setChecked(true);
    targetLayout->addWidget(rbWholePage, 0, 0);
    targetLayout->addWidget(rbCurrentPage, 1, 0);
    targetLayout->addWidget(cbTitle, 0, 1);
    targetLayout->addWidget(cbBody, 1, 1);
    groups->addWidget(direction);
    groups->addWidget(target, 1);
    left->addLayout(groups);

    auto* buttons = new QVBoxLayout;
    FindButton = hinted(new QPushButton(QStringLiteral("検索(&F)"), this),
                        "指定した文字列を指定した条件で検索|指定した文字列を指定した条件で検索します", 156);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    FindButton->setDefault(true);
    // Disabled until FindEditChange sees text. FormCreate runs after the editTextChanged
    // connection, so history loaded into the box can update this state.
    FindButton->setEnabled(false);
    CancelButton = hinted(new QPushButton(QStringLiteral("閉じる"), this), "検索ダイアログを閉じる|検索ダイアログを閉じます", 157);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(FindButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    // The caption's "?" stands for the help border icon.
    setWindowFlag(Qt::WindowContextHelpButtonHint);
    WinRoller1 = new TWinRoller(this);
    WinRoller1->SetEnabled(true);
    DialogParts::addRollKeys(this, [this] { RollUp1Click(); }, [this] { RollDn1Click(); });
    // The roller's help request enters What's This mode, the same as the caption's help button.
    connect(WinRoller1, &TWinRoller::helpRequested, this, [] { QWhatsThis::enterWhatsThisMode(); });
    connect(FindEdit, &QComboBox::editTextChanged, this, &TFindForm1::FindEditChange);
    connect(cbTitle, &QCheckBox::clicked, this, &TFindForm1::cbTitleClick);
    connect(cbBody, &QCheckBox::clicked, this, &TFindForm1::cbTitleClick);
    connect(rbWholePage, &QRadioButton::clicked, this, &TFindForm1::rbWholePageClick);
    // Unlike the clicked signals above, toggled also fires when code checks the button. The test
    // skips the toggle-off.
    connect(rbCurrentPage, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbCurrentPageClick();
    });
    connect(FindButton, &QPushButton::clicked, this, &TFindForm1::FindButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TFindForm1::CancelButtonClick);
    resize(480, 157);
    Help::attachPopups(this);
    Help::addHelpMenus(this);
    Help::addHelpKey(this);
    // Run last, so the history is loaded into a box whose change handler is already connected.
    FormCreate();
}

TFindForm1::~TFindForm1() = default;

void TFindForm1::FormCreate() {
    FindEdit->addItems(SearchHistory::read(IniFile(ProgramPaths::editorSettingsPath()), "FindHistory"));
}

void TFindForm1::FindEditChange() { cbTitleClick(); }

void TFindForm1::cbTitleClick() {
    // Without titles or texts to search a find could only ask the wrap question forever.
    FindButton->setEnabled(!FindEdit->currentText().isEmpty() && (cbTitle->isChecked() || cbBody->isChecked()));
}

// Titles become searchable again but are not checked again; the user chooses.
void TFindForm1::rbWholePageClick() { cbTitle->setEnabled(true); }

void TFindForm1::rbCurrentPageClick() {
    // A single page has no titles to search, so only texts are searched. The button's state then
    // depends on the text alone.
    cbTitle->setChecked(false);
    cbTitle->setEnabled(false);
    cbBody->setChecked(true);
    cbTitleClick();
}

void TFindForm1::FindButtonClick() {
    // The method is public, so the guard applies the enable rule to callers other than the button
    // as well.
    if (!FindButton->isEnabled())
        return;
    const QString text = FindEdit->currentText();
    QStringList items;
    for (int i = 0; i < FindEdit->count(); ++i)
        items << FindEdit->itemText(i);
    // When rememberSearch returns 0 the box's list is rebuilt from the updated items. The signals
    // are blocked so that clearing the box does not run FindEditChange on an empty text and
    // disable Find.
    if (SearchHistory::rememberSearch(items, text) == 0) {
        const QSignalBlocker quiet(FindEdit);
        FindEdit->clear();
        FindEdit->addItems(items);
        FindEdit->setCurrentIndex(0);
    }
    // Rebuilding the list shows its first item, so the searched text is put back in the edit.
    FindEdit->setEditText(text);
    TMainForm1::FindRequest& request = m_main.findDialog1();
    request.FindText = text;
    // The request's current options are the starting point, so bits other than the eight set here
    // keep their values.
    uint16_t options = request.Options;
    // Each call sets or clears one bit: set(bit, true) ORs it in, set(bit, false) masks it out.
    const auto set = [&options](uint16_t bit, bool on) { options = on ? (options | bit) : (options & ~bit); };
    set(TMainForm1::foMatchCase, cbMatchCase->isChecked());
    set(TMainForm1::foIgnoreWidth, cbMatchByte->isChecked());
    set(TMainForm1::foIgnoreCRLF, cbIgnoreCRLF->isChecked());
    set(TMainForm1::foWholeWord, cbWholeWord->isChecked());
    set(TMainForm1::foForward, rbForeward->isChecked());
    set(TMainForm1::foWholePage, !rbCurrentPage->isChecked());
    set(TMainForm1::foTitle, cbTitle->isChecked());
    set(TMainForm1::foBody, cbBody->isChecked());
    request.Options = options;
    // The search runs in the main window with the request just filled; this dialog stays open.
    m_main.FindDialog1Find(TMainForm1::FindSender::FindButton);
}

void TFindForm1::CancelButtonClick() { close(); }

void TFindForm1::closeEvent(QCloseEvent* event) {
    // The history is saved before the base handling, whether the dialog closes by its button or
    // its title bar.
    FormClose();
    QDialog::closeEvent(event);
}

void TFindForm1::FormClose() {
    QStringList items;
    for (int i = 0; i < FindEdit->count(); ++i)
        items << FindEdit->itemText(i);
    IniFile ini(ProgramPaths::editorSettingsPath());
    SearchHistory::write(ini, "FindHistory", items);
    // Hands the focus back to the main window the dialog floated over.
    m_main.activateWindow();
}

void TFindForm1::RollUp1Click() { WinRoller1->SetRoller(true); }
void TFindForm1::RollDn1Click() { WinRoller1->SetRoller(false); }
