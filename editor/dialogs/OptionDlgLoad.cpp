/*
 * Fills the options dialog from the editor's settings file and ties its controls together.
 * loadSettings reads each value through SettingsSchema with the options reader, decoding text from
 * CP932, while the signals of every child object are blocked. It then runs each enable/disable
 * rule once on the loaded values and turns Apply off. The rule slots grey out dependent controls
 * and, for the marks, update the sample memo. connectRules wires them, and the settings that reach
 * the window through Apply, to the controls' change signals.
 */
#include "OptionDlg.h"

#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "FileNameEdit.h"
#include "HotKeyEx.h"
#include "IniFile.h"
#include "InstanceLock.h"
#include "KeyCodes.h"
#include "MainUnit1.h"
#include "ProgramPaths.h"
#include "SettingsSchema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <string_view>

namespace {

using SettingsSchema::Reader;
// Section names passed to every read below.
constexpr std::string_view Main = "Quillbox";
constexpr std::string_view Tree = "TreePane";
constexpr std::string_view Memo = "MemoPane";

// Reads a text setting with the options reader and the shared context, then decodes the stored
// CP932 bytes into a QString; every string field of the dialog is loaded through it.
QString text(const IniFile& ini, std::string_view section, std::string_view key,
             const SettingsSchema::Context& context) {
    return Cp932Codec::decode(
        SettingsSchema::readText(ini, section, key, Reader::Options, context));
}

} // namespace

