/*
 * Turns the option dialog's controls into settings and pushes them to the main window. OK checks
 * that the paths can be stored and the folders exist, then copies the cached document FIniFile and
 * writes every option, the default titles and the custom colors into the copy. It saves the phrase
 * list to its own file, and writeBack merges only the changed keys into the settings file and
 * adopts the copy as the new cache. Only then are the main window's state, looks and loader
 * updated. Apply writes just the display subset, and the two history buttons erase sections from
 * both the cache and the file.
 */
#include "OptionDlg.h"

#include "Cp932Codec.h"
#include "DataFileAccess.h"
#include "DialogParts.h"
#include "ExtMemo.h"
#include "FileNameEdit.h"
#include "FindForm.h"
#include "HotKeyEx.h"
#include "HugePages.h"
#include "IniFile.h"
#include "LargeBuffer.h"
#include "MainUnit1.h"
#include "MessageBox.h"
#include "OutlineTreeView.h"
#include "ProgramPaths.h"
#include "RetCheckListBox.h"
#include "SeekDlg.h"
#include "SettingsSchema.h"
#include "WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <string>
#include <string_view>
#include <utility>

namespace {

using SettingsSchema::Reader;
// Section names in the settings file: general options, the tree pane, the title edit and the memo
// pane.
constexpr std::string_view Main = "Quillbox";
constexpr std::string_view Tree = "TreePane";
constexpr std::string_view Title = "TitleEdit";
constexpr std::string_view Memo = "MemoPane";
// Passed to changesBetween on every write back, together with the cached and the edited documents.
const std::vector<std::string_view> WholeSections = {"DefaultTitles", "CustomColors"};

// Every text value is written through this, because the settings file holds CP932.
// checkStorablePaths turns away any path the codec cannot hold before OK writes anything.
std::string bytes(const QString& text) {
    return Cp932Codec::encode(text);
}

// A key new to the file goes where it is written: OK and Apply write the looks in their own
// orders.
enum class LookOrder { BackFirst, BackLast };

// Writes one pane's back color, font name, size, color and style under the given section. Look
// must have those five fields. The order matters only for keys the section does not hold yet.
template <typename Look>
void writeLook(IniDocument& doc, std::string_view section, const Look& look, LookOrder order) {
    using namespace SettingsSchema;
    if (order == LookOrder::BackFirst)
        writeHexColor(doc, section, "BackColor", look.backColor);
    writeText(doc, section, "FontName", look.fontName);
    writeInteger(doc, section, "FontSize", look.fontSize);
    writeHexColor(doc, section, "FontColor", look.fontColor);
    writeInteger(doc, section, "FontStyle", look.fontStyle);
    if (order == LookOrder::BackLast)
        writeHexColor(doc, section, "BackColor", look.backColor);
}

// The history goes; what is typed stays.
void emptyHistory(QComboBox* box) {
    // Read before clear so that it can be put back afterwards.
    const QString typed = box->currentText();
    box->clear();
    box->setEditText(typed);
}

} // namespace

// Wires the buttons handled in this file. BitBtn3 erases the file history and BitBtn6 erases the
// find and replace history.
void TOptionDialog::connectSaving() {
    connect(OKButton, &QPushButton::clicked, this, &TOptionDialog::OKButtonClick);
    connect(ApplyButton, &QPushButton::clicked, this, &TOptionDialog::ApplyButtonClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TOptionDialog::SpeedButton3Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TOptionDialog::BitBtn6Click);
}

