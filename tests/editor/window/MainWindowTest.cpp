/*
 * Drives the real main window offscreen and checks what the user and the settings file see: the
 * outline tree, the memo pane, the title box, the status panels, the enabled commands, and the
 * settings written on close. Each slot gets its own settings folder from init and cleanup, writes
 * any settings text it needs before start(), then works the window through clicks, keys and
 * input-method commits. Scripted responders for message boxes, file dialogs, process launches and
 * the caps-lock probe record requests or supply answers in place of the real ones. Table-driven
 * slots loop over their rows and close the window at the end of each row, so the next start reads
 * fresh settings.
 */
#include "Application.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "FileDialog.h"
#include "Beep.h"
#include "IniFile.h"
#include "InstanceLock.h"
#include "KeyboardState.h"
#include "LetterLine.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "OddFiles.h"
#include "OutlineModel.h"
#include "OutlineTreeView.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Numbered short lines, every fifth a paragraph that wraps in any window of these tests.
std::string linesWithWrappingParagraphs(int lineCount) {
    // Thirty copies of the phrase make a single line long enough to wrap in every window size
    // these tests use.
    std::string paragraph;
    for (int i = 0; i < 30; ++i)
        paragraph += Cp932Codec::fromUtf8("折り返す長い段落の文 ");
    std::string text;
    for (int line = 1; line <= lineCount; ++line)
        text += (line % 5 == 0 ? paragraph : Cp932Codec::fromUtf8("行 ") + std::to_string(line)) +
                "\r\n";
    return text;
}

} // namespace

