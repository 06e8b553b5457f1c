/*
 * Tests how the options dialog saves: what OK, Apply, Cancel and the history buttons put into the
 * settings file, the phrase list file and the main window's state. init writes a hand-made
 * settings file from fixture(), then starts the main window, which loads it. Each test opens a
 * TOptionDialog on that window through open(). Results are read back key by key through
 * settings(), or byte by byte with bytesOf. Message boxes are answered by a ScriptedResponder,
 * whose recorded requests show which questions came and in what order. cleanup deletes the dialog
 * and closes find dialogs a test left open.
 */
#include "OptionDlg.h"

#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "FileNameEdit.h"
#include "FindForm.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "OutlineTreeView.h"
#include "ProgramPaths.h"
#include "RetCheckListBox.h"
#include "RetListView.h"
#include "SeekDlg.h"
#include "SettingsSchema.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QModelIndex>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Encodes text as the settings file stores it, so expected bytes can be built for non-ASCII
// values.
QByteArray cp932(const QString& text) {
    return QByteArray::fromStdString(Cp932Codec::encode(text));
}

// The phrase list file sits in the program folder. Tests check that a completed OK creates or
// rewrites it and that a refused OK or a Cancel leaves it absent.
QString helpListPath() {
    return QDir(ProgramPaths::programFolder()).filePath(QStringLiteral("HelpList.dat"));
}

} // namespace

// OK, Apply and the history buttons of the options dialog: what reaches the settings file
// and the main window.
class OptionDlgSaveTest : public MainWindowFixture {
    Q_OBJECT

    QPointer<TOptionDialog> m_dialog;
    QString m_folder; // exists: the three folders of the fixture

    // Every key OK writes, each as OK writes it back when nothing was edited, amid keys of
    // others and odd but valid values.
    QByteArray fixture() const {
        // All three folder keys name m_folder, which exists, so no folder question arises.
        // DateFormat and TimeFormat take the first entry of the dialog's own format lists. Keys of
        // other sections must survive a write: Window, FileMRU, ShortCutKeys, and an Unknown
        // section holding a line without an equals sign. Every line ends in CRLF.
        const QByteArray folder = cp932(m_folder);
        return "; written by hand\r\n"
               "[Quillbox]\r\nDefaultFolder=" +
               folder + "\r\nBackupFolder=" + folder + "\r\nTemplateFolder=" + folder +
               "\r\n"
               "TextEditor=/usr/bin/gedit\r\nTextOption=--wait\r\nWaitTime=2500\r\nTextBadEnv=0\r\n"
               "PrintTool=lp\r\nPrintOption=-d office\r\nShowHint=1\r\nHintPauseTime=300\r\n"
               "AutoIndent=1\r\nBSUnindent=0\r\nExpandAll=0\r\nSaveData=0\r\nBackupFile=1\r\n"
               "NoTreeIcons=0\r\nNoMenuIcons=0\r\nNoTitle=0\r\nInTaskTray=0\r\nHotKey=0\r\n"
               "NoConfirm=0\r\nControlIME=0\r\nHelpListSorted=0\r\nEnDateStyle=0\r\nDateFormat=" +
               cp932(TOptionDialog::formatList(TOptionDialog::FormatList::DateJp).front()) +
               "\r\nEnTimeStyle=0\r\nTimeFormat=" +
               cp932(TOptionDialog::formatList(TOptionDialog::FormatList::TimeJp).front()) +
               "\r\nLoaded=1\r\nHandle=4711\r\n"
               "[Window]\r\nWinX=10\r\nTree=200\r\n"
               "[TreePane]\r\nSaveTreeState=1\r\nSaveCurrentNode=1\r\nSaveBookmark=0\r\n"
               "NoChipHint=0\r\nSkipClosedTree=1\r\nRowSelect=0\r\nNoButtons=0\r\nHotTrack=0\r\n"
               "BackColor=$80000005\r\nFontName=" +
               cp932(QStringLiteral("ＭＳ Ｐゴシック")) +
               "\r\nFontSize=9\r\nFontColor=$80000008\r\nFontStyle=0\r\n"
               "[TitleEdit]\r\nBackColor=$8000000F\r\nFontName=No Such Font Sans\r\nFontSize=11\r\n"
               "FontColor=$00FF0000\r\nFontStyle=3\r\n"
               "[MemoPane]\r\nBackColor=$00E0FFFF\r\nFontName=Terminal\r\nFontSize=14\r\n"
               "FontColor=$80000008\r\nFontStyle=0\r\nTabSize=4\r\nTabControl=0\r\nShowReturn=1\r\n"
               "CRLFColor=clTeal\r\nReverseMarks=0\r\nShowCaretLine=0\r\nLineColor=$00123456\r\n"
               "SetOutlineNumber=1\r\nSeparateChar=.\r\nSetLevelMark=0\r\nLevelMark1=\r\n"
               "LevelMark2=\r\nLevelMark3=\r\nLevelMark4=\r\nLevelMark5=\r\nLevelMark6=\r\n"
               "LevelMark7=\r\nLevelMark8=\r\nLevelMark9=\r\nSetIconMark=0\r\nCategoryMark=" +
               cp932(QStringLiteral("■")) + "\r\nMemoMark=" + cp932(QStringLiteral("●")) +
               "\r\nResultMark=" + cp932(QStringLiteral("★")) +
               "\r\nMakeContents=0\r\nSetEmptyLine=0\r\nIgnorePFolder=0\r\nForceNewPage=0\r\n"
               "PreviewText=0\r\nicWUText=clBlack\r\n"
               "[DefaultTitles]\r\nTitleCount=1\r\n0=Category,Memo,Result\r\nCheckIndex=0\r\n"
               "[CustomColors]\r\nColorA=000000FF\r\nColorB=00FFFFFF\r\nColorC=00FFFFFF\r\n"
               "ColorD=00FFFFFF\r\nColorE=00FFFFFF\r\nColorF=00FFFFFF\r\nColorG=00FFFFFF\r\n"
               "ColorH=00FFFFFF\r\nColorI=00FFFFFF\r\nColorJ=00FFFFFF\r\nColorK=00FFFFFF\r\n"
               "ColorL=00FFFFFF\r\nColorM=00FFFFFF\r\nColorN=00FFFFFF\r\nColorO=00FFFFFF\r\n"
               "ColorP=00ABCDEF\r\n"
               "[FileMRU]\r\n0=/data/a.qxd\r\n"
               "[ShortCutKeys]\r\nNew1=16462\r\n"
               "[Unknown]\r\nodd line without equals\r\n";
    }