// Walks the three folder edits in order and stops at the first folder the user declines to create
// or leaves empty. In that case it shows the Folders page with that edit focused and returns
// false. A folder that mkpath fails to make is reported but does not stop the walk.
bool TOptionDialog::checkFolders() {
    const struct {
        QLineEdit* edit;
        const char* question;
    } folders[] = {
        {DefaultFolder,
         "ファイル格納フォルダに指定されたフォルダは存在しません。\r\nフォルダを作成しますか？"},
        {BackupFolder,
         "バックアップフォルダに指定されたフォルダは存在しません。\r\nフォルダを作成しますか？"},
        {TemplateFolder,
         "テンプレートフォルダに指定されたフォルダは存在しません。\r\nフォルダを作成しますか？"},
    };
    // Each refusal ends in this one place, so every failing path returns false with its edit in
    // view.
    const auto stayOn = [this](QLineEdit* edit) {
        setActivePage(Folders);
        edit->setFocus();
        return false;
    };
    for (const auto& folder : folders) {
        const QString path = folder.edit->text();
        // QDir("") is the working folder, which exists.
        if (!path.isEmpty() && QDir(path).exists())
            continue;
        if (MessageBox::show(this, QString::fromUtf8(folder.question), QStringLiteral("お知らせ"),
                             MessageBox::Icon::Information,
                             MessageBox::Buttons::YesNo) == MessageBox::Button::No)
            return stayOn(folder.edit);
        // An empty path gets here only after the user answered Yes. It is refused here instead of
        // being passed to mkpath.
        if (path.isEmpty()) {
            MessageBox::show(this, QStringLiteral("フォルダ名が指定されていません。"),
                             QStringLiteral("エラー"), MessageBox::Icon::Error);
            return stayOn(folder.edit);
        }
        // One that cannot be made is kept as typed: it may be a drive not mounted now.
        if (!QDir().mkpath(path))
            MessageBox::show(this, QStringLiteral("フォルダ %1 を作成できませんでした。").arg(path),
                             QStringLiteral("エラー"), MessageBox::Icon::Error);
    }
    // Also reached when a folder could not be made: the typed path is saved as it stands.
    return true;
}

// The settings file holds CP932: a path with a character it lacks would be stored as
// another path, and the next start would use that one.
bool TOptionDialog::checkStorablePaths() {
    // Each path carries the control to focus and the page that holds it, so the user lands on the
    // bad entry.
    const struct {
        QWidget* control;
        QString path;
        Page page;
    } paths[] = {
        {DefaultFolder, DefaultFolder->text(), Folders},
        {BackupFolder, BackupFolder->text(), Folders},
        {TemplateFolder, TemplateFolder->text(), Folders},
        {TextEditor, TextEditor->fileName(), ExternalTools},
        {PrintTool, PrintTool->fileName(), ExternalTools},
    };
    // Stops at the first path the codec cannot hold, in table order, so a bad folder is shown
    // before a bad tool.
    for (const auto& entry : paths) {
        if (Cp932Codec::holds(entry.path))
            continue;
        MessageBox::show(this,
                         QStringLiteral("%1 には設定ファイルに保存できない文字が含まれています。")
                             .arg(entry.path),
                         QStringLiteral("エラー"), MessageBox::Icon::Error);
        setActivePage(entry.page);
        entry.control->setFocus();
        return false;
    }
    return true;
}