void TOptionDialog::loadSettings() {
    FAppDir = ProgramPaths::programFolder();
    const IniFile ini(ProgramPaths::editorSettingsPath());
    FIniFile = ini.snapshot(); // what OK, Apply and the history buttons write against
    SettingsSchema::Context context;
    // Absent folders show what the window itself uses for them.
    context.userFolder = Cp932Codec::encode(ProgramPaths::userFolder());
    // The context goes to every text and number read below, so the window's current tab width is
    // available to the TabSize read.
    context.memoTabWidth = m_main.memoPane()->tabWidth();
    // Loaded quietly: each rule below runs once afterwards, on the loaded values.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    // findChildren is recursive, so every widget on every page gets a blocker, down to the spin
    // boxes' inner edits. Without them, the setChecked and setValue calls below would fire the
    // connected rules and enableApply mid-load.
    for (QObject* o : findChildren<QObject*>())
        quiet.push_back(std::make_unique<QSignalBlocker>(o));

    // check sets a box from a boolean key; unlike the text and number reads, it takes no context.
    const auto check = [&ini](QCheckBox* box, std::string_view section, std::string_view key) {
        box->setChecked(SettingsSchema::readBoolean(ini, section, key, Reader::Options));
    };
    const auto number = [&](std::string_view section, std::string_view key) {
        return SettingsSchema::readInteger(ini, section, key, Reader::Options, context);
    };
    DefaultFolder->setText(text(ini, Main, "DefaultFolder", context));
    check(cbBackupFile, Main, "BackupFile");
    // Re-encoded from what the edit now shows and placed in the context before BackupFolder and
    // TemplateFolder are read, so those two reads see the default folder as loaded.
    context.shownDefaultFolder = Cp932Codec::encode(DefaultFolder->text());
    BackupFolder->setText(text(ini, Main, "BackupFolder", context));
    TemplateFolder->setText(text(ini, Main, "TemplateFolder", context));

    TextEditor->setFileName(text(ini, Main, "TextEditor", context));
    Parameter->setText(text(ini, Main, "TextOption", context));
    seWaitTime->setValue(number(Main, "WaitTime"));
    check(cbBadEnv, Main, "TextBadEnv");
    PrintTool->setFileName(text(ini, Main, "PrintTool", context));
    PrintParam->setText(text(ini, Main, "PrintOption", context));

    check(cbShowHint, Main, "ShowHint");
    seHintPauseTime->setValue(number(Main, "HintPauseTime"));
    seIndentSize->setValue(number(Memo, "TabSize"));
    check(cbAutoIndent, Main, "AutoIndent");
    check(cbBSUnindent, Main, "BSUnindent");
    check(cbExpandAll, Main, "ExpandAll");
    check(cbSaveData, Main, "SaveData");
    check(cbNoTreeIcon, Main, "NoTreeIcons");
    check(cbNoMenuIcon, Main, "NoMenuIcons");
    check(cbNoTitle, Main, "NoTitle");
    check(cbTaskTray, Main, "InTaskTray");
    // FHotKey keeps the stored number as read; the editor only gets what KeyCodes::hotKeyOf makes
    // of it.
    FHotKey = number(Main, "HotKey");
    // A stored key with fewer than two modifiers would be grabbed from every program, and
    // a value that is no key at all is none: OK writes 0 for either.
    TrayHotKey->setHotKey(KeyCodes::hotKeyOf(FHotKey));
    check(cbNoConfDlg, Main, "NoConfirm");
    check(cbControlIME, Main, "ControlIME");
    check(cbSortList, Main, "HelpListSorted");
    // A loader that was killed leaves "Loaded" set; its lock went with it.
    FLoaderLoaded = SettingsSchema::readBoolean(ini, Main, "Loaded", Reader::Options) &&
                    InstanceLock::isHeld(InstanceLock::loaderLockPath());
    loadListPages(ini);

    check(cbSaveTreeState, Tree, "SaveTreeState");
    check(cbSaveCurrentNode, Tree, "SaveCurrentNode");
    check(cbSaveBookmark, Tree, "SaveBookmark");
    check(cbNoChipHint, Tree, "NoChipHint");
    check(cbSkipClosedTree, Tree, "SkipClosedTree");
    check(cbRowSelect, Tree, "RowSelect");
    check(cbNoButtons, Tree, "NoButtons");
    check(cbHotTrack, Tree, "HotTrack");
    loadPreviews(ini);

    check(cbControlTab, Memo, "TabControl");
    check(cbShowReturn, Memo, "ShowReturn");
    setComboColor(cbCRColor, SettingsSchema::readColor(ini, Memo, "CRLFColor", Reader::Options));
    check(cbReverse, Memo, "ReverseMarks");
    check(cbCaretMarker, Memo, "ShowCaretLine");
    setComboColor(cbLineColor, SettingsSchema::readColor(ini, Memo, "LineColor", Reader::Options));
    loadFormats(ini);

    rbOutlineNumbers->setChecked(
        SettingsSchema::readBoolean(ini, Memo, "SetOutlineNumber", Reader::Options));
    SepChar->setText(text(ini, Memo, "SeparateChar", context));
    rbNodeLevels->setChecked(
        SettingsSchema::readBoolean(ini, Memo, "SetLevelMark", Reader::Options));
    // Cleared first so a reload does not append to earlier marks; exactly nine entries follow,
    // LevelMark1 to LevelMark9, one for each level cbNodeLevel offers.
    FLevelMarks.clear();
    for (int level = 1; level <= 9; ++level)
        FLevelMarks << text(ini, Memo, "LevelMark" + std::to_string(level), context);
    // The edit starts on level 1's mark; front() always has an entry, since the loop adds nine.
    mkNodeLevel->setText(FLevelMarks.front());
    rbIconMarks->setChecked(SettingsSchema::readBoolean(ini, Memo, "SetIconMark", Reader::Options));
    mkCategory->setText(text(ini, Memo, "CategoryMark", context));
    mkMemo->setText(text(ini, Memo, "MemoMark", context));
    mkResult->setText(text(ini, Memo, "ResultMark", context));
    check(cbMakeContents, Memo, "MakeContents");
    check(cbEmptyLine, Memo, "SetEmptyLine");
    check(cbIgnorePaperFolder, Memo, "IgnorePFolder");
    check(cbNewPage, Memo, "ForceNewPage");
    check(cbTextPreview, Memo, "PreviewText");
    // Destroying the blockers restores every child's signals, so the rule calls below and any
    // later user change emit again.
    quiet.clear();

    // The loader must lie beside this program, wherever the settings live.
    cbTaskTray->setEnabled(
        QFileInfo::exists(QDir(ProgramPaths::executableFolder()).filePath("qxLoader")));
    // When the loader is missing, the box stays disabled and cbTaskTrayClick is skipped, so the
    // hot key edit is disabled directly; the box still keeps its loaded check state.
    if (cbTaskTray->isEnabled()) {
        cbTaskTrayClick();
    } else {
        TrayHotKey->setEnabled(false);
    }
    // Each rule runs once now that signals are live. cbSaveTreeStateClick may uncheck cbExpandAll,
    // whose toggled signal reaches enableApply, and several rules call enableApply themselves.
    cbShowHintClick();
    cbBackupFileClick();
    cbSaveTreeStateClick();
    cbShowReturnClick();
    cbCaretMarkerClick();
    rbOutlineNumbersClick();
    runLoadedPreviews();
    // This comes last, so whatever the rules above turned on, the dialog opens with nothing to
    // apply.
    ApplyButton->setEnabled(false);
}

void TOptionDialog::enableApply() {
    ApplyButton->setEnabled(true);
}

// Greys the pause-time label, spin box and unit label together with the hint box, then turns Apply
// on.
void TOptionDialog::cbShowHintClick() {
    for (QWidget* w : {static_cast<QWidget*>(Label4), static_cast<QWidget*>(seHintPauseTime),
                       static_cast<QWidget*>(Label3)})
        w->setEnabled(cbShowHint->isChecked());
    enableApply();
}