    // m_dialog is a QPointer, so the delete in cleanup finds null once a test has already deleted
    // the dialog.
    TOptionDialog& open() {
        m_dialog = new TOptionDialog(*m_window);
        m_dialog->show();
        return *m_dialog;
    }
    // Both helpers go through settings() on each call, so they see the file as it is at that
    // moment.
    static std::string value(std::string_view section, std::string_view key) {
        return settings().readString(section, key);
    }
    static bool hasKey(std::string_view section, std::string_view key) {
        return settings().valueExists(section, key);
    }

private Q_SLOTS:
    void init() {
        initFixture();
        // m_folder is taken before the file is written, and the window starts only after the
        // write, so it loads the fixture.
        m_folder = m_files->path();
        writeSettings(fixture());
        start();
    }
    void cleanup() {
        delete m_dialog;
        // The find history test leaves FindForm1 and SeekDialog open; they are closed before the
        // fixture tears the window down.
        if (FindForm1)
            FindForm1->close();
        if (SeekDialog)
            SeekDialog->close();
        cleanupFixture();
    }

    // An OK with no edits leaves the settings file byte for byte as it was and asks nothing. Only
    // the phrase list file, absent before, now exists and is empty.
    void okWithoutEditsLeavesEveryByteAndAsksNothing() {
        const QByteArray before = bytesOf(settingsPath());
        QVERIFY(!QFile::exists(helpListPath()));
        MessageBox::ScriptedResponder answers;
        TOptionDialog& d = open();
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        QVERIFY(answers.requests().empty());
        QCOMPARE(bytesOf(settingsPath()), before);
        // Rewritten by every OK: created here, and empty for an empty list.
        QVERIFY(QFile::exists(helpListPath()));
        QCOMPARE(bytesOf(helpListPath()), QByteArray());
    }