// Writes the full set of options, and only OK calls it; Apply writes the subset in
// writeDisplayOptions. Texts go through bytes, while checks, spin values and the hot key are
// written as booleans and integers.
void TOptionDialog::writeOptions(IniDocument& doc) const {
    using namespace SettingsSchema;
    writeText(doc, Main, "DefaultFolder", bytes(DefaultFolder->text()));
    writeText(doc, Main, "BackupFolder", bytes(BackupFolder->text()));
    writeText(doc, Main, "TemplateFolder", bytes(TemplateFolder->text()));
    writeText(doc, Main, "TextEditor", bytes(TextEditor->fileName()));
    writeText(doc, Main, "TextOption", bytes(Parameter->text()));
    writeInteger(doc, Main, "WaitTime", seWaitTime->value());
    writeBoolean(doc, Main, "TextBadEnv", cbBadEnv->isChecked());
    // With no print tool named, PrintTool and PrintOption keep whatever the cached document held,
    // so no difference reaches the file for them. applyOptionsToMain still turns printing by
    // editor off.
    if (!PrintTool->fileName().isEmpty()) {
        writeText(doc, Main, "PrintTool", bytes(PrintTool->fileName()));
        writeText(doc, Main, "PrintOption", bytes(PrintParam->text()));
    }
    writeBoolean(doc, Main, "ShowHint", cbShowHint->isChecked());
    writeInteger(doc, Main, "HintPauseTime", seHintPauseTime->value());
    writeBoolean(doc, Main, "AutoIndent", cbAutoIndent->isChecked());
    writeBoolean(doc, Main, "BSUnindent", cbBSUnindent->isChecked());
    writeBoolean(doc, Main, "ExpandAll", cbExpandAll->isChecked());
    writeBoolean(doc, Main, "SaveData", cbSaveData->isChecked());
    writeBoolean(doc, Main, "BackupFile", cbBackupFile->isChecked());
    writeBoolean(doc, Main, "NoTreeIcons", cbNoTreeIcon->isChecked());
    writeBoolean(doc, Main, "NoMenuIcons", cbNoMenuIcon->isChecked());
    writeBoolean(doc, Main, "NoTitle", cbNoTitle->isChecked());
    writeBoolean(doc, Main, "InTaskTray", cbTaskTray->isChecked());
    writeInteger(doc, Main, "HotKey", TrayHotKey->HotKey());
    writeBoolean(doc, Main, "NoConfirm", cbNoConfDlg->isChecked());
    writeBoolean(doc, Main, "ControlIME", cbControlIME->isChecked());
    writeBoolean(doc, Main, "HelpListSorted", cbSortList->isChecked());
    writeBoolean(doc, Main, "EnDateStyle", rbDateEn->isChecked());
    writeText(doc, Main, "DateFormat", bytes(cbDateFormat->currentText()));
    writeBoolean(doc, Main, "EnTimeStyle", rbTimeEn->isChecked());
    writeText(doc, Main, "TimeFormat", bytes(cbTimeFormat->currentText()));

    // Table order is the write order, which sets where a key new to the section goes.
    const struct {
        QCheckBox* box;
        const char* key;
    } treeFlags[] = {{cbSaveTreeState, "SaveTreeState"},   {cbSaveCurrentNode, "SaveCurrentNode"},
                     {cbSaveBookmark, "SaveBookmark"},     {cbNoChipHint, "NoChipHint"},
                     {cbSkipClosedTree, "SkipClosedTree"}, {cbRowSelect, "RowSelect"},
                     {cbNoButtons, "NoButtons"},           {cbHotTrack, "HotTrack"}};
    for (const auto& flag : treeFlags)
        writeBoolean(doc, Tree, flag.key, flag.box->isChecked());
    // OK writes all three looks with the back color first.
    writeLook(doc, Tree, FTreeLook, LookOrder::BackFirst);
    writeLook(doc, Title, FTitleLook, LookOrder::BackFirst);
    writeLook(doc, Memo, FMemoLook, LookOrder::BackFirst);
    writeInteger(doc, Memo, "TabSize", seIndentSize->value());
    writeBoolean(doc, Memo, "TabControl", cbControlTab->isChecked());
    writeBoolean(doc, Memo, "ShowReturn", cbShowReturn->isChecked());
    writeNamedColor(doc, Memo, "CRLFColor", comboColor(cbCRColor));
    writeBoolean(doc, Memo, "ReverseMarks", cbReverse->isChecked());
    writeBoolean(doc, Memo, "ShowCaretLine", cbCaretMarker->isChecked());
    writeNamedColor(doc, Memo, "LineColor", comboColor(cbLineColor));
    writeBoolean(doc, Memo, "SetOutlineNumber", rbOutlineNumbers->isChecked());
    writeText(doc, Memo, "SeparateChar", bytes(SepChar->text()));
    writeBoolean(doc, Memo, "SetLevelMark", rbNodeLevels->isChecked());
    // Always writes nine LevelMark keys. A level past the end of FLevelMarks is written empty:
    // with four marks, LevelMark5 to LevelMark9 become empty strings.
    for (int level = 1; level <= 9; ++level)
        writeText(doc, Memo, "LevelMark" + std::to_string(level),
                  level <= FLevelMarks.size() ? bytes(FLevelMarks[level - 1]) : std::string());
    writeBoolean(doc, Memo, "SetIconMark", rbIconMarks->isChecked());
    writeText(doc, Memo, "CategoryMark", bytes(mkCategory->text()));
    writeText(doc, Memo, "MemoMark", bytes(mkMemo->text()));
    writeText(doc, Memo, "ResultMark", bytes(mkResult->text()));
    writeBoolean(doc, Memo, "MakeContents", cbMakeContents->isChecked());
    writeBoolean(doc, Memo, "SetEmptyLine", cbEmptyLine->isChecked());
    writeBoolean(doc, Memo, "IgnorePFolder", cbIgnorePaperFolder->isChecked());
    writeBoolean(doc, Memo, "ForceNewPage", cbNewPage->isChecked());
    writeBoolean(doc, Memo, "PreviewText", cbTextPreview->isChecked());
}