// The hot key edit is usable only while resident and no running loader holds the lock; in that
// other resident case Label37 shows instead. For example, resident with FLoaderLoaded true
// disables the edit and shows the note. This rule does not touch Apply.
void TOptionDialog::cbTaskTrayClick() {
    const bool resident = cbTaskTray->isChecked();
    Label26->setEnabled(resident);
    TrayHotKey->setEnabled(resident && !FLoaderLoaded);
    Label37->setVisible(resident && FLoaderLoaded);
}

// BackupFolder's parent is the row folderEdit built, so this also enables or disables its browse
// button.
void TOptionDialog::cbBackupFileClick() {
    Label35->setEnabled(cbBackupFile->isChecked());
    BackupFolder->parentWidget()->setEnabled(cbBackupFile->isChecked());
}

// Saving the tree state excludes expanding all on open. While cbSaveTreeState is checked,
// cbExpandAll is unchecked and locked; unchecking it re-enables cbExpandAll but leaves it
// unchecked.
void TOptionDialog::cbSaveTreeStateClick() {
    if (cbSaveTreeState->isChecked())
        cbExpandAll->setChecked(false);
    cbExpandAll->setEnabled(!cbSaveTreeState->isChecked());
}

void TOptionDialog::cbShowReturnClick() {
    const bool shown = cbShowReturn->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(cbCRColor),
                       static_cast<QWidget*>(cbReverse)})
        w->setEnabled(shown);
    // The sample memo shows both the line-break and end-of-text marks with the box, and its
    // viewport is repainted so the change appears at once.
    TEditMarks& marks = SampleMemo->EditMarks();
    marks.CrLf.Enabled = marks.Eot.Enabled = shown;
    SampleMemo->viewport()->update();
    enableApply();
}

void TOptionDialog::cbCaretMarkerClick() {
    const bool shown = cbCaretMarker->isChecked();
    Label16->setEnabled(shown);
    cbLineColor->setEnabled(shown);
    // The caret-line underline in the sample follows the box the same way.
    SampleMemo->CaretMarker().Enabled = shown;
    SampleMemo->viewport()->update();
    enableApply();
}

// Connected to all three radios, which share one exclusive group, so a click runs it twice: once
// for the button turned off and once for the one turned on. Each run reads all three states, so
// both runs end alike.
void TOptionDialog::rbOutlineNumbersClick() {
    const bool numbers = rbOutlineNumbers->isChecked();
    const bool levels = rbNodeLevels->isChecked();
    const bool icons = rbIconMarks->isChecked();
    Label15->setEnabled(numbers);
    SepChar->setEnabled(numbers);
    for (QWidget* w : {static_cast<QWidget*>(Label29), static_cast<QWidget*>(cbNodeLevel),
                       static_cast<QWidget*>(Label30), static_cast<QWidget*>(mkNodeLevel)})
        w->setEnabled(levels);
    for (QWidget* w : {Label17, Label18, Label19})
        w->setEnabled(icons);
    for (QWidget* w : {mkCategory, mkMemo, mkResult})
        w->setEnabled(icons);
}

void TOptionDialog::connectRules() {
    connect(cbShowHint, &QCheckBox::toggled, this, &TOptionDialog::cbShowHintClick);
    connect(cbTaskTray, &QCheckBox::toggled, this, &TOptionDialog::cbTaskTrayClick);
    connect(cbBackupFile, &QCheckBox::toggled, this, &TOptionDialog::cbBackupFileClick);
    connect(cbSaveTreeState, &QCheckBox::toggled, this, &TOptionDialog::cbSaveTreeStateClick);
    connect(cbShowReturn, &QCheckBox::toggled, this, &TOptionDialog::cbShowReturnClick);
    connect(cbCaretMarker, &QCheckBox::toggled, this, &TOptionDialog::cbCaretMarkerClick);
    for (QRadioButton* b : {rbOutlineNumbers, rbNodeLevels, rbIconMarks})
        connect(b, &QRadioButton::toggled, this, &TOptionDialog::rbOutlineNumbersClick);
    // Of the plain settings, only these reach the window through Apply.
    for (QCheckBox* b : {cbNoTreeIcon, cbNoMenuIcon, cbNoTitle, cbExpandAll, cbReverse})
        connect(b, &QCheckBox::toggled, this, &TOptionDialog::enableApply);
    // The tab width and the two mark colours also turn Apply on when they change.
    connect(seIndentSize, &QSpinBox::valueChanged, this, &TOptionDialog::enableApply);
    for (QComboBox* b : {cbCRColor, cbLineColor})
        connect(b, &QComboBox::currentIndexChanged, this, &TOptionDialog::enableApply);
}