// Drives the real main window offscreen, on a screen of the size the test main
// configured, with a settings folder of its own for every test.
class MainWindowTest : public MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before every slot, so each test starts with settings and document folders
    // of its own.
    void init() { initFixture(); }
    // Runs after every slot, including failed ones, so a window left open by a failing check does
    // not leak into the next test.
    void cleanup() { cleanupFixture(); }

    void startsWithANewDocumentAndTheDefaults() {
        // The default 800x600 bounds at 80,60 fit only on a screen taller than 600 pixels; smaller
        // screens are covered by aSmallScreenGivesTheWorkArea.
        if (QGuiApplication::primaryScreen()->geometry().height() <= 600)
            QSKIP("the default bounds need a screen taller than 600 pixels");
        TMainForm1& w = start();
        QCOMPARE(w.windowTitle(), QStringLiteral("Untitled - Quillbox"));
        OutlineTree& tree = w.tree();
        // A fresh document holds exactly two top-level nodes, the document and the paper folder,
        // at absolute indexes 0 and 1.
        QCOMPARE(tree.topLevelCount(), 2);
        QCOMPARE(tree.topLevel(0)->text(), std::string("Untitled"));
        QCOMPARE(tree.topLevel(0)->imageIndex(), int(nkDocument));
        QCOMPARE(tree.topLevel(0)->absoluteIndex(), 0);
        QCOMPARE(tree.topLevel(1)->text(), std::string("Paper Folder"));
        QCOMPARE(tree.topLevel(1)->imageIndex(), int(nkPaperFolder));
        QCOMPARE(tree.topLevel(1)->absoluteIndex(), 1);
        // Top-level nodes carry no node data; only user nodes added under them get a data record.
        QVERIFY(!tree.topLevel(0)->data() && !tree.topLevel(1)->data());
        const QModelIndex documentRow = w.treePane()->outlineModel()->indexOf(tree.topLevel(0));
        // By default the tree shows a picture for the document row;
        // noTreeIconsLeavesTheTreeWithoutPictures checks the opposite case.
        QVERIFY(!documentRow.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).isNull());
        QCOMPARE(tree.selected(), tree.topLevel(0));
        // With a top-level node selected, the memo is empty and read-only and the title box is
        // disabled but still shows the node's title.
        QVERIFY(w.memoPane()->isReadOnly());
        QVERIFY(w.memoPane()->text().empty());
        QVERIFY(!w.titleEdit()->isEnabled());
        QCOMPARE(w.titleEdit()->text(), QStringLiteral("Untitled"));
        QVERIFY(!w.state().FModified);

        // These are the defaults an empty settings folder yields: window bounds, tree width in the
        // splitter, fonts, a tab width of 2 and both indent options on.
        QCOMPARE(w.pos(), QPoint(80, 60));
        QCOMPARE(w.size(), QSize(800, 600));
        QCOMPARE(w.splitter()->sizes().value(0), 182);
        QCOMPARE(w.treePane()->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(w.treePane()->font().pointSize(), 9);
        QCOMPARE(w.memoPane()->font().family(), QStringLiteral("Terminal"));
        QCOMPARE(w.memoPane()->font().pointSize(), 14);
        QCOMPARE(w.memoPane()->tabWidth(), 2);
        QVERIFY(w.state().FAutoIndent);
        QVERIFY(w.state().FBSUnindent);
        // Panel 0 shows the window size as width x height.
        QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("800x600"));

        // Programs a fresh settings file gets, as Linux has them.
        const IniFile ini = settings();
        // Only the presence of TextEditor and PrintOption is checked; PrintTool is compared by
        // value.
        QVERIFY(ini.valueExists("Quillbox", "TextEditor"));
        QCOMPARE(ini.readString("Quillbox", "PrintTool"), std::string("lp"));
        QVERIFY(ini.valueExists("Quillbox", "PrintOption"));
        // Printing through the editor stays off in a fresh settings file.
        QVERIFY(!w.state().FPrintByEditorEnabled);
    }

    void aSmallScreenGivesTheWorkArea() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // This slot only runs when the test main was given a screen 600 pixels tall or less; on
        // such a screen the default bounds cannot fit.
        if (screen->geometry().height() > 600)
            QSKIP("runs on the 600-pixel screen of its own test registration");
        TMainForm1& w = start();
        // The window with its frame: nothing of it lies outside the work area.
        QCOMPARE(w.frameGeometry(), screen->availableGeometry());
    }

    void noTreeIconsLeavesTheTreeWithoutPictures() {
        // The settings text is written raw, with CR LF lines, before start() so the window reads
        // it as it would at a real program start.
        writeSettings("[Quillbox]\r\nNoTreeIcons=1\r\n");
        TMainForm1& w = start();
        const QModelIndex documentRow = w.treePane()->outlineModel()->indexOf(w.tree().topLevel(0));
        // With NoTreeIcons set, the document row has no icon at all, not merely an empty pixmap.
        QVERIFY(documentRow.data(Qt::DecorationRole).value<QIcon>().isNull());
    }

    void noChipHintSwitchesTheTreesTitleTipsOffFromTheStart() {
        // Both rounds run in one slot, closing the window each time so the second start builds a
        // new window that reads the new settings; an empty settings text stands for the default.
        for (const bool off : {false, true}) {
            writeSettings(off ? "[TreePane]\r\nNoChipHint=1\r\n" : "");
            TMainForm1& w = start();
            // Tree tooltips are on unless NoChipHint=1 was read at start.
            QCOMPARE(w.treePane()->toolTips(), !off);
            QVERIFY(closeWindow());
        }
    }

    void theLoaderStartsWhenResidentAndNoLoaderHoldsTheLock() {
        struct Case {
            const char* name;
            QByteArray settings;
            bool lockHeld;
            bool starts;
        };
        // The second row shows that a Loaded=1 flag left behind does not stop the start; only a
        // held loader lock does.
        const Case cases[] = {
            {"resident, no loader", "[Quillbox]\r\nInTaskTray=1\r\n", false, true},
            {"Loaded left at 1 by a killed loader", "[Quillbox]\r\nInTaskTray=1\r\nLoaded=1\r\n", false, true},
            {"a loader holds the lock", "[Quillbox]\r\nInTaskTray=1\r\nLoaded=1\r\n", true, false},
            {"not resident", "[Quillbox]\r\nInTaskTray=0\r\n", false, false},
        };
        for (const Case& c : cases) {
            // Kept as a QByteArray so QVERIFY2 can name the failing row.
            const QByteArray name(c.name);
            writeSettings(c.settings);
            // The lock lives only for this row and is released when the pointer goes out of scope
            // at the end of the iteration, so later rows see it free.
            std::unique_ptr<InstanceLock> lock;
            if (c.lockHeld) {
                lock = std::make_unique<InstanceLock>(InstanceLock::loaderLockPath());
                // Confirms the test itself holds the lock before the window starts, so the row
                // really tests the held case.
                QCOMPARE(lock->state(), InstanceLock::State::Taken);
            }
            // Made before start() so any launch the window asks for while starting or closing
            // lands in its calls list.
            Process::ScriptedLauncher launcher;
            start();
            QVERIFY2(closeWindow(), name.constData());
            // Exactly one launch for rows that start the loader, none otherwise.
            QVERIFY2(launcher.calls.size() == (c.starts ? 1u : 0u), name.constData());
            if (c.starts) {
                // The loader is run from the executable folder with no arguments and with that
                // folder as its working folder.
                QCOMPARE(launcher.calls[0].program, ProgramPaths::executableFolder() + QStringLiteral("/qxLoader"));
                QVERIFY(launcher.calls[0].arguments.isEmpty());
                QCOMPARE(launcher.calls[0].workingFolder, ProgramPaths::executableFolder());
            }
            // Asking never takes the lock, so a loader starting meanwhile is not turned away.
            if (c.lockHeld)
                QVERIFY2(InstanceLock::isHeld(InstanceLock::loaderLockPath()), name.constData());
            else
                QVERIFY2(!InstanceLock::isHeld(InstanceLock::loaderLockPath()), name.constData());
        }
    }

    void closingWritesTheWindowAndTheMemoSettings() {
        TMainForm1& w = start();
        // Moved and resized after start, so the values written on close must come from the window
        // as it is then, not from the defaults.
        w.move(120, 90);
        w.resize(700, 500);
        QVERIFY(closeWindow());
        const IniFile ini = settings();
        QCOMPARE(ini.readString("Window", "WinX"), std::string("120"));
        QCOMPARE(ini.readString("Window", "WinY"), std::string("90"));
        QCOMPARE(ini.readString("Window", "WinW"), std::string("700"));
        QCOMPARE(ini.readString("Window", "WinH"), std::string("500"));
        QCOMPARE(ini.readString("Window", "Maximized"), std::string("0"));
        // Only the presence of the tree width is checked, not its value.
        QVERIFY(ini.valueExists("Window", "Tree"));
        QCOMPARE(ini.readString("MemoPane", "TabSize"), std::string("2"));
        QCOMPARE(ini.readString("MemoPane", "icWUBack"), std::string("clYellow"));
        QCOMPARE(ini.readString("MemoPane", "icTFLine"), std::string("1"));
        QCOMPARE(ini.readString("Quillbox", "EnableCtrlAltKey"), std::string("0"));
        // No document was opened or saved, so no recently used list is written.
        QVERIFY(!ini.sectionExists("FileMRU"));
    }

    void closingMinimisedKeepsTheBoundsAndWritesTheTree() {
        // These bounds and the tree width of 150 are what the close must write back.
        writeSettings("[Window]\r\nWinX=10\r\nWinY=20\r\nWinW=640\r\nWinH=480\r\nMaximized=0\r\nTree=150\r\n");
        TMainForm1& w = start();
        QCOMPARE(w.splitter()->sizes().value(0), 150);
        // The move made while minimised must not reach the settings: the close writes 10 and 640
        // from before minimising.
        w.showMinimized();
        QTRY_VERIFY(w.isMinimized());
        w.move(300, 300);
        QVERIFY(closeWindow());
        const IniFile ini = settings();
        QCOMPARE(ini.readString("Window", "WinX"), std::string("10"));
        QCOMPARE(ini.readString("Window", "WinW"), std::string("640"));
        QCOMPARE(ini.readString("Window", "Maximized"), std::string("0"));
        QCOMPARE(ini.readString("Window", "Tree"), std::string("150"));
    }

    void closingMinimisedFromMaximisedWritesNoFlag() {
        writeSettings("[Window]\r\nWinX=10\r\nWinY=20\r\nWinW=640\r\nWinH=480\r\nMaximized=0\r\n");
        TMainForm1& w = start();
        // Maximised and minimised at once; the close still writes Maximized=0, so only a window
        // that is maximised and not minimised writes the flag.
        w.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
        QTRY_VERIFY(w.isMinimized());
        QVERIFY(closeWindow());
        QCOMPARE(settings().readString("Window", "Maximized"), std::string("0"));
    }

    void closingMaximisedWritesOnlyTheFlag() {
        writeSettings("[Window]\r\nWinX=10\r\nWinY=20\r\nWinW=640\r\nWinH=480\r\n");
        TMainForm1& w = start();
        // A maximised close writes Maximized=1 and leaves WinW at 640 from the settings instead of
        // the maximised size.
        w.showMaximized();
        QTRY_VERIFY(w.isMaximized());
        QVERIFY(closeWindow());
        const IniFile ini = settings();
        QCOMPARE(ini.readString("Window", "Maximized"), std::string("1"));
        QCOMPARE(ini.readString("Window", "WinW"), std::string("640"));
    }

    void garbageSettingsNeverStopTheStart() {
        // Every value is out of range or not a number: a far-off X, a negative Y, a non-numeric
        // width, a zero height, a negative tree width, tab size and font sizes, and a title index
        // past the table.
        writeSettings("[Window]\r\nWinX=99999\r\nWinY=-5\r\nWinW=abc\r\nWinH=0\r\nTree=-40\r\n"
                      "[MemoPane]\r\nTabSize=-3\r\nFontSize=0\r\n[TreePane]\r\nFontSize=1000000\r\n"
                      "[DefaultTitles]\r\nCheckIndex=7\r\n");
        TMainForm1& w = start();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Whatever the bounds read, the window's top-left corner ends up inside the work area.
        QVERIFY(screen.contains(w.frameGeometry().topLeft()));
        if (QGuiApplication::primaryScreen()->geometry().height() > 600)
            QCOMPARE(w.size(), QSize(800, 600));
        else // the work area, frame included
            QCOMPARE(w.frameGeometry().size(), screen.size());
        // Each bad value falls back to its default: tree 182, tab 2, memo font 14, tree font 9,
        // and the default title Memo at index 1.
        QCOMPARE(w.splitter()->sizes().value(0), 182);
        QCOMPARE(w.memoPane()->tabWidth(), 2);
        QCOMPARE(w.memoPane()->font().pointSize(), 14);
        QCOMPARE(w.treePane()->font().pointSize(), 9);
        QCOMPARE(w.state().FDefaultTitles[1], std::string("Memo"));
    }

    // FIFOs where the settings file and the template list belong read as missing files: the
    // window starts with the defaults, and its close puts a settings file in place.
    void fifosInPlaceOfTheSettingsFilesReadAsMissing() {
        // The program folder is created first so that a FIFO can be made at the template list's
        // path inside it.
        QDir().mkpath(ProgramPaths::programFolder());
        const QString templateList =
            ProgramPaths::programFolder() + QStringLiteral("/Template.ini");
        QVERIFY(makeFifo(settingsPath()));
        QVERIFY(makeFifo(templateList));
        // The watchdog covers the close as well as the start, since it is stopped only after
        // closeWindow(); the test requires that it never fired.
        FifoWatchdog watchdog({settingsPath(), templateList});
        TMainForm1& w = start();
        QCOMPARE(w.memoPane()->font().family(), QStringLiteral("Terminal"));
        QCOMPARE(w.memoPane()->tabWidth(), 2);
        // With no template list read, the template menu holds a single action.
        QCOMPARE(w.menu("Template1")->actions().size(), 1);
        QVERIFY(closeWindow());
        watchdog.stop();
        QVERIFY(!watchdog.fired());
        QCOMPARE(settings().readString("MemoPane", "TabSize"), std::string("2"));
        // After the close the settings path is a regular file in place of the FIFO, and it holds
        // the default tab size.
        QVERIFY(QFileInfo(settingsPath()).isFile());
    }

    void boundsOffEveryScreenComeBackOntoIt() {
        // The saved position lies far beyond the screen while the size fits it.
        writeSettings("[Window]\r\nWinX=5000\r\nWinY=4000\r\nWinW=900\r\nWinH=700\r\n");
        TMainForm1& w = start();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(w.frameGeometry().topLeft()),
                 qPrintable(QStringLiteral("%1,%2").arg(w.x()).arg(w.y())));
        // The whole 900-pixel width fits inside the work area's right edge, and the size itself is
        // kept; only the position is moved.
        QVERIFY(w.frameGeometry().left() + 900 <= screen.right() + 1);
        QCOMPARE(w.size(), QSize(900, 700));
    }

    void closeQuestionKeepsTheWindowUnlessSavedOrNo() {
        struct Case {
            const char* name;
            bool noConfirm;
            std::vector<MessageBox::Button> answers;
            bool closes;
            int questions;
        };
        // In the last row FNoConfirm asks for a silent save, which fails because the untitled
        // document's save dialog is cancelled, so the close falls back to the same one question.
        const Case cases[] = {
            {"Cancel keeps it open", false, {MessageBox::Button::Cancel}, false, 1},
            {"Yes with the save dialog cancelled keeps it open", false, {MessageBox::Button::Yes}, false, 1},
            {"No closes without saving", false, {MessageBox::Button::No}, true, 1},
            {"a failed silent save falls back to the question", true, {MessageBox::Button::No}, true, 1},
        };
        for (const Case& c : cases) {
            TMainForm1& w = start();
            // Marking the document changed is what makes the close ask at all.
            w.state().FModified = true;
            w.state().FNoConfirm = c.noConfirm;
            MessageBox::ScriptedResponder responder;
            FileDialog::ScriptedResponder dialogs; // the untitled document's save dialog is cancelled
            // Answers are handed out in queue order, one per question asked.
            for (MessageBox::Button answer : c.answers)
                responder.queue(answer);
            const bool closed = closeWindow();
            QVERIFY2(closed == c.closes, c.name);
            // Every row asks exactly one question, with the file-save caption and Yes, No and
            // Cancel buttons.
            QVERIFY2(int(responder.requests().size()) == c.questions, c.name);
            QCOMPARE(responder.requests().front().caption, QStringLiteral("ファイル保存の確認"));
            QCOMPARE(responder.requests().front().buttons, MessageBox::Buttons::YesNoCancel);
            if (!closed) {
                // A refused close writes no settings and keeps the window shown; FModified is then
                // cleared so the second close goes through without a question.
                QVERIFY2(!settings().sectionExists("Window"), c.name); // nothing written
                QVERIFY(m_window->isVisible());
                m_window->state().FModified = false;
                QVERIFY(closeWindow());
            }
            // Removed so the next row's check for a missing Window section is not fooled by this
            // row's close having written one.
            QFile::remove(settingsPath());
        }
    }

    void aMissingCommandLineFileIsReportedThenANewDocument() {
        MessageBox::ScriptedResponder responder;
        // -N names a file that does not exist; the start reports it in one box and then shows a
        // new untitled document.
        TMainForm1& w = start({QStringLiteral("-N"), QStringLiteral("/nowhere/at/all.qxd")});
        // QTRY is needed because the report and the new document come from the event loop after
        // start() has returned.
        QTRY_COMPARE(w.windowTitle(), QStringLiteral("Untitled - Quillbox"));
        QCOMPARE(responder.requests().size(), size_t(1));
        QCOMPARE(responder.requests()[0].caption, QStringLiteral("ファイルエラー"));
        QVERIFY(responder.requests()[0].text.startsWith(QStringLiteral("指定されたファイル /nowhere/at/all.qxd を開けませんでした。\r\n")));
        // The box text begins with the path and a CR LF, and it uses the information icon.
        QCOMPARE(responder.requests()[0].icon, MessageBox::Icon::Information);
    }

    void aMessageAtStartComesAfterTheWindowsFirstPaint() {
        // Paints of the main window's panes, seen before any of its widgets is made.
        struct PaintWatch : QObject {
            bool painted = false;
            bool eventFilter(QObject* watched, QEvent* event) override {
                auto* widget = qobject_cast<QWidget*>(watched);
                // Only paints of widgets whose top-level window is a main window count; the filter
                // returns false so every event still reaches its widget.
                if (event->type() == QEvent::Paint && widget && qobject_cast<TMainForm1*>(widget->window()))
                    painted = true;
                return false;
            }
        } watch;
        // Installed on the application before start(), so it sees the panes' first paints as soon
        // as they happen.
        qApp->installEventFilter(&watch);
        bool paintedFirst = false;
        MessageBox::setResponder([&](const MessageBox::Request&) {
            // Records whether a paint had happened when the box was asked for, which is what the
            // test checks.
            paintedFirst = watch.painted;
            return MessageBox::Button::Ok;
        });
        TMainForm1& w = start({QStringLiteral("-N"), QStringLiteral("/nowhere/at/all.qxd")});
        QTRY_COMPARE(w.windowTitle(), QStringLiteral("Untitled - Quillbox"));
        // The responder and filter are removed before the check, so a failing QVERIFY leaves no
        // hook behind for later slots.
        MessageBox::setResponder({});
        qApp->removeEventFilter(&watch);
        QVERIFY(paintedFirst);
    }

    void theObsoleteSwitchShowsItsNotice() {
        MessageBox::ScriptedResponder responder;
        // The -s switch brings a warning box naming it, and the window still starts on a new
        // untitled document.
        TMainForm1& w = start({QStringLiteral("-s")});
        QTRY_COMPARE(responder.requests().size(), size_t(1));
        QCOMPARE(responder.requests()[0].caption, QStringLiteral("-s is not available."));
        QCOMPARE(responder.requests()[0].icon, MessageBox::Icon::Warning);
        QCOMPARE(w.windowTitle(), QStringLiteral("Untitled - Quillbox"));
    }

    void selectingAUserNodeLoadsItsTextAndLeavingStoresIt() {
        TMainForm1& w = start();
        OutlineTree& tree = w.tree();
        // At start the document node is selected, so the memo is added under it.
        OutlineNode* memo = w.AddChildNode(nkMemo, Cp932Codec::fromUtf8("メモ"));
        QVERIFY(memo);
        // MemoStr is set before the node is selected, so the selection loads exactly these bytes.
        memo->data()->MemoStr = Cp932Codec::fromUtf8("一行目\r\n二行目");
        tree.select(memo);
        QCOMPARE(w.memoPane()->text(), Cp932Codec::fromUtf8("一行目\r\n二行目"));
        QVERIFY(!w.memoPane()->isReadOnly());
        QVERIFY(w.titleEdit()->isEnabled());
        QCOMPARE(w.titleEdit()->text(), QStringLiteral("メモ"));

        w.memoPane()->setFocus();
        // The caret goes to the end so the committed character is appended after the second line.
        w.memoPane()->setSelStart(w.memoPane()->GetTextLength());
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("あ"));
        QApplication::sendEvent(w.memoPane(), &commit);
        // For a look at the window: QUILLBOX_GRAB_DIR=/some/folder
        if (const QString grabDir = qEnvironmentVariable("QUILLBOX_GRAB_DIR"); !grabDir.isEmpty())
            w.grab().save(grabDir + QStringLiteral("/memo.png"));
        // Selecting a top-level node stores the memo back into the node's MemoStr, with the
        // committed character, and sets its Modify flag; the memo is then cleared and made
        // read-only.
        tree.select(tree.topLevel(1));
        QCOMPARE(memo->data()->MemoStr, Cp932Codec::fromUtf8("一行目\r\n二行目あ"));
        QVERIFY(memo->data()->Modify);
        QVERIFY(w.memoPane()->text().empty());
        QVERIFY(w.memoPane()->isReadOnly());
    }

    void deletingTheSelectedNodeMovesTheSelectionAndWritesNoDeadRecord() {
        TMainForm1& w = start();
        OutlineTree& tree = w.tree();
        // The paper folder is selected so A goes under it, and B is then added under A.
        tree.select(tree.topLevel(1));
        OutlineNode* a = w.AddChildNode(nkCategory, "A");
        tree.select(a);
        OutlineNode* b = w.AddChildNode(nkMemo, "B");
        tree.select(b);
        w.memoPane()->setFocus();
        // Typing makes B's memo dirty before its parent is deleted.
        QTest::keyClicks(w.memoPane(), QStringLiteral("text"));
        // Deleting A also removes B: the selection moves to the paper folder, only the two
        // top-level nodes remain, and the memo is left empty rather than holding the typed text.
        tree.deleteNode(a);
        QCOMPARE(tree.selected(), tree.topLevel(1));
        QCOMPARE(tree.count(), 2);
        QVERIFY(w.memoPane()->text().empty());
    }

    // ---- the selection binding ----

    // Lets the event loop wait once, as it does when the user pauses.
    void eachNodeKeepsItsTextScrollAndSelection() {
        // Return marks, the caret line and a font size of 12 are switched on, so the saved scroll
        // and selection must survive these display options.
        writeSettings("[MemoPane]\r\nShowReturn=1\r\nShowCaretLine=1\r\nFontSize=12\r\n");
        TMainForm1& w = start();
        std::string longText;
        for (int line = 1; line <= 300; ++line)
            longText += Cp932Codec::fromUtf8("行\tタブ ") + std::to_string(line) + "\r\n";
        OutlineNode* a = userNode(w, "A", longText);
        OutlineNode* b = userNode(w, "B", Cp932Codec::fromUtf8("別のメモ"));
        clickNode(w, a);
        QCOMPARE(w.tree().selected(), a);
        TExtMemo* memo = w.memoPane();
        memo->setFocus();
        memo->setFirstVisibleLine(120);
        memo->setSelection(3000, 7);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("追記"));
        QApplication::sendEvent(memo, &commit);
        if (const QString grabDir = qEnvironmentVariable("QUILLBOX_GRAB_DIR"); !grabDir.isEmpty())
            w.grab().save(grabDir + QStringLiteral("/nodes.png"));
        const std::string typed = memo->text();
        const int top = memo->GetFirstVisibleLine();
        const int selStart = memo->selStart();
        // Guards that the memo really scrolled, so the comparison after returning is not trivially
        // true at the top.
        QVERIFY(top > 100);

        clickNode(w, b);
        QCOMPARE(w.tree().selected(), b);
        QCOMPARE(memo->text(), Cp932Codec::fromUtf8("別のメモ"));
        clickNode(w, a);
        QCOMPARE(memo->text(), typed);
        QVERIFY(memo->isModified());
        QCOMPARE(memo->GetFirstVisibleLine(), top);
        QCOMPARE(memo->selStart(), selStart);
        QCOMPARE(memo->selLength(), 0);
        // Each node's text is loaded fresh, so switching nodes leaves no undo history, yet the
        // node and the document stay marked changed.
        QVERIFY(!memo->CanUndo()); // undo never crosses nodes
        QVERIFY(w.state().FModified);
    }

    void aMemoScrolledDownShowsAgainToThePixel_data() {
        // Each row scrolls by PageDown presses, by single scroll steps, or by both.
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lines");
        QTest::newRow("three pages, inside a paragraph") << 3 << 0;
        QTest::newRow("seven pages, to the end") << 7 << 0;
        QTest::newRow("two lines, a line of its own on top") << 0 << 2;
        QTest::newRow("a page and a line") << 1 << 1;
    }

    // Scrolled down and left, a memo shows again to the pixel as it was left, though its
    // lines stand at fractions of a pixel.
    void aMemoScrolledDownShowsAgainToThePixel() {
        QFETCH(int, pages);
        QFETCH(int, lines);
        TMainForm1& w = start();
        // A fixed size and an exposed window make the viewport grabs comparable pixel for pixel.
        w.resize(700, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const std::string longText = linesWithWrappingParagraphs(200);
        OutlineNode* nodes[4];
        // Four nodes share the same text, so one of the visits away shows a memo of equal content,
        // which must still not change the view of nodes[3].
        for (int i = 0; i < 4; ++i)
            nodes[i] = userNode(w, "memo", longText);
        OutlineNode* other = userNode(w, "other", "x");
        clickNode(w, nodes[3]);
        TExtMemo* memo = w.memoPane();
        // A zero-width caret keeps blinking out of the grabs.
        memo->setCursorWidth(0); // no blinking caret between the grabs
        memo->setFocus();
        for (int i = 0; i < pages; ++i)
            QTest::keyClick(memo, Qt::Key_PageDown);
        for (int i = 0; i < lines; ++i)
            memo->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // The caret in view, which showing the memo again brings into view.
        memo->setTextCursor(memo->cursorForPosition(QPoint(0, memo->viewport()->height() / 2)));
        const QImage left = memo->viewport()->grab().toImage();
        const int topLine = memo->GetFirstVisibleLine();
        // After leaving for a short memo and for one of the same text, the same first line and the
        // identical image must come back.
        for (OutlineNode* away : {other, nodes[2]}) {
            clickNode(w, away);
            clickNode(w, nodes[3]);
            QCOMPARE(memo->GetFirstVisibleLine(), topLine);
            QVERIFY(memo->viewport()->grab().toImage() == left);
        }
    }

    void aTextOnlyLookedAtKeepsItsBytesAndAnEditedOneItsUntouchedLines() {
        TMainForm1& w = start();
        // The bytes must come back unchanged after the node has only been shown.
        const std::string odd = std::string("a\rb\nc\x01" "d") + "\xED\x40"; // lone CR, lone LF, control, duplicate form
        OutlineNode* node = userNode(w, "odd", odd);
        OutlineNode* other = userNode(w, "other", "x");
        clickNode(w, node);
        // The lone CR and the lone LF each end a line, so these bytes show as three lines.
        QCOMPARE(w.memoPane()->GetLineCount(), 3); // a lone CR and a lone LF each end a line
        clickNode(w, other);
        QCOMPARE(node->data()->MemoStr, odd);

        clickNode(w, node);
        w.memoPane()->setFocus();
        // Typing z and Return at the very start edits the text; only then are the line breaks
        // rewritten as CR LF.
        w.memoPane()->setSelStart(0);
        QTest::keyClick(w.memoPane(), Qt::Key_Z);
        QTest::keyClick(w.memoPane(), Qt::Key_Return);
        clickNode(w, other);
        // Line breaks are written as CR LF; the line not typed in keeps its duplicate form.
        QCOMPARE(node->data()->MemoStr, std::string("z\r\na\r\nb\r\nc\x01" "d") + "\xED\x40");
    }

    // A large memo is shown again from the document built when it was first shown.
    void aLargeMemoShownAgainTakesEditsAndChangesMadeWhileAway() {
        TMainForm1& w = start();
        std::string textA;
        std::string textB;
        // Lines are added until A passes 200,000 bytes; B gets the same number of lines, so A and
        // B have equal line counts.
        for (int line = 0; textA.size() < 200'000; ++line) {
            textA += Cp932Codec::fromUtf8("メモＡの行 ") + std::to_string(line) + "\r\n";
            textB += Cp932Codec::fromUtf8("メモＢの行 ") + std::to_string(line) + "\r\n";
        }
        OutlineNode* a = userNode(w, "A", textA);
        OutlineNode* b = userNode(w, "B", textB);
        TExtMemo* memo = w.memoPane();
        // Showing A, B and A again means both nodes have been shown once before the checks.
        for (OutlineNode* node : {a, b, a})
            clickNode(w, node);
        // Taken from A, this count is also B's count, since both have the same number of lines.
        const int lines = memo->GetLineCount();
        clickNode(w, b);
        QCOMPARE(memo->text(), textB);
        // A node shown again without edits is not marked modified.
        QVERIFY(!memo->isModified());

        memo->setFocus();
        memo->setSelStart(0);
        // The commit goes in at the start, followed by three Returns, giving the commit, three CR
        // LFs, and then B's original text.
        commitText(memo, QStringLiteral("追記"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(memo, Qt::Key_Return);
        clickNode(w, a);
        const std::string edited = Cp932Codec::fromUtf8("追記") + "\r\n\r\n\r\n" + textB;
        QCOMPARE(b->data()->MemoStr, edited);
        QVERIFY(b->data()->Modify);
        QCOMPARE(b->data()->LinCnt, lines + 3);
        // SelPos counts bytes: the committed text's byte length plus 6 for the three CR LFs of two
        // bytes each.
        QCOMPARE(b->data()->SelPos, static_cast<int>(Cp932Codec::fromUtf8("追記").size()) + 6);
        clickNode(w, b);
        QCOMPARE(memo->text(), edited);
        QVERIFY(memo->isModified());

        // A, left unedited, is changed in the tree while B is shown, as a replace over the tree does.
        const std::string replaced = "XY" + textA.substr(2);
        // A's bytes are changed in the tree while B is shown, so showing A again must take the new
        // bytes rather than the document built earlier.
        a->data()->MemoStr = replaced;
        clickNode(w, a);
        QCOMPARE(memo->text(), replaced);
        clickNode(w, b);
        QCOMPARE(memo->text(), edited);
    }

    void loadingClampsAStaleSelectionAndTopLine() {
        TMainForm1& w = start();
        OutlineNode* node = userNode(w, "short", Cp932Codec::fromUtf8("あいう"));
        // In CP932 each of the three kana is two bytes, so the text is 6 bytes long and byte 3
        // falls inside the second character.
        node->data()->SelPos = 3; // inside い
        node->data()->SelLen = 500;
        node->data()->TopLin = 90;
        clickNode(w, node);
        QCOMPARE(w.memoPane()->selStart(), 2);
        QCOMPARE(w.memoPane()->selStart() + w.memoPane()->selLength(), 6);
        QCOMPARE(w.memoPane()->GetFirstVisibleLine(), 0);
    }

    void topLevelNodesShowAnEmptyReadOnlyMemo() {
        TMainForm1& w = start();
        OutlineNode* node = userNode(w, "A", "text");
        clickNode(w, node);
        QVERIFY(!w.memoPane()->isReadOnly());
        clickNode(w, w.tree().topLevel(1));
        QVERIFY(w.memoPane()->text().empty());
        QVERIFY(w.memoPane()->isReadOnly());
        QVERIFY(!w.titleEdit()->isEnabled());
        QCOMPARE(w.titleEdit()->text(), QStringLiteral("Paper Folder"));
        // Delete and date insertion need a user node, so they are off while a top-level node is
        // selected.
        QVERIFY(!w.commands().isEnabled("TreeDelete"));
        QVERIFY(!w.commands().isEnabled("InsertDate"));
        QVERIFY(w.commands().isEnabled("Replace1")); // depends on the node count only
    }

    void aNewDocumentDisablesTheDocumentCommands() {
        TMainForm1& w = start();
        // With only the two top-level nodes, every command that needs document content is off,
        // Replace1 included, since it depends on the node count.
        for (const char* name : {"Save1", "SaveAs1", "tbSave", "SaveAsText", "PrintByEditor", "Replace1", "CountChar",
                                 "ExpandAllTree", "CollapseAllTree", "BookmarkMenu", "TreeCopy", "Find1"})
            QVERIFY2(!w.commands().isEnabled(name), name);
    }

    void aReadOnlyDocumentDisablesWhatWouldChangeIt() {
        TMainForm1& w = start();
        OutlineNode* node = userNode(w, "A", "text");
        // The read-only flag and the title box's read-only state are set by hand before the node
        // is selected.
        w.state().FReadOnly = true;
        w.titleEdit()->setReadOnly(true);
        clickNode(w, node);
        for (const char* name : {"TreeCut", "NewResult", "NodeUp", "NodeDown", "LevelUp", "LevelDown", "Exchange3",
                                 "TreeDelete", "TextIn", "EditByEditor", "InsertDate", "InsertTime", "Save1",
                                 "tbDelete"})
            QVERIFY2(!w.commands().isEnabled(name), name);
        // Commands that only read the document stay enabled.
        for (const char* name : {"TreeCopy", "SelectAll1", "Find1", "Replace1"})
            QVERIFY2(w.commands().isEnabled(name), name);
        QVERIFY(w.memoPane()->isReadOnly());
        QVERIFY(w.titleEdit()->isEnabled());
        QTest::keyClicks(w.titleEdit(), QStringLiteral("zz"));
        // Typed letters in the read-only title box change nothing and give no message.
        QCOMPARE(node->text(), std::string("A")); // silently read-only
        // Cleared so the check below shows that the commits themselves did not mark the document
        // changed.
        w.state().FModified = false;
        for (QWidget* box :
             {static_cast<QWidget*>(w.memoPane()), static_cast<QWidget*>(w.titleEdit())}) {
            box->setFocus();
            // Input method commits take another path into a widget than key presses, so both boxes
            // are tried this way too.
            commitText(box, QStringLiteral("X")); // the input method's way in
        }
        // Lets any idle work triggered by the commits run before the checks.
        runIdle();
        QCOMPARE(w.memoPane()->text(), std::string("text"));
        QCOMPARE(node->text(), std::string("A"));
        QVERIFY(!w.state().FModified);
        const int beeps = beepCount();
        w.treePane()->setFocus();
        QTest::keyClick(w.treePane(), Qt::Key_F2);
        // F2 in a read-only document opens no in-place editor and does not beep either.
        QVERIFY(!w.treePane()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly));
        QCOMPARE(beepCount(), beeps); // F2 does nothing in a read-only document
    }

    void titlesEditInTheTitleBoxAndInTheTree() {
        TMainForm1& w = start();
        OutlineNode* node = userNode(w, "A", "text");
        clickNode(w, node);
        // Cleared so the check after typing shows that the title edit alone marked the document
        // changed.
        w.state().FModified = false;
        w.titleEdit()->setFocus();
        w.titleEdit()->selectAll();
        QTest::keyClicks(w.titleEdit(), QStringLiteral("New"));
        QCOMPARE(node->text(), std::string("New"));
        QVERIFY(w.state().FModified);
        // Pasted line breaks never reach a title.
        w.titleEdit()->selectAll();
        w.titleEdit()->insert(QStringLiteral("x"));
        // The signal carries text with a line break, and the handler uses it instead of the box's
        // own "x", writing "onetwo" to the node and back into the box.
        Q_EMIT w.titleEdit()->textEdited(QStringLiteral("one\r\ntwo"));
        QCOMPARE(node->text(), std::string("onetwo"));
        QCOMPARE(w.titleEdit()->text(), QStringLiteral("onetwo"));

        // In the tree: F2 opens the editor on a user node, beeps on a top-level one.
        w.treePane()->setFocus();
        // F2 on a user node opens a line-edit child of the tree for in-place editing.
        QTest::keyClick(w.treePane(), Qt::Key_F2);
        auto* editor = w.treePane()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("樹の題"));
        QTest::keyClick(editor, Qt::Key_Return);
        // QTRY, because the view commits the edit through a queued call.
        QTRY_COMPARE(Cp932Codec::decode(node->text()), QStringLiteral("樹の題")); // the view commits queued
        QCOMPARE(w.titleEdit()->text(), QStringLiteral("樹の題"));

        clickNode(w, w.tree().topLevel(0));
        const int beeps = beepCount();
        w.treePane()->setFocus();
        // F2 on a top-level node opens nothing and beeps exactly once.
        QTest::keyClick(w.treePane(), Qt::Key_F2);
        QCOMPARE(beepCount(), beeps + 1);
    }

    // Ctrl+End and a letter in a memo of one long line answer before the lines above the
    // caret are counted: the panel shows the column at once and the line once counted, and
    // the letter lands in the text and in the node's bytes.
    void keyAtTheEndOfALongLineAnswersBeforeItsLinesAreCounted() {
        TMainForm1& w = start();
        // 2 << 20 is 2,097,152, so the memo holds a single line of over two million letters.
        const std::string line = letters(2 << 20);
        OutlineNode* node = userNode(w, "A", line);
        OutlineNode* other = userNode(w, "B", "one\r\n");
        clickNode(w, node);
        TExtMemo* memo = w.memoPane();
        memo->setFocus();
        // The caret goes to the end of the text, where the letter x is then typed.
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, QStringLiteral("x"));
        const QTextDocument* doc = memo->document();
        // The document holds more than 500 blocks, and its middle one has no lines laid out yet,
        // which shows the key was answered before the lines were counted.
        QVERIFY(doc->blockCount() > 500);
        QCOMPARE(doc->findBlockByNumber(doc->blockCount() / 2).layout()->lineCount(), 0);
        QCOMPARE(memo->selStart(), static_cast<int>(line.size()) + 1);
        const QString counting = w.statusPanel(4)->text();
        // While counting, panel 4 starts with an ellipsis in place of the line number; the column
        // after it is already right.
        QVERIFY2(counting.startsWith(QStringLiteral("  …：")), qPrintable(counting));
        QCOMPARE(counting.mid(4).trimmed().toInt(), memo->GetCaretColumn() + 1);
        QCOMPARE(memo->text(), line + "x");

        // Up to 60 seconds for the count to finish and the ellipsis to go.
        QTRY_VERIFY_WITH_TIMEOUT(!w.statusPanel(4)->text().contains(QChar(0x2026)), 60000);
        QVERIFY(memo->GetCaretLine() > 10000);
        // Line and column are each right-aligned in three characters.
        QCOMPARE(w.statusPanel(4)->text(), QStringLiteral("%1：%2")
                                               .arg(memo->GetCaretLine() + 1, 3)
                                               .arg(memo->GetCaretColumn() + 1, 3));
        clickNode(w, other);
        QCOMPARE(node->data()->MemoStr, line + "x");
    }

    // Left at the end of a long memo before its lines were counted, and shown again: the
    // status bar gives the caret's display line at once, wrapped paragraphs counted.
    void caretLineAtTheEndOfALongMemoIsRightWhenShownAgain() {
        TMainForm1& w = start();
        // 2000 lines, every fifth a wrapping paragraph, ending with a CR LF.
        const std::string text = linesWithWrappingParagraphs(2000);
        OutlineNode* node = userNode(w, "A", text);
        OutlineNode* other = userNode(w, "B", "x");
        clickNode(w, node);
        TExtMemo* memo = w.memoPane();
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        // The ellipsis right after Ctrl+End shows the count was still running when the node was
        // left.
        QVERIFY(w.statusPanel(4)->text().contains(QChar(0x2026)));
        clickNode(w, other);
        clickNode(w, node);
        const QTextDocument* doc = memo->document();
        const auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
        int lines = 0;
        // The loop stops before the last block, which is the empty line after the final CR LF
        // where the caret sits, so the caret's line is lines + 1 at column 1.
        for (QTextBlock block = doc->firstBlock(); block != doc->lastBlock();
             block = block.next()) {
            layout->ensureBlockLayout(block);
            lines += block.layout()->lineCount();
        }
        QVERIFY(lines > 2000);
        QCOMPARE(memo->selStart(), static_cast<int>(text.size()));
        QCOMPARE(w.statusPanel(4)->text(), QStringLiteral("%1：%2").arg(lines + 1, 3).arg(1, 3));
    }

    void statusPanelsShowModeCapsAndCaret() {
        TMainForm1& w = start();
        std::string text;
        for (int line = 1; line <= 12; ++line)
            text += "line\r\n";
        OutlineNode* node = userNode(w, "A", text);
        OutlineNode* other = userNode(w, "B", "one\r\ntwo\r\n");
        other->data()->SelPos = 7;
        clickNode(w, node);
        TExtMemo* memo = w.memoPane();
        memo->setFocus();
        QCOMPARE(w.statusPanel(4)->text(), QStringLiteral("  1：  1"));
        // LineIndex(11) is the start of the 12th line.
        memo->setSelStart(memo->LineIndex(11));
        QCOMPARE(w.statusPanel(4)->text(), QStringLiteral(" 12：  1"));
        QTest::keyClick(memo, Qt::Key_Right);
        QCOMPARE(w.statusPanel(4)->text(), QStringLiteral(" 12：  2"));

        // A node loaded while the memo keeps the focus: its caret and a fresh undo at once.
        QTest::keyClicks(memo, QStringLiteral("x"));
        QVERIFY(w.commands().isEnabled("Undo1"));
        // Selected through the tree while the memo keeps the focus; the caret panel updates at
        // once and the undo command goes off for the new node.
        w.tree().select(other);
        QVERIFY(memo->hasFocus());
        QCOMPARE(w.statusPanel(4)->text(), QStringLiteral("  2：  3"));
        QVERIFY(!w.commands().isEnabled("Undo1"));

        // Six-digit lines and columns fit the panel; panel 0 takes what the others leave.
        QLabel* caret = w.statusPanel(4);
        // A line and column of six digits each fit in the caret panel.
        QVERIFY(caret->fontMetrics().horizontalAdvance(QStringLiteral("123456：123456")) <= caret->contentsRect().width());
        int others = 0;
        for (int i = 1; i < 6; ++i)
            others += w.statusPanel(i)->width();
        // Panel 0 gets the window width minus the other five panels and 7 more pixels.
        QCOMPARE(w.statusPanel(0)->width(), w.width() - others - 7);

        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("挿入"));
        // Insert switches between insert and overwrite mode, while Shift+Insert leaves the mode as
        // it is.
        QTest::keyClick(memo, Qt::Key_Insert);
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("上書き"));
        QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("上書き"));
        QTest::keyClick(memo, Qt::Key_Insert);
        QCOMPARE(w.statusPanel(3)->text(), QStringLiteral("挿入"));

        bool caps = true;
        // The probe is replaced so the test sets the caps-lock state; runIdle is needed because
        // panel 2 is updated from the idle handler.
        KeyboardState::setCapsLockProbe([&] { return caps; });
        runIdle();
        QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("CAPS"));
        caps = false;
        runIdle();
        QCOMPARE(w.statusPanel(2)->text(), QString());
        // Restores the real probe so later slots read the keyboard again.
        KeyboardState::setCapsLockProbe({});

        // Panel 1 shows the changed mark only after an idle pass following the typing.
        QTest::keyClicks(memo, QStringLiteral("x"));
        runIdle();
        QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("変更"));
    }

    // A long memo left with its caret at the end and shown again: panel 4 tells the same
    // display line, counted from the view restored, with the text above the view not laid out.
    void aMemoShownAgainCountsItsCaretLineFromItsView() {
        TMainForm1& w = start();
        std::string text;
        for (int line = 1; line <= 2000; ++line)
            text += (line % 100 == 0 ? std::string(400, 'w') : "line " + std::to_string(line)) + "\r\n";
        text += "last";
        OutlineNode* node = userNode(w, "A", text);
        OutlineNode* other = userNode(w, "B", "one\r\n");
        clickNode(w, node);
        TExtMemo* memo = w.memoPane();
        memo->setFocus();
        memo->setSelStart(memo->GetTextLength());
        memo->ScrollCaret();
        // A short wait lets the view and the caret panel settle before the panel is read.
        QTest::qWait(20);
        const QString shown = w.statusPanel(4)->text();
        QVERIFY(memo->GetLineCount() > 2000); // the long lines wrap
        // The caret sits after the 4 letters of "last" on the last display line, so the column is
        // 5.
        QCOMPARE(shown, QStringLiteral("%1：  5").arg(memo->GetLineCount()));

        w.tree().select(other);
        // Selecting through the tree keeps the focus in the memo; the panel must show the same
        // display line without the middle block ever being laid out.
        w.tree().select(node);
        QVERIFY(memo->hasFocus());
        QCOMPARE(w.statusPanel(4)->text(), shown);
        QCOMPARE(memo->selStart(), memo->GetTextLength());
        QCOMPARE(memo->document()->findBlockByNumber(1000).layout()->lineCount(), 0);
    }

    void ctrlTabMovesFromTheMemoToTheTree() {
        TMainForm1& w = start();
        OutlineNode* node = userNode(w, "A", "text");
        clickNode(w, node);
        w.memoPane()->setFocus();
        // Ctrl+Tab in the memo moves the focus to the tree, and ChangeFocus1Click moves it back.
        QTest::keyClick(w.memoPane(), Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(w.treePane()->hasFocus());
        w.ChangeFocus1Click();
        QVERIFY(w.memoPane()->hasFocus());
    }

    void theCaptionNamesTheDocumentAndMarksReadOnly() {
        TMainForm1& w = start();
        w.state().FReadOnly = true;
        // The caption also renames the document node to the file's base name, stores the file name
        // and puts it first in the recently used list.
        w.SetDocumentCaption(QStringLiteral("/folder/name.qxd"));
        QCOMPARE(w.windowTitle(), QStringLiteral("/folder/name.qxd [ReadOnly] - Quillbox"));
        QCOMPARE(w.tree().topLevel(0)->text(), std::string("name"));
        QCOMPARE(w.state().FFileName, QStringLiteral("/folder/name.qxd"));
        QCOMPARE(w.state().FMRUList.value(0), QStringLiteral("/folder/name.qxd"));

        const QString deep = QStringLiteral("/home/writer/documents/projects/2026/outlines/chapters/drafts/a-long-name.qxd");
        // A long path is shortened with "..." so the shown part fits within 280 pixels of the
        // window font, while the file name and the read-only mark stay whole.
        w.SetDocumentCaption(deep);
        const QString caption = w.windowTitle();
        QVERIFY(caption.endsWith(QStringLiteral("a-long-name.qxd [ReadOnly] - Quillbox")));
        QVERIFY(caption.contains(QStringLiteral("...")));
        const QString shown = caption.left(caption.indexOf(QStringLiteral(" [ReadOnly]")));
        QVERIFY(QFontMetrics(w.font()).horizontalAdvance(shown) <= 280);
    }
};

int main(int argc, char** argv) {
    // The test object is made before runMainWindowTests, which sets up the offscreen screen and
    // the platform before running the slots.
    MainWindowTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "MainWindowTest.moc"