// The subset Apply writes: hints, icons, title, tray and hot key, the three looks and the memo's
// display keys. Folders, tools, editing flags, tree flags and marks are written only by OK.
void TOptionDialog::writeDisplayOptions(IniDocument& doc) const {
    using namespace SettingsSchema;
    writeBoolean(doc, Main, "ShowHint", cbShowHint->isChecked());
    writeInteger(doc, Main, "HintPauseTime", seHintPauseTime->value());
    writeBoolean(doc, Main, "NoTreeIcons", cbNoTreeIcon->isChecked());
    writeBoolean(doc, Main, "NoMenuIcons", cbNoMenuIcon->isChecked());
    writeBoolean(doc, Main, "NoTitle", cbNoTitle->isChecked());
    writeBoolean(doc, Main, "InTaskTray", cbTaskTray->isChecked());
    writeInteger(doc, Main, "HotKey", TrayHotKey->HotKey());

    writeLook(doc, Tree, FTreeLook, LookOrder::BackFirst);
    writeLook(doc, Title, FTitleLook, LookOrder::BackFirst);
    writeLook(doc, Memo, FMemoLook, LookOrder::BackLast);
    writeInteger(doc, Memo, "TabSize", seIndentSize->value());
    writeBoolean(doc, Memo, "ShowReturn", cbShowReturn->isChecked());
    writeNamedColor(doc, Memo, "CRLFColor", comboColor(cbCRColor));
    writeBoolean(doc, Memo, "ReverseMarks", cbReverse->isChecked());
    writeBoolean(doc, Memo, "ShowCaretLine", cbCaretMarker->isChecked());
    writeNamedColor(doc, Memo, "LineColor", comboColor(cbLineColor));
}

// Every row is written as a title set, together with the index of the last checked row. Rows 0 to
// 3 with rows 1 and 3 checked give index 3, and no checked row gives 0.
void TOptionDialog::writeDefaultTitles(IniDocument& doc) const {
    std::vector<std::string> sets;
    int checked = 0;
    for (int row = 0; row < TitleCheckList->count(); ++row) {
        sets.push_back(bytes(TitleCheckList->item(row)->text()));
        if (TitleCheckList->isChecked(row))
            checked = row;
    }
    SettingsSchema::writeDefaultTitles(doc, sets, checked);
}

// Encodes each line and lets SettingsSchema build the custom colors from them. Both callers skip
// this when FCustomColors is empty, which leaves that section as the cache holds it.
void TOptionDialog::SaveCustomColors(IniDocument& doc) const {
    std::vector<std::string> lines;
    for (const QString& line : FCustomColors)
        lines.push_back(bytes(line));
    SettingsSchema::writeCustomColors(doc, SettingsSchema::customColorsFrom(lines));
}

// Copies the phrase list's texts in row order. It reserves the full count first so the buffer
// handed to adviseHugePages is the one append fills, without reallocating.
QStringList TOptionDialog::phraseTexts() const {
    QStringList texts;
    texts.reserve(HelperStringList->count());
    adviseHugePages(texts.data(), sizeof(QString) * static_cast<size_t>(texts.capacity()));
    for (int row = 0; row < HelperStringList->count(); ++row)
        texts.append(HelperStringList->item(row)->text());
    return texts;
}

void TOptionDialog::saveHelpList(const QStringList& phrases) {
    // Encoded run by run into one buffer of the largest size it can take (two bytes a unit),
    // so that a long list costs neither a string per phrase nor a buffer grown page by page.
    // The codec reads each unit by itself, a pair of surrogates aside, so the runs give the
    // bytes the phrases give one by one.
    constexpr qsizetype RunUnitCount = 8192;
    // Each phrase counts its units plus two for the CR LF. Phrases of 3 and 5 units give 12 units,
    // so 24 bytes are reserved.
    size_t unitCount = 0;
    for (const QString& phrase : phrases)
        unitCount += static_cast<size_t>(phrase.size()) + 2;
    std::string text;
    reserveLarge(text, unitCount * 2);
    QString run;
    // Twice the flush size, so a run that a single phrase pushes past the limit seldom has to
    // grow.
    run.reserve(2 * RunUnitCount);
    for (const QString& phrase : phrases) {
        run += phrase;
        run += QLatin1String("\r\n");
        // A run is flushed once it holds at least 8192 units, so each bytes call encodes a bounded
        // chunk instead of one string per phrase.
        if (run.size() >= RunUnitCount) {
            text += bytes(run);
            run.resize(0); // keeps its buffer
        }
    }
    // The last run is still held back here because it stayed under the limit.
    text += bytes(run);
    // HelpList.dat lives in FAppDir, apart from the settings file. A failed write is only
    // reported, and OK goes on to save the settings.
    const QString path = QDir(FAppDir).filePath(QStringLiteral("HelpList.dat"));
    const Result<void> written = DataFileAccess::writeFileSafely(path, text);
    if (!written)
        MessageBox::show(this,
                         QStringLiteral("%1 に書き込めませんでした。\r\n%2")
                             .arg(path, QString::fromStdString(written.error().detail)),
                         QStringLiteral("エラー"), MessageBox::Icon::Error);
}