    // The loader grabs what HotKey names from every program: a stored value that is no key
    // with two modifiers is none, and OK writes none as 0.
    void okWritesZeroForAStoredHotKeyThatIsNone() {
        // Each stored value is written over the fixture's HotKey before the dialog opens. Only the
        // Shift+Ctrl+A value survives OK; every other case comes back as 0.
        const struct {
            const char* name;
            const char* stored;
            const char* written;
        } cases[] = {
            {"-1", "-1", "0"},
            {"65535", "65535", "0"},
            {"A alone", "65", "0"},
            {"Ctrl+X alone", "16472", "0"},
            {"past 16 bits", "122961", "0"}, // 0x1E051: Ctrl+Alt+Q and a 17th bit
            {"Shift+Ctrl+A stays", "24641", "24641"},
        };
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            QVERIFY(settings().writeString("Quillbox", "HotKey", c.stored).hasValue());
            MessageBox::ScriptedResponder answers;
            TOptionDialog& d = open();
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(value("Quillbox", "HotKey"), std::string(c.written));
            QVERIFY(answers.requests().empty());
            // Deleted each round, so the next open reads the new stored value.
            delete m_dialog;
        }
    }

    // Edits on several pages followed by Cancel leave the settings file unchanged and the phrase
    // list file still absent. The panes' font and tab width and the state fields also keep the
    // values captured before the dialog opened.
    void cancelChangesNothingInTheFileOrTheWindow() {
        const QByteArray before = bytesOf(settingsPath());
        const QFont treeFont = m_window->treePane()->font();
        const int tabWidth = m_window->memoPane()->tabWidth();
        MainFormState& state = m_window->state();
        const bool autoIndent = state.FAutoIndent;
        const int waitTime = state.FWaitTime;
        const std::array<std::string, 3> titles = state.FDefaultTitles;
        TOptionDialog& d = open();
        d.cbAutoIndent->setChecked(!d.cbAutoIndent->isChecked());
        d.seIndentSize->setValue(7);
        d.seWaitTime->setValue(9000);
        d.cbNoTitle->setChecked(true);
        QTest::mouseClick(d.CancelButton, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(bytesOf(settingsPath()), before);
        QVERIFY(!QFile::exists(helpListPath()));
        QCOMPARE(m_window->treePane()->font(), treeFont);
        QCOMPARE(m_window->memoPane()->tabWidth(), tabWidth);
        QCOMPARE(state.FAutoIndent, autoIndent);
        QCOMPARE(state.FWaitTime, waitTime);
        QCOMPARE(state.FDefaultTitles, titles);
    }

    // Apply writes and applies its own keys at once: TabSize 6, ShowReturn 0, and a line color of
    // 0x0000FF, which is stored as clRed. AutoIndent, ExpandAll and SaveTreeState keep their old
    // values in the file. Apply then disables itself and the dialog stays open. The Cancel that
    // follows neither undoes what Apply wrote nor sets what only OK would set.
    void applyWritesItsSubsetAndCancelAfterwardsKeepsIt() {
        MainFormState& state = m_window->state();
        const bool autoIndent = state.FAutoIndent;
        TOptionDialog& d = open();
        d.seIndentSize->setValue(6);
        d.cbAutoIndent->setChecked(!autoIndent); // OK's alone
        d.cbExpandAll->setEnabled(true);
        d.cbSaveTreeState->setChecked(false);
        d.cbExpandAll->setChecked(true); // written by OK only
        d.cbShowReturn->setChecked(false);
        TOptionDialog::setComboColor(d.cbLineColor, 0x0000FF);
        QVERIFY(d.ApplyButton->isEnabled());
        QTest::mouseClick(d.ApplyButton, Qt::LeftButton);
        QVERIFY(!d.ApplyButton->isEnabled());
        QVERIFY(d.isVisible());

        QCOMPARE(value("MemoPane", "TabSize"), std::string("6"));
        QCOMPARE(value("MemoPane", "ShowReturn"), std::string("0"));
        QCOMPARE(value("MemoPane", "LineColor"), std::string("clRed"));
        QCOMPARE(value("Quillbox", "AutoIndent"), std::string("1"));
        QCOMPARE(value("Quillbox", "ExpandAll"), std::string("0"));
        QCOMPARE(value("TreePane", "SaveTreeState"), std::string("1"));
        QCOMPARE(m_window->memoPane()->tabWidth(), 6);
        QCOMPARE(state.FTabSize, 6);
        QVERIFY(!m_window->memoPane()->EditMarks().CrLf.Enabled);
        const QByteArray applied = bytesOf(settingsPath());

        QTest::mouseClick(d.CancelButton, Qt::LeftButton);
        QCOMPARE(bytesOf(settingsPath()), applied);
        QCOMPARE(m_window->memoPane()->tabWidth(), 6);
        QCOMPARE(state.FAutoIndent, autoIndent);
        QCOMPARE(state.FExpandAll, false);
    }

    // A user memo is selected first, so PrintByEditor is enabled before the dialog opens. After OK
    // with an empty print tool box, the state and the command both show it disabled.
    void okWritesTheKeysInTheirEncodingsAndAppliesThem() {
        MessageBox::ScriptedResponder answers;
        clickNode(*m_window, userNode(*m_window, "memo", "text"));
        QVERIFY(m_window->commands().isEnabled("PrintByEditor"));
        TOptionDialog& d = open();
        d.cbNoChipHint->setChecked(true);
        d.cbAutoIndent->setChecked(false);
        d.seWaitTime->setValue(3000);
        d.seHintPauseTime->setValue(800);
        d.seIndentSize->setValue(8);
        d.Parameter->setText(QStringLiteral("  --new-window"));
        d.PrintTool->setFileName(QString());
        TOptionDialog::setComboColor(d.cbCRColor, 0x00FF00);
        d.mkCategory->setText(QStringLiteral("◆"));
        d.imeColors().Transfered().setIcText(0x654321);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));

        const struct {
            const char* section;
            const char* key;
            std::string stored;
        } cases[] = {
            {"TreePane", "NoChipHint", "1"},
            {"Quillbox", "AutoIndent", "0"},
            {"Quillbox", "WaitTime", "3000"},
            {"Quillbox", "HintPauseTime", "800"},
            {"MemoPane", "TabSize", "8"},
            {"Quillbox", "TextOption", "  --new-window"}, // read back with its blanks
            {"Quillbox", "PrintTool", "lp"},              // an empty tool box writes neither
            {"Quillbox", "PrintOption", "-d office"},
            {"MemoPane", "CRLFColor", "clLime"},
            {"MemoPane", "CategoryMark", Cp932Codec::encode(QStringLiteral("◆"))},
            {"TitleEdit", "FontName", "No Such Font Sans"},
            {"TitleEdit", "BackColor", "$8000000F"},
            {"TreePane", "FontName", Cp932Codec::encode(QStringLiteral("ＭＳ Ｐゴシック"))},
            {"Quillbox", "Loaded", "1"},
        };
        // Colors set as numbers are stored as names: 0x00FF00 for CRLFColor becomes clLime. Values
        // not edited in the dialog come back as read, including a font name that may not exist and
        // a $-form system color.
        for (const auto& c : cases) {
            const CaseTrace trace{c.key};
            QCOMPARE(value(c.section, c.key), c.stored);
        }
        // The raw bytes show the stored form: a value with leading blanks is quoted, and unedited
        // colors keep the $ hex form they were read in.
        const QByteArray file = bytesOf(settingsPath());
        QVERIFY(file.contains("\r\nTextOption=\"  --new-window\"\r\n"));
        QVERIFY(file.contains("\r\nFontColor=$00FF0000\r\n"));
        QVERIFY(file.contains("\r\nLineColor=$00123456\r\n"));

        MainFormState& state = m_window->state();
        QVERIFY(!state.FTreeToolTips);
        QVERIFY(!state.FAutoIndent);
        QCOMPARE(state.FWaitTime, 3000);
        QCOMPARE(state.FTabSize, 8);
        QCOMPARE(m_window->memoPane()->tabWidth(), 8);
        QVERIFY(!state.FPrintByEditorEnabled);
        QVERIFY(!m_window->commands().isEnabled("PrintByEditor")); // until the next selection
        QCOMPARE(state.FBackupFolder, m_folder);
        QVERIFY(state.FBackupFile);
        QCOMPARE(m_window->memoPane()->EditMarks().CrLf.Color, IniValues::TColor(0x00FF00));
        QCOMPARE(m_window->memoPane()->ImeColors().Transfered().icText(),
                 IniValues::TColor(0x654321));
    }

    // With no settings file, Apply writes only its subset, in a fixed order per section. In
    // MemoPane the font keys come before BackColor, and the main section gets just seven keys.
    void intoAFileWithoutThemOkAndApplyWriteTheirKeysInTheirOrder() {
        QVERIFY(QFile::remove(settingsPath()));
        TOptionDialog& d = open();
        d.seIndentSize->setValue(5);
        QTest::mouseClick(d.ApplyButton, Qt::LeftButton);
        const IniDocument applied = settings().snapshot();
        QCOMPARE(applied.keys("MemoPane"),
                 (std::vector<std::string>{"FontName", "FontSize", "FontColor", "FontStyle",
                                           "BackColor", "TabSize", "ShowReturn", "CRLFColor",
                                           "ReverseMarks", "ShowCaretLine", "LineColor"}));
        QCOMPARE(applied.keys("Quillbox"),
                 (std::vector<std::string>{"ShowHint", "HintPauseTime", "NoTreeIcons",
                                           "NoMenuIcons", "NoTitle", "InTaskTray", "HotKey"}));

        // The file is removed again and a new dialog opened, so the OK that follows writes into an
        // empty file.
        QVERIFY(QFile::remove(settingsPath()));
        delete m_dialog;
        TOptionDialog& ok = open();
        QTest::mouseClick(ok.OKButton, Qt::LeftButton);
        const IniDocument doc = settings().snapshot();
        // OK writes six sections in this order; Window, FileMRU and ShortCutKeys are not among
        // them.
        QCOMPARE(doc.sections(),
                 (std::vector<std::string>{"Quillbox", "TreePane", "TitleEdit", "MemoPane",
                                           "DefaultTitles", "CustomColors"}));
        // No print tool was set up: neither of its keys is written.
        QCOMPARE(
            doc.keys("Quillbox"),
            (std::vector<std::string>{
                "DefaultFolder", "BackupFolder",   "TemplateFolder", "TextEditor",    "TextOption",
                "WaitTime",      "TextBadEnv",     "ShowHint",       "HintPauseTime", "AutoIndent",
                "BSUnindent",    "ExpandAll",      "SaveData",       "BackupFile",    "NoTreeIcons",
                "NoMenuIcons",   "NoTitle",        "InTaskTray",     "HotKey",        "NoConfirm",
                "ControlIME",    "HelpListSorted", "EnDateStyle",    "DateFormat",    "EnTimeStyle",
                "TimeFormat"}));
        QCOMPARE(doc.keys("TreePane"),
                 (std::vector<std::string>{"SaveTreeState", "SaveCurrentNode", "SaveBookmark",
                                           "NoChipHint", "SkipClosedTree", "RowSelect", "NoButtons",
                                           "HotTrack", "BackColor", "FontName", "FontSize",
                                           "FontColor", "FontStyle"}));
        QCOMPARE(doc.keys("TitleEdit"),
                 (std::vector<std::string>{"BackColor", "FontName", "FontSize", "FontColor",
                                           "FontStyle"}));
        // In MemoPane, BackColor comes first. The key list is built in three parts: the leading
        // keys, LevelMark1 to LevelMark9, and the trailing keys from SetIconMark on.
        std::vector<std::string> memo{
            "BackColor",     "FontName",   "FontSize",         "FontColor",    "FontStyle",
            "TabSize",       "TabControl", "ShowReturn",       "CRLFColor",    "ReverseMarks",
            "ShowCaretLine", "LineColor",  "SetOutlineNumber", "SeparateChar", "SetLevelMark"};
        for (int level = 1; level <= 9; ++level)
            memo.push_back("LevelMark" + std::to_string(level));
        for (const char* key :
             {"SetIconMark", "CategoryMark", "MemoMark", "ResultMark", "MakeContents",
              "SetEmptyLine", "IgnorePFolder", "ForceNewPage", "PreviewText"})
            memo.push_back(key);
        QCOMPARE(doc.keys("MemoPane"), memo);
        QCOMPARE(doc.keys("DefaultTitles"),
                 (std::vector<std::string>{"TitleCount", "0", "CheckIndex"}));
        // Sixteen keys, ColorA to ColorP, even when the file had none.
        QCOMPARE(doc.keyCount("CustomColors"), size_t(16));
    }

    // Other writers change the file while the dialog is open. OK merges its own changes into the
    // file as it is at that moment, so Loaded and Handle stay 0. FileMRU keeps both entries, and
    // the added ShortCutKeys key stays beside New1.
    void okMergesIntoTheFileAsItIsThenAndKeepsTheKeysOfOthers() {
        TOptionDialog& d = open();
        // The loader and another editor window write while the dialog is open.
        IniFile ini = settings();
        QVERIFY(ini.update([](IniDocument& doc) {
            doc.setValue("Quillbox", "Loaded", "0");
            doc.setValue("Quillbox", "Handle", "0");
            doc.setValue("FileMRU", "1", "/data/b.qxd");
            doc.setValue("ShortCutKeys", "Save1", "16467");
            doc.setValue("Quillbox", "ShowHint", "0");
        }));
        d.cbNoTitle->setChecked(true);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(value("Quillbox", "NoTitle"), std::string("1"));
        QCOMPARE(value("Quillbox", "Loaded"), std::string("0"));
        QCOMPARE(value("Quillbox", "Handle"), std::string("0"));
        QCOMPARE(SettingsSchema::readFileMru(settings()),
                 (std::vector<std::string>{"/data/a.qxd", "/data/b.qxd"}));
        QCOMPARE(value("ShortCutKeys", "Save1"), std::string("16467"));
        QCOMPARE(value("ShortCutKeys", "New1"), std::string("16462"));
        // A key the dialog left as it read it is not its to write back.
        QCOMPARE(value("Quillbox", "ShowHint"), std::string("0"));
        QVERIFY(bytesOf(settingsPath()).contains("[Unknown]\r\nodd line without equals\r\n"));
    }

    // A directory at the lock file's path makes every write fail. Apply and OK each report one
    // error box whose text starts with the settings path. The dialog stays open with Apply still
    // enabled, and neither the file nor the window's state changes.
    void aWriteThatCannotBeMadeIsReportedAndAppliesNothing() {
        MainFormState& state = m_window->state();
        const bool autoIndent = state.FAutoIndent;
        const QByteArray before = bytesOf(settingsPath());
        TOptionDialog& d = open();
        // Even root cannot open a folder as the lock file.
        QVERIFY(QDir().mkdir(settingsPath() + QStringLiteral(".lock")));
        MessageBox::ScriptedResponder answers;
        d.cbAutoIndent->setChecked(!autoIndent);
        d.seIndentSize->setValue(7);
        QTest::mouseClick(d.ApplyButton, Qt::LeftButton);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QCOMPARE(answers.requests().size(), size_t(2));
        for (const MessageBox::Request& r : answers.requests()) {
            QCOMPARE(r.caption, QStringLiteral("エラー"));
            QCOMPARE(r.icon, MessageBox::Icon::Error);
            QVERIFY(r.text.startsWith(QStringLiteral("設定ファイル ") + settingsPath()));
        }
        QVERIFY(d.isVisible());
        QVERIFY(d.ApplyButton->isEnabled());
        QCOMPARE(bytesOf(settingsPath()), before);
        QCOMPARE(state.FAutoIndent, autoIndent);
        QCOMPARE(m_window->memoPane()->tabWidth(), 4);
        // OK's hourglass gives way to the arrow while the box waits for the user.
        Qt::CursorShape boxCursor = Qt::BlankCursor;
        MessageBox::setResponder([&boxCursor](const MessageBox::Request&) {
            if (const QCursor* cursor = QApplication::overrideCursor())
                boxCursor = cursor->shape();
            return MessageBox::Button::Ok;
        });
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QCOMPARE(boxCursor, Qt::ArrowCursor);
        // After the box is answered, no override cursor is left behind.
        QVERIFY(!QApplication::overrideCursor());

        // Once it can be written, what failed is written: the baseline did not move.
        QVERIFY(QDir().rmdir(settingsPath() + QStringLiteral(".lock")));
        // Once the directory is gone, the next OK writes the edits whose earlier writes failed:
        // TabSize 7 and the flipped AutoIndent.
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(value("MemoPane", "TabSize"), std::string("7"));
        QCOMPARE(state.FAutoIndent, !autoIndent);
    }

    // Apply's write of TabSize 5 becomes the baseline. Because the box is not touched again, the
    // OK that follows does not write 5 over the 3 set by another writer.
    void whatWasWrittenBecomesTheBaseline() {
        TOptionDialog& d = open();
        d.seIndentSize->setValue(5);
        QTest::mouseClick(d.ApplyButton, Qt::LeftButton);
        QCOMPARE(value("MemoPane", "TabSize"), std::string("5"));
        // Someone else sets it back; an OK that leaves the box alone does not undo that.
        QVERIFY(settings().writeString("MemoPane", "TabSize", "3"));
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QCOMPARE(value("MemoPane", "TabSize"), std::string("3"));
    }

    void foldersAreAskedForInOrderAndMadeOnYes() {
        using B = MessageBox::Button;
        // Bit flags for the folder edits. Bit i marks edits[i]: Backup, value 2, is bit 1, so only
        // BackupFolder is set, to base plus "/new1/deep".
        enum Missing { None = 0, Default = 1, Backup = 2, Template = 4 };
        const QString defaultQ = QStringLiteral(
            "ファイル格納フォルダに指定されたフォルダは存在しません。\r\nフォルダを作成しますか？");
        const QString backupQ = QStringLiteral(
            "バックアップフォルダに指定されたフォルダは存在しません。\r\nフォルダを作成しますか？");
        const QString templateQ = QStringLiteral(
            "テンプレートフォルダに指定されたフォルダは存在しません。\r\nフォルダを作成しますか？");
        const struct {
            const char* name;
            int missing;
            bool backupEnabled;
            bool emptyDefault;
            bool unmakeableTemplate;
            std::vector<B> answers;
            QStringList asked; // questions and error boxes, in order
            bool closes;
            const char* focus; // on the folder page, when it stays open
        } cases[] = {
            {"present folders: no question", None, true, false, false, {}, {}, true, nullptr},
            {"missing backup answered No",
             Backup,
             true,
             false,
             false,
             {B::No},
             {backupQ},
             false,
             "BackupFolder"},
            {"the disabled backup folder is asked for too",
             Backup,
             false,
             false,
             false,
             {B::Yes},
             {backupQ},
             true,
             nullptr},
            {"all three, in order",
             Default | Backup | Template,
             true,
             false,
             false,
             {B::Yes, B::Yes, B::Yes},
             {defaultQ, backupQ, templateQ},
             true,
             nullptr},
            {"No on the second ends the round",
             Default | Backup | Template,
             true,
             false,
             false,
             {B::Yes, B::No},
             {defaultQ, backupQ},
             false,
             "BackupFolder"},
            {"one that cannot be made is said so and kept",
             None,
             true,
             false,
             true,
             {B::Yes},
             {templateQ, QStringLiteral("error")},
             true,
             nullptr},
            {"an empty text is missing, and Yes cannot make it",
             None,
             true,
             true,
             false,
             {B::Yes},
             {defaultQ, QStringLiteral("error")},
             false,
             "DefaultFolder"},
            {"an empty text answered No",
             None,
             true,
             true,
             false,
             {B::No},
             {defaultQ},
             false,
             "DefaultFolder"},
        };
        // Each round rewrites the fixture, so no round inherits another round's edits or folders.
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            writeSettings(fixture());
            const QByteArray before = bytesOf(settingsPath());
            MessageBox::ScriptedResponder answers;
            for (B answer : c.answers)
                answers.queue(answer);
            TOptionDialog& d = open();
            QApplication::setActiveWindow(&d);
            // The dialog is activated and turned to another page. This lets the check see that a
            // refusal returns it to the folder page with focus on the edit in question.
            d.setActivePage(TOptionDialog::Others);
            d.cbBackupFile->setChecked(c.backupEnabled);
            // base is a folder in m_folder named from the first 12 characters of the row name;
            // each missing folder sits two levels below a folder that does not yet exist.
            const QString base = QDir(m_folder).filePath(QString::fromUtf8(c.name).left(12));
            QLineEdit* const edits[] = {d.DefaultFolder, d.BackupFolder, d.TemplateFolder};
            for (int i = 0; i < 3; ++i)
                if (c.missing & (1 << i))
                    edits[i]->setText(base + QStringLiteral("/new%1/deep").arg(i));
            if (c.emptyDefault)
                d.DefaultFolder->setText(QString());
            // Under a regular file no folder can be made.
            const QString blocker = QDir(m_folder).filePath(QStringLiteral("plain-file"));
            writeFile(blocker, "x");
            const QString unmakeable = blocker + QStringLiteral("/templates");
            if (c.unmakeableTemplate)
                d.TemplateFolder->setText(unmakeable);

            // Questions come in the order DefaultFolder, BackupFolder, TemplateFolder as
            // Information boxes with Yes and No. A No ends the round with the dialog on the folder
            // page and nothing written. An error box follows a Yes that could not make the folder.
            // An unmakeable template is still saved and the dialog closes, while an empty default
            // folder keeps it open.
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            QStringList asked;
            for (const MessageBox::Request& r : answers.requests())
                asked << (r.icon == MessageBox::Icon::Error ? QStringLiteral("error") : r.text);
            QCOMPARE(asked, c.asked);
            for (const MessageBox::Request& r : answers.requests())
                if (r.icon != MessageBox::Icon::Error) {
                    QCOMPARE(r.caption, QStringLiteral("お知らせ"));
                    QCOMPARE(r.icon, MessageBox::Icon::Information);
                    QCOMPARE(r.buttons, MessageBox::Buttons::YesNo);
                }
            QCOMPARE(d.result() == QDialog::Accepted, c.closes);
            if (c.closes) {
                for (int i = 0; i < 3; ++i)
                    if (c.missing & (1 << i))
                        QVERIFY(QDir(edits[i]->text()).exists());
                if (c.unmakeableTemplate)
                    QCOMPARE(value("Quillbox", "TemplateFolder"), Cp932Codec::encode(unmakeable));
            } else {
                QVERIFY(d.isVisible());
                QCOMPARE(d.activePage(), int(TOptionDialog::Folders));
                QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(c.focus));
                QCOMPARE(bytesOf(settingsPath()), before);
                // The phrase list file is written only when OK goes through, so a refused OK
                // leaves it absent.
                QVERIFY(!QFile::exists(helpListPath()));
            }
            delete m_dialog;
            // Removed so that the next round's checks start with the file absent.
            QFile::remove(helpListPath());
        }
    }

    // A path that CP932 cannot encode is refused with a single error box naming the path, before
    // any folder question. The dialog turns to the page holding the control and puts focus on it
    // or inside it, and nothing is written.
    void aPathTheSettingsFileCannotHoldIsRefusedBeforeAnyQuestion() {
        // "é" and "한" have no CP932 form: stored, they would come back as "?".
        const QString accented = QDir(m_folder).filePath(QStringLiteral("Café"));
        // The accented folder is made beforehand, so no folder question can come before the
        // refusal.
        QVERIFY(QDir().mkpath(accented));
        const QString tool = QDir(m_folder).filePath(QStringLiteral("한/editor"));
        const struct {
            const char* name;
            const char* control;
            int page;
        } cases[] = {
            {"a folder", "BackupFolder", TOptionDialog::Folders},
            {"a tool", "PrintTool", TOptionDialog::ExternalTools},
        };
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            const QByteArray before = bytesOf(settingsPath());
            MessageBox::ScriptedResponder answers;
            TOptionDialog& d = open();
            QApplication::setActiveWindow(&d);
            d.setActivePage(TOptionDialog::Others);
            const QString path = c.page == TOptionDialog::Folders ? accented : tool;
            if (c.page == TOptionDialog::Folders)
                d.BackupFolder->setText(path);
            else
                d.PrintTool->setFileName(path);
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            QCOMPARE(answers.requests().size(), size_t(1));
            QCOMPARE(answers.requests()[0].text,
                     path +
                         QStringLiteral(" には設定ファイルに保存できない文字が含まれています。"));
            QCOMPARE(answers.requests()[0].icon, MessageBox::Icon::Error);
            QVERIFY(d.isVisible());
            QCOMPARE(d.activePage(), c.page);
            auto* control = d.findChild<QWidget*>(QLatin1String(c.control));
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus == control || control->isAncestorOf(focus));
            QCOMPARE(bytesOf(settingsPath()), before);
            QVERIFY(!QFile::exists(helpListPath()));
            delete m_dialog;
        }
    }

    // OK replaces the old file with the dialog's phrases, one per CRLF line in CP932, with an
    // empty phrase as an empty line. The main window's list gets three rows, each holding the
    // display text and, under UserRole, its CP932 bytes.
    void thePhraseListIsRewrittenByEveryOk() {
        writeFile(helpListPath(), "old\r\nphrases\r\n");
        TOptionDialog& d = open();
        d.HelperStringList->clear();
        for (const QString& phrase :
             {QStringLiteral("ご確認ください"), QString(), QStringLiteral("b")})
            d.HelperStringList->addItem(phrase);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QCOMPARE(bytesOf(helpListPath()), cp932(QStringLiteral("ご確認ください\r\n\r\nb\r\n")));
        QCOMPARE(m_window->helperList()->count(), 3);
        const QModelIndex first = m_window->helperList()->model()->index(0, 0);
        QCOMPARE(first.data().toString(), QStringLiteral("ご確認ください"));
        QCOMPARE(first.data(Qt::UserRole).toByteArray(), cp932(QStringLiteral("ご確認ください")));
    }

    // A long list, of phrases of every width and with surrogates at their ends: each line
    // holds the bytes of its phrase alone, and the window lists every phrase.
    void aLongPhraseListIsWrittenPhraseByPhrase() {
        TOptionDialog& d = open();
        d.HelperStringList->clear();
        const QString wide = QStringLiteral("ご確認ください");
        const QString pair = QString::fromUtf16(u"\U0001F600");
        const QString high(QChar(0xD83D));
        const QString low(QChar(0xDE00));
        QStringList phrases;
        QByteArray expected;
        // Phrases cycle through five forms by i % 5: the plain number, the wide text first, a full
        // surrogate pair at the end, a lone high surrogate at the end, and a lone low surrogate
        // first. Every 997th phrase also gets 900 copies of the wide text appended; i = 1994 is a
        // lone low surrogate plus that long tail. The expected bytes come from cp932 of each
        // phrase, so lone surrogates are checked as the codec encodes them.
        for (int i = 0; i < 20000; ++i) {
            QString phrase = QString::number(i);
            switch (i % 5) {
            case 1: phrase = wide + phrase; break;
            case 2: phrase += pair; break;
            case 3: phrase += high; break;
            case 4: phrase = low + phrase; break;
            default: break;
            }
            if (i % 997 == 0)
                phrase += wide.repeated(900);
            phrases << phrase;
            expected += cp932(phrase) + "\r\n";
        }
        d.HelperStringList->addItems(phrases);
        // The tester checks the main window's list model for consistency while OK refills it.
        QAbstractItemModelTester tester(m_window->helperList()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QCOMPARE(bytesOf(helpListPath()), expected);
        RetListView* list = m_window->helperList();
        QCOMPARE(list->count(), static_cast<int>(phrases.size()));
        // Sample rows: the first, each surrogate form, and the last.
        for (const int row : {0, 3, 4, 9999, 19999})
            QCOMPARE(list->model()->index(row, 0).data().toString(), phrases[row]);
    }

    // Ticking the sort orders the dialog's list as apple, Banana, cherry. Cherry, third, is then
    // renamed aardvark, and the file keeps it third. The main window lists aardvark, apple,
    // Banana, an order that ignores case.
    void aSortedPhraseListReachesTheWindowInTheDialogsOrder() {
        TOptionDialog& d = open();
        d.HelperStringList->clear();
        for (const char* phrase : {"cherry", "apple", "Banana"})
            d.HelperStringList->addItem(QString::fromLatin1(phrase));
        d.cbSortList->setChecked(true);
        // Typed in place after the sort: the dialog keeps it where it is.
        d.HelperStringList->item(2)->setText(QStringLiteral("aardvark"));
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QCOMPARE(bytesOf(helpListPath()), QByteArray("apple\r\nBanana\r\naardvark\r\n"));
        QStringList shown;
        for (int row = 0; row < m_window->helperList()->count(); ++row)
            shown << m_window->helperList()->model()->index(row, 0).data().toString();
        QCOMPARE(shown, QStringList({"aardvark", "apple", "Banana"}));
    }

    void customColoursAreSixteenColourWords() {
        const struct {
            const char* name;
            QByteArray section;
            std::string colorA, colorC, colorP;
        } cases[] = {
            {"no section: sixteen white", "", "00FFFFFF", "00FFFFFF", "00FFFFFF"},
            {"six digits and not hexadecimal",
             "[CustomColors]\r\nColorA=0000ff\r\nColorC=bogus\r\n", "000000FF", "00FFFFFF",
             "00FFFFFF"},
        };
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            QByteArray text = fixture();
            // Splices out the fixture's text from [CustomColors] up to [FileMRU] and puts the
            // row's section in its place.
            text = text.left(text.indexOf("[CustomColors]")) + c.section +
                   text.mid(text.indexOf("[FileMRU]"));
            writeSettings(text);
            TOptionDialog& d = open();
            // OK always writes sixteen keys. An absent key becomes 00FFFFFF, ColorA=0000ff is
            // written as 000000FF, and the non-hexadecimal ColorC becomes 00FFFFFF.
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            IniFile ini = settings();
            QCOMPARE(ini.readSection("CustomColors").size(), size_t(16));
            QCOMPARE(value("CustomColors", "ColorA"), c.colorA);
            QCOMPARE(value("CustomColors", "ColorC"), c.colorC);
            QCOMPARE(value("CustomColors", "ColorP"), c.colorP);
            delete m_dialog;
        }
    }

    // A title set typed in quotes is stored inside one more pair of quotes, and the second item,
    // the one ticked, gives CheckIndex=1. It reads back as the typed text, and it parses to three
    // titles without quotes, both in the file and in the window's state.
    void aQuotedTitleSetReadsBackAsWritten() {
        TOptionDialog& d = open();
        const QString quoted = QStringLiteral("\"My cat\",\"My memo\",\"My result\"");
        d.TitleCheckList->addCheckItem(quoted);
        d.TitleCheckList->setChecked(0, false);
        d.TitleCheckList->setChecked(1, true);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QVERIFY(bytesOf(settingsPath())
                    .contains("[DefaultTitles]\r\nTitleCount=2\r\n0=Category,Memo,Result\r\n"
                              "1=\"\"My cat\",\"My memo\",\"My result\"\"\r\nCheckIndex=1\r\n"));
        QCOMPARE(value("DefaultTitles", "1"), Cp932Codec::encode(quoted));
        const std::array<std::string, 3> titles{"My cat", "My memo", "My result"};
        QCOMPARE(SettingsSchema::readDefaultTitles(settings()), titles);
        QCOMPARE(m_window->state().FDefaultTitles, titles);
    }

    // The option dialog runs modally from the Option1 action, so a zero-delay timer clicks its OK
    // from inside the dialog's event loop. Text typed into the memo before the dialog opened must
    // still reach node A's data once B is clicked, after OK has set the tab width to 3.
    void typingInTheMemoSurvivesOkOnAModifiedDocument() {
        TMainForm1& w = *m_window;
        OutlineNode* a = userNode(w, "A", "");
        OutlineNode* b = userNode(w, "B", "");
        clickNode(w, a);
        w.memoPane()->setFocus();
        QTest::keyClicks(w.memoPane(), QStringLiteral("typed"));
        runIdle();
        QVERIFY(w.state().FModified);
        QTimer::singleShot(0, &w, [] {
            auto* dialog = qobject_cast<TOptionDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->seIndentSize->setValue(3);
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        w.action("Option1")->trigger();
        // The modal run has returned and the dialog is gone.
        QVERIFY(OptionDialog.isNull());
        QCOMPARE(w.memoPane()->tabWidth(), 3);
        clickNode(w, b);
        QCOMPARE(a->data()->MemoStr, std::string("typed"));
    }

    // Ticking the underline shows it in the preview; OK then draws it in the memo under the
    // caret's line, not where it was last shown.
    void theCaretLineUnderlineShowsInThePreviewAndThenAtTheMemosCaret() {
        TMainForm1& w = *m_window;
        clickNode(w, userNode(w, "A", "one\r\ntwo\r\nthree\r\nfour\r\n"));
        TExtMemo* memo = w.memoPane();
        memo->setSelStart(static_cast<int>(std::string("one\r\ntwo\r\nthree\r\n").size()));
        QCOMPARE(memo->GetCaretLine(), 3);
        bool previewShown = false;
        QTimer::singleShot(0, &w, [&previewShown] {
            auto* dialog = qobject_cast<TOptionDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->TreeView1->setCurrentItem(dialog->TreeView1->topLevelItem(1)); // フォントと表示色
            dialog->cbCaretMarker->setChecked(true);
            dialog->SampleMemo->grab(); // its paint draws the underline
            // A caretLineState of 0 or more counts as an underline drawn in the preview.
            previewShown = dialog->SampleMemo->caretLineState() >= 0;
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        w.action("Option1")->trigger();
        QVERIFY(previewShown);
        QVERIFY(memo->CaretMarker().Enabled);
        memo->grab();
        QCOMPARE(memo->caretLineState(), 3);
    }

    // Apply with ExpandAll ticked expands every node, the collapsed A included, and scrolls the
    // selected B to the top row; the 60 children under B give rows enough below it. ExpandAll
    // itself is still 0 in the file.
    void applyExpandsEveryNodeWithTheSelectedOneOnTop() {
        TMainForm1& w = *m_window;
        OutlineNode* a = userNode(w, "A", "");
        for (int i = 0; i < 40; ++i)
            w.tree().addChild(a, "child " + std::to_string(i), std::make_unique<TNodeData>());
        OutlineNode* b = userNode(w, "B", "");
        // Rows below it, so that it can be scrolled to the top.
        for (int i = 0; i < 60; ++i)
            w.tree().addChild(b, "deep " + std::to_string(i), std::make_unique<TNodeData>());
        w.tree().setExpanded(a, false);
        w.tree().select(b);
        TOptionDialog& d = open();
        d.cbSaveTreeState->setChecked(false);
        d.cbExpandAll->setChecked(true);
        QTest::mouseClick(d.ApplyButton, Qt::LeftButton);
        QVERIFY(a->expanded());
        QVERIFY(b->expanded());
        QCOMPARE(w.tree().topItem(), b);
        QCOMPARE(value("Quillbox", "ExpandAll"), std::string("0"));
    }

    // The fixture's FileMRU entry fills the window's list and enables Reopen1. BitBtn3 asks once.
    // No keeps the section. Yes removes the whole FileMRU section, including an entry another
    // writer added after the dialog opened, and empties the list and the Reopen1 menu and disables
    // it. A later Cancel does not bring the section back.
    void theFileHistoryGoesOnlyOnYes() {
        TMainForm1& w = *m_window;
        QCOMPARE(w.state().FMRUList, QStringList{QStringLiteral("/data/a.qxd")});
        QVERIFY(w.action("Reopen1")->isEnabled());
        const struct {
            const char* name;
            MessageBox::Button answer;
            bool erased;
        } cases[] = {{"No keeps it", MessageBox::Button::No, false},
                     {"Yes erases it", MessageBox::Button::Yes, true}};
        for (const auto& c : cases) {
            const CaseTrace trace{c.name};
            MessageBox::ScriptedResponder answers;
            answers.queue(c.answer);
            TOptionDialog& d = open();
            QVERIFY(settings().update(
                [](IniDocument& doc) { doc.setValue("FileMRU", "1", "/b.qxd"); }));
            QTest::mouseClick(d.BitBtn3, Qt::LeftButton);
            QCOMPARE(answers.requests().size(), size_t(1));
            QCOMPARE(answers.requests()[0].text,
                     QStringLiteral("ファイルの編集履歴を削除しますか？"));
            QCOMPARE(answers.requests()[0].caption, QStringLiteral("確認"));
            QCOMPARE(answers.requests()[0].icon, MessageBox::Icon::Question);
            QCOMPARE(settings().sectionExists("FileMRU"), !c.erased);
            QCOMPARE(w.state().FMRUList.isEmpty(), c.erased);
            QCOMPARE(w.menu("Reopen1")->actions().isEmpty(), c.erased);
            QCOMPARE(w.action("Reopen1")->isEnabled(), !c.erased);
            // The window's other keys stay.
            QCOMPARE(value("ShortCutKeys", "New1"), std::string("16462"));
            QTest::mouseClick(d.CancelButton, Qt::LeftButton);
            QCOMPARE(settings().sectionExists("FileMRU"), !c.erased);
            delete m_dialog;
        }
    }

    // Histories seeded in the file fill the open find and replace dialogs. The first BitBtn6 press
    // is answered No and changes nothing. The second, Yes, removes both sections and empties the
    // combo lists of both open dialogs, while the text being typed stays.
    void theFindHistoriesGoAlsoFromOpenFindDialogs() {
        TMainForm1& w = *m_window;
        QVERIFY(settings().update([](IniDocument& doc) {
            doc.setValue("FindHistory", "Text0", "apple");
            doc.setValue("FindHistory", "Text1", "pear");
            doc.setValue("ReplHistory", "Text0", "plum");
        }));
        userNode(w, "A", "apple");
        w.tbFindClick();
        QVERIFY(FindForm1);
        w.Replace1Click();
        QVERIFY(SeekDialog);
        QCOMPARE(FindForm1->FindEdit->count(), 2);
        QCOMPARE(SeekDialog->ReplEdit->count(), 1);
        FindForm1->FindEdit->setEditText(QStringLiteral("typed"));

        MessageBox::ScriptedResponder answers;
        answers.queue(MessageBox::Button::No);
        answers.queue(MessageBox::Button::Yes);
        TOptionDialog& d = open();
        QTest::mouseClick(d.BitBtn6, Qt::LeftButton);
        QVERIFY(settings().sectionExists("FindHistory"));
        QCOMPARE(FindForm1->FindEdit->count(), 2);
        QTest::mouseClick(d.BitBtn6, Qt::LeftButton);
        QCOMPARE(answers.requests().size(), size_t(2));
        QCOMPARE(answers.requests()[1].text, QStringLiteral("検索・置換の履歴を削除しますか？"));
        QCOMPARE(answers.requests()[1].caption, QStringLiteral("確認"));
        QVERIFY(!settings().sectionExists("FindHistory"));
        QVERIFY(!settings().sectionExists("ReplHistory"));
        QCOMPARE(FindForm1->FindEdit->count(), 0);
        QCOMPARE(FindForm1->FindEdit->currentText(), QStringLiteral("typed"));
        QCOMPARE(SeekDialog->FindEdit->count(), 0);
        QCOMPARE(SeekDialog->ReplEdit->count(), 0);
        QTest::mouseClick(d.CancelButton, Qt::LeftButton);

        // Closed, they write back lists that no longer hold the erased texts.
        SeekDialog->close();
        FindForm1->close();
        for (const char* section : {"FindHistory", "ReplHistory"})
            for (const std::string& key : settings().readSection(section))
                QVERIFY2(value(section, key) != "apple" && value(section, key) != "pear" &&
                             value(section, key) != "plum",
                         key.c_str());
    }
};

int main(int argc, char** argv) {
    OptionDlgSaveTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "OptionDlgSaveTest.moc"