// Diffs the cache FIniFile against edited, then applies only those changes plus the removal of the
// erased sections to the settings file in one update. With no change and nothing to erase, the
// file is left untouched. On failure the error is shown, the cache stays as it was and false is
// returned.
bool TOptionDialog::writeBack(IniDocument edited, const std::vector<std::string_view>& erased) {
    const SettingsSchema::Changes changes =
        SettingsSchema::changesBetween(FIniFile, edited, WholeSections);
    if (!changes.empty || !erased.empty()) {
        IniFile file(ProgramPaths::editorSettingsPath());
        const Result<void> written = file.update([&](IniDocument& doc) {
            for (std::string_view section : erased)
                doc.removeSection(section);
            changes.apply(doc);
        });
        if (!written) {
            DialogParts::showWriteError(this, file.path(), written.error());
            return false;
        }
    }
    // Adopted only after a successful write, so the next diff is taken against what the file now
    // holds.
    FIniFile = std::move(edited);
    return true;
}

void TOptionDialog::applyLooksToMain() {
    // The window reads its looks from the settings file as it is now, as at its start.
    m_main.applyPaneLooks(); // refits the title band and takes the tab width too
}

// Copies the dialog's values into the main window's state, then hands over the phrases and the IME
// colors. phrases is taken by value so it can be sorted and moved on.
void TOptionDialog::applyOptionsToMain(QStringList phrases) {
    MainFormState& state = m_main.state();
    m_main.m_openFolder = DefaultFolder->text();
    state.FDefaultFolder = DefaultFolder->text();
    state.FTabSize = seIndentSize->value();
    state.FAutoIndent = cbAutoIndent->isChecked();
    state.FBSUnindent = cbBSUnindent->isChecked();
    state.FExpandAll = cbExpandAll->isChecked();
    state.FSaveData = cbSaveData->isChecked();
    state.FBackupFile = cbBackupFile->isChecked();
    state.FBackupFolder = BackupFolder->text();
    state.FInTaskTray = cbTaskTray->isChecked();
    // Each checked row overwrites FDefaultTitles, so the last checked one wins, matching the index
    // writeDefaultTitles stores. With no row checked, the titles stay as they were.
    for (int row = 0; row < TitleCheckList->count(); ++row)
        if (TitleCheckList->isChecked(row))
            state.FDefaultTitles =
                SettingsSchema::titlesFromSet(bytes(TitleCheckList->item(row)->text()));
    state.FWaitTime = seWaitTime->value();
    state.FSaveTreeState = cbSaveTreeState->isChecked();
    state.FSaveCurrentNode = cbSaveCurrentNode->isChecked();
    state.FSaveBookmark = cbSaveBookmark->isChecked();
    state.FSkipClosedTree = cbSkipClosedTree->isChecked();
    state.FControlIME = cbControlIME->isChecked();
    state.FNoConfirm = cbNoConfDlg->isChecked();

    // Printing by editor is enabled exactly when a print tool is named, and the command follows
    // that state.
    state.FPrintByEditorEnabled = !PrintTool->fileName().isEmpty();
    m_main.commands().setEnabled("PrintByEditor", state.FPrintByEditorEnabled);

    // Sorted as the dialog sorts, also a phrase edited in place after its sort.
    if (cbSortList->isChecked())
        sortPhrases(phrases);
    m_main.setHelperPhrases(std::move(phrases));
    m_main.setImeColors(FImeColors);

    state.FEnDateStyle = rbDateEn->isChecked();
    state.FEnTimeStyle = rbTimeEn->isChecked();
    state.FDateFormat = bytes(cbDateFormat->currentText());
    state.FTimeFormat = bytes(cbTimeFormat->currentText());
}

// Validation comes first and writeBack must succeed before the main window changes. A failed write
// returns with the dialog still open, though HelpList.dat has already been written. The main
// window's state, looks and loader are then updated in that order, and the dialog closes.
void TOptionDialog::OKButtonClick() {
    // Paths are checked before folders so that no folder is created from a path the settings file
    // could not store.
    if (!checkStorablePaths() || !checkFolders())
        return;
    // Read before the options touch the memo: typing not yet noted must keep its flag.
    const bool modified = m_main.documentModified();
    {
        // The wait cursor covers the whole save and ends before accept.
        const WaitCursor wait;
        IniDocument edited = FIniFile;
        writeOptions(edited);
        writeDefaultTitles(edited);
        // An empty FCustomColors leaves that section as the cache holds it.
        if (!FCustomColors.isEmpty())
            SaveCustomColors(edited);
        QStringList phrases = phraseTexts();
        saveHelpList(phrases);
        if (!writeBack(std::move(edited)))
            return;
        applyOptionsToMain(std::move(phrases));
        applyLooksToMain();
        // Last: a box it may show then sits over a window already changed.
        LoaderControl();
        TExtMemo* memo = m_main.memoPane();
        memo->viewport()->update();
        // Only a memo that holds no typing: the node keeps the text only while it is modified.
        if (!modified)
            memo->setModified(false);
    }
    accept();
}

// Writes only the display subset, so no paths or folders need checking. Once the write succeeds,
// the looks take effect, the tree may expand and Apply is disabled. The dialog stays open.
void TOptionDialog::ApplyButtonClick() {
    const bool modified = m_main.documentModified();
    IniDocument edited = FIniFile;
    writeDisplayOptions(edited);
    if (!FCustomColors.isEmpty())
        SaveCustomColors(edited);
    if (!writeBack(std::move(edited)))
        return;
    applyLooksToMain();
    // With ExpandAll checked, the whole tree opens now and the selected node, if any, is scrolled
    // to the top.
    if (cbExpandAll->isChecked()) {
        OutlineTree& tree = m_main.tree();
        OutlineNode* selected = tree.selected();
        {
            OutlineTree::UpdateBracket bracket(tree);
            tree.expandAll();
            if (selected)
                tree.setTopItem(selected);
        }
    }
    TExtMemo* memo = m_main.memoPane();
    // As in OK, the flag is cleared only when no typing was pending before the looks changed.
    if (!modified)
        memo->setModified(false);
    memo->viewport()->update();
    ApplyButton->setEnabled(false);
}

// Erases the file history from a copy of the cache, from the file through writeBack's erased list,
// and from the main window's list and reopen menu. The main window's list is cleared even if the
// write fails.
void TOptionDialog::SpeedButton3Click() {
    if (MessageBox::show(this, QStringLiteral("ファイルの編集履歴を削除しますか？"),
                         QStringLiteral("確認"), MessageBox::Icon::Question,
                         MessageBox::Buttons::YesNo) == MessageBox::Button::No)
        return;
    IniDocument edited = FIniFile;
    // Removed from the copy as well, so the cache adopted on success no longer holds it.
    edited.removeSection("FileMRU");
    writeBack(std::move(edited), {"FileMRU"});
    m_main.state().FMRUList.clear();
    m_main.rebuildReopenMenu(0);
}

// Erases both the find and the replace history, in the settings and in any open find dialog, after
// a Yes.
void TOptionDialog::BitBtn6Click() {
    if (MessageBox::show(this, QStringLiteral("検索・置換の履歴を削除しますか？"),
                         QStringLiteral("確認"), MessageBox::Icon::Question,
                         MessageBox::Buttons::YesNo) == MessageBox::Button::No)
        return;
    IniDocument edited = FIniFile;
    edited.removeSection("FindHistory");
    edited.removeSection("ReplHistory");
    writeBack(std::move(edited), {"FindHistory", "ReplHistory"});
    emptyFindLists();
}

// Empties the history of whichever find dialogs exist now; a null one is skipped.
void TOptionDialog::emptyFindLists() {
    // An open find dialog writes its lists back when it closes, which would bring the
    // erased history back.
    if (FindForm1)
        emptyHistory(FindForm1->FindEdit);
    if (SeekDialog) {
        emptyHistory(SeekDialog->FindEdit);
        emptyHistory(SeekDialog->ReplEdit);
    }
}
