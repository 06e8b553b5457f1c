/*
 * Drives the main window's edit-in-external-editor command from start to finish. Each test writes
 * settings that name the editor program and its options, starts the window and puts the caret on
 * line two of a memo. It then runs the command through handOver, which looks at the window every
 * 50 ms while the command waits. The program named by QUILLBOX_FAKE_EDITOR writes the arguments it
 * receives to recordPath and treats the work file as its --mode option says. Each case then checks
 * those arguments, the text taken back, any message shown, and that the work file in tempFolder is
 * gone.
 */
#include "ActiveWindow.h"
#include "Beep.h"
#include "ExtMemo.h"
#include "FileDialog.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MemoWizd.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "OutlineTreeView.h"
#include "ProgramPaths.h"
#include "RetEdit.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <string>

namespace {

// Work files are made here: the tests expect Untitled_1.qxw, or Untitled_1-2.qxw when that name is
// already taken.
QString tempFolder() {
    return ProgramPaths::programFolder() + QStringLiteral("/Temp");
}

// Splits a file into lines with no trailing empty entry, so "a\nb\n" gives [a, b]; an empty or
// unreadable file gives an empty list rather than one empty string.
QStringList linesOf(const QString& path) {
    QString text = QString::fromUtf8(bytesOf(path));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

} // namespace

// The shown memo handed to another program and taken back, with a fake editor that
// records what it was given and does to the file what each case asks.
class HandOverTest : public MainWindowFixture {
    Q_OBJECT


    // What the window looked like while the memo was out.
    struct Seen {
        // The first three flags are OR-ed over every look taken while the memo is out, so a single
        // sighting is enough to set one.
        bool disabled = false;
        bool minimised = false;
        bool extCaption = false;
        // Set once, on the first look, from the result of close() and of running the new-memo
        // handler.
        bool closeRefused = false;
        bool commandRefused = false;
    };

    // The editor writes each argument it receives to this file, one per line, and linesOf reads
    // them back.
    QString recordPath() const { return m_files->filePath(QStringLiteral("argv.txt")); }

    TMainForm1& startWithEditor(const QString& editor, const QString& option,
                                bool badEnvironment = false) {
        // Settings must be on disk before start() constructs the window; every line ends in CRLF.
        writeSettings(QByteArray("[Quillbox]\r\nTextEditor=") + editor.toUtf8() +
                      "\r\nTextOption=" + option.toUtf8() +
                      "\r\nTextBadEnv=" + (badEnvironment ? "1" : "0") + "\r\n");
        TMainForm1& w = start();
        // Set after start() so that it replaces whatever value the window began with.
        w.state().FWaitTime = 300;
        return w;
    }

    // Runs the command, looking at the window every 50 ms while it waits.
    Seen handOver(TMainForm1& w, const std::function<void()>& whileOut = {}) {
        // The timer's slot can only run while trigger() below has not yet returned, because the
        // command waits there for the editor; looks that find the memo not out are ignored.
        Seen seen;
        QTimer look;
        bool once = true;
        connect(&look, &QTimer::timeout, &w, [&] {
            if (!w.isMemoOut())
                return;
            seen.disabled |= !w.isEnabled();
            seen.minimised |= (w.windowState() & Qt::WindowMinimized) != 0;
            seen.extCaption |= w.windowTitle().contains(QStringLiteral("- [Ext] Quillbox"));
            if (once) {
                once = false;
                // A refused close leaves the window open; commandRefused holds only if the
                // new-memo handler then adds no node and beeps exactly once.
                seen.closeRefused = !w.close();
                const int nodes = w.tree().count();
                const int beeps = beepCount();
                w.runHandler("tbNewMemoClick");
                seen.commandRefused = w.tree().count() == nodes && beepCount() == beeps + 1;
                // whileOut runs once, at the first look, while the wait is still going on.
                if (whileOut)
                    whileOut();
            }
        });
        // The local timer is destroyed when handOver returns, which stops the looks before the
        // caller reads seen.
        look.start(50);
        w.action("EditByEditor")->trigger();
        return seen;
    }

    OutlineNode* memoWithCaretOnLineTwo(TMainForm1& w) {
        OutlineNode* memo = userNode(w, "A", "abc\r\ndef");
        clickNode(w, memo);
        w.memoPane()->setSelStart(6);
        // Clears the window's modified flag so that a later true can only come from the text taken
        // back.
        w.state().FModified = false;
        return memo;
    }

private Q_SLOTS:
    void init() {
        initFixture();
    }
    void cleanup() {
        cleanupFixture();
    }

    void whatTheEditorDidDecidesWhatComesBack() {
        // One entry per editor mode: whether the text comes back changed, and the single message
        // expected, if any.
        const struct {
            const char* mode;
            bool changed;
            const char* notice; // nullptr: no message at all
        } cases[] = {
            {"now", true, nullptr},
            {"later", true, nullptr}, // still running at the first look
            {"keep", false, nullptr},
            {"delete", false,
             "作業ファイルが削除されています。 勝手に作業ファイルを削除してはいけません（ーー；"},
        };
        for (const auto& c : cases) {
            // %LN% in the options is replaced by the caret's line number; the other options pass
            // through as written.
            TMainForm1& w = startWithEditor(
                QStringLiteral(QUILLBOX_FAKE_EDITOR),
                QStringLiteral("--record=%1 --mode=%2 -n%LN%").arg(recordPath(), c.mode));
            OutlineNode* memo = memoWithCaretOnLineTwo(w);
            MessageBox::ScriptedResponder messages;
            const Seen seen = handOver(w);

            const QString workFile = tempFolder() + QStringLiteral("/Untitled_1.qxw");
            // The editor received its options in order, followed by the work file's path as the
            // last argument.
            QCOMPARE(linesOf(recordPath()),
                     QStringList({QStringLiteral("--record=") + recordPath(),
                                  QStringLiteral("--mode=") + c.mode, "-n2", workFile}));
            // Modes now and later expect the editor's rewrite; keep and delete leave the memo as
            // it was.
            QCOMPARE(w.memoPane()->text(),
                     std::string(c.changed ? "ABC\r\nDEFedited\r\n" : "abc\r\ndef"));
            QCOMPARE(w.memoPane()->isModified(), c.changed);
            // The work file is removed in every mode, including keep, where the editor left it in
            // place.
            QVERIFY(!QFile::exists(workFile));
            QVERIFY(!w.isMemoOut());
            QVERIFY(w.isEnabled());
            QVERIFY(!(w.windowState() & Qt::WindowMinimized));
            QVERIFY(w.windowTitle().endsWith(QStringLiteral(" - Quillbox")));
            if (c.notice) {
                QCOMPARE(messages.requests().size(), size_t{1});
                QCOMPARE(messages.requests()[0].text, QString::fromUtf8(c.notice));
                QCOMPARE(messages.requests()[0].caption, QStringLiteral("お知らせ"));
            } else {
                QVERIFY(messages.requests().empty());
            }
            // Only later is sure to still be running at a 50 ms look, so only that mode checks how
            // the window looked while waiting.
            if (QByteArray(c.mode) == "later") {
                QVERIFY(seen.disabled);
                QVERIFY(seen.minimised);
                QVERIFY(seen.extCaption);
                QVERIFY(seen.closeRefused);
                QVERIFY(seen.commandRefused);
            }
            // The text taken back reaches the node when it is left.
            clickNode(w, w.tree().topLevel(0));
            QCOMPARE(memo->data()->MemoStr,
                     std::string(c.changed ? "ABC\r\nDEFedited\r\n" : "abc\r\ndef"));
            // runIdle lets queued work run before the window's modified flag is read.
            runIdle();
            QCOMPARE(w.state().FModified, c.changed);
            // Destroys this window before the next case writes its own settings and starts
            // another.
            m_window.reset();
        }
    }

    // Under --mode=quit the window stops waiting and asks the user to press OK once editing is
    // done; restoredFirst records whether, when asked, the window was already enabled and not
    // minimised.
    void anEditorThatHandsTheFileOnLeavesTheEndToTheUser() {
        TMainForm1& w =
            startWithEditor(QStringLiteral(QUILLBOX_FAKE_EDITOR), QStringLiteral("--mode=quit"));
        memoWithCaretOnLineTwo(w);
        const QString workFile = tempFolder() + QStringLiteral("/Untitled_1.qxw");
        bool restoredFirst = false;
        MessageBox::setResponder([&](const MessageBox::Request& request) {
            restoredFirst =
                w.isEnabled() && !(w.windowState() & Qt::WindowMinimized) &&
                request.caption == QStringLiteral("情報") &&
                request.text == QStringLiteral("メモのテキストを外部エディタで編集中です。\r\n"
                                               "編集が終了したら［ＯＫ］ボタンを押してください。");
            // The user edits in the editor already running, saves, then answers.
            writeFile(workFile, "from the running editor\r\n");
            return MessageBox::Button::Ok;
        });
        handOver(w);
        // Clears the responder so that no later message box calls this lambda after its captured
        // references are gone.
        MessageBox::setResponder({});
        QVERIFY(restoredFirst);
        QCOMPARE(w.memoPane()->text(), std::string("from the running editor\r\n"));
        QVERIFY(!QFile::exists(workFile));
    }

    void aBadEnvironmentAsksAtOnceWithoutLeavingTheWindow() {
        // With the bad-environment setting the window asks at once; disabledWhileAsked ends false
        // only if the window stayed enabled, with its title unchanged, while the box was up.
        TMainForm1& w = startWithEditor(QStringLiteral(QUILLBOX_FAKE_EDITOR),
                                        QStringLiteral("--mode=now"), /*badEnvironment*/ true);
        memoWithCaretOnLineTwo(w);
        const QString title = w.windowTitle();
        MessageBox::Request asked;
        bool disabledWhileAsked = true;
        MessageBox::setResponder([&](const MessageBox::Request& request) {
            asked = request;
            disabledWhileAsked = !w.isEnabled() || w.windowTitle() != title;
            QTest::qWait(300); // the editor has rewritten the file by the time the user answers
            return MessageBox::Button::Ok;
        });
        handOver(w);
        MessageBox::setResponder({});
        QVERIFY(!disabledWhileAsked);
        QCOMPARE(asked.caption, QStringLiteral("情報"));
        QVERIFY(asked.topLeft);
        // The box is placed at point (50, 50) of the memo's viewport, in screen coordinates.
        QCOMPARE(*asked.topLeft, w.memoPane()->viewport()->mapToGlobal(QPoint(50, 50)));
        QCOMPARE(w.memoPane()->text(), std::string("ABC\r\nDEFedited\r\n"));
        QCOMPARE(w.windowTitle(), title);
    }

    void failuresBeforeTheEditorRunsLeaveTheMemoAlone() {
        // An empty editor setting and a program that cannot be started each give exactly one
        // message and leave the memo, the window and the temp folder as they were.
        const struct {
            const char* editor;
            const char* text;
            const char* caption;
        } cases[] = {
            {"",
             "外部ツール（テキストエディタ）が指定されていません。\r\nオプションの「外部ツール」を"
             "設定してください。",
             "お知らせ"},
            {"/no/such/editor", "/no/such/editor を起動できませんでした。", "Quillbox"},
        };
        for (const auto& c : cases) {
            TMainForm1& w = startWithEditor(QString::fromUtf8(c.editor), QString());
            memoWithCaretOnLineTwo(w);
            MessageBox::ScriptedResponder messages;
            handOver(w);
            QCOMPARE(messages.requests().size(), size_t{1});
            QCOMPARE(messages.requests()[0].text, QString::fromUtf8(c.text));
            QCOMPARE(messages.requests()[0].caption, QString::fromUtf8(c.caption));
            QCOMPARE(w.memoPane()->text(), std::string("abc\r\ndef"));
            QVERIFY(w.isEnabled());
            QVERIFY(!w.isMemoOut());
            // This passes whether the temp folder was never made or was emptied again, since
            // entryList of a missing folder is empty.
            QVERIFY(QDir(tempFolder()).entryList(QDir::Files).isEmpty());
            m_window.reset();
        }
    }

    void aTakenWorkFileNameIsLeftAlone() {
        TMainForm1& w = startWithEditor(QStringLiteral(QUILLBOX_FAKE_EDITOR),
                                        QStringLiteral("--record=%1 --mode=now").arg(recordPath()));
        memoWithCaretOnLineTwo(w);
        // The temp folder is made first so that a file from another window can already hold the
        // first work-file name.
        QDir().mkpath(tempFolder());
        const QString stale = tempFolder() + QStringLiteral("/Untitled_1.qxw");
        writeFile(stale, "another window's");
        handOver(w);
        // With Untitled_1.qxw taken, the work file gets the -2 suffix; the other file keeps its
        // bytes, and the new file is removed afterwards.
        QCOMPARE(linesOf(recordPath()).back(), tempFolder() + QStringLiteral("/Untitled_1-2.qxw"));
        QCOMPARE(bytesOf(stale), QByteArray("another window's"));
        QVERIFY(!QFile::exists(tempFolder() + QStringLiteral("/Untitled_1-2.qxw")));
        QCOMPARE(w.memoPane()->text(), std::string("ABC\r\nDEFedited\r\n"));
    }

    void aBookmarkKeyOnTheWaitingWindowChangesNothing() {
        TMainForm1& w = startWithEditor(QStringLiteral(QUILLBOX_FAKE_EDITOR),
                                        QStringLiteral("--mode=linger --seconds=4"));
        OutlineNode* memo = memoWithCaretOnLineTwo(w);
        // Bookmark slot 1 is set on the memo before the hand-over; Ctrl+Shift+1 pressed during the
        // wait must then beep once and change neither the slot nor the modified flag.
        w.BookmarkSlotClick(1, memo);
        // Cleared after the bookmark is set, so that modifiedDuring can only turn true from the
        // key press.
        w.state().FModified = false;
        int beeps = -1;
        OutlineNode* markedDuring = nullptr;
        bool modifiedDuring = true;
        const Seen seen = handOver(w, [&] {
            const int before = beepCount();
            QTest::keyClick(&w, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
            beeps = beepCount() - before;
            markedDuring = w.bookmarkOf(1);
            modifiedDuring = w.state().FModified;
            QTest::keyClick(&w, Qt::Key_Escape, Qt::ShiftModifier); // still the way out
        });
        QVERIFY(seen.disabled);
        QCOMPARE(beeps, 1);
        QCOMPARE(markedDuring, memo);
        QVERIFY(!modifiedDuring);
        QVERIFY(!w.isMemoOut());
        QCOMPARE(w.bookmarkOf(1), memo);
        QCOMPARE(memo->stateIndex(), 2);
    }

    void shiftEscapeOnTheDisabledWindowEndsTheWait() {
        TMainForm1& w = startWithEditor(QStringLiteral(QUILLBOX_FAKE_EDITOR),
                                        QStringLiteral("--mode=linger --seconds=4"));
        memoWithCaretOnLineTwo(w);
        QElapsedTimer clock;
        clock.start();
        // The key is sent 300 ms into the wait while the editor lingers four seconds, so finishing
        // in under three seconds shows that Shift+Escape ended the wait, not the editor exiting.
        const Seen seen = handOver(w, [&w] {
            QTimer::singleShot(300, &w,
                               [&w] { QTest::keyClick(&w, Qt::Key_Escape, Qt::ShiftModifier); });
        });
        QVERIFY(seen.disabled);
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(w.isEnabled());
        QVERIFY(!w.isMemoOut());
        // Ending the wait this way takes nothing back and still leaves no file in the temp folder.
        QCOMPARE(w.memoPane()->text(), std::string("abc\r\ndef"));
        QVERIFY(QDir(tempFolder()).entryList(QDir::Files).isEmpty());
    }

    // Text that reaches the memo by other roads than typing, while the memo may not have the
    // focus: the caret panel shows where the memo's caret is now. The hand-over is one of the
    // roads, so the table lives beside the fake editor.
    void theCaretPanelFollowsTextThatIsNotTyped() {
        // The template and import files sit in the test's own temporary folder; their texts decide
        // which line and column each road leaves the caret on.
        const QString templateFile = pathOf("lines.txt");
        writeFile(templateFile, "one\r\ntwo");
        const QString importFile = pathOf("in.txt");
        writeFile(importFile, "x\r\nyz");
        const struct Road {
            const char* name;
            std::function<void(TMainForm1&)> run;
            const char* panel;
        } roads[] = {
            {"a text template from the menu, the title box focused",
             [](TMainForm1& w) {
                 // The menu makes its template items when it first opens.
                 QMenu* templates = w.menu("Template1");
                 templates->popup(QPoint(0, 0));
                 templates->hide();
                 w.titleEdit()->setFocus();
                 for (QAction* item : templates->actions())
                     if (item->property("caption").toString() == QStringLiteral("Lines"))
                         item->trigger();
             },
             "  4：  1"},
            {"a text file read in, the tree focused",
             [&](TMainForm1& w) {
                 w.treePane()->setFocus();
                 // The scripted dialog answers the read-in command's file dialog with importFile.
                 FileDialog::ScriptedResponder dialogs;
                 dialogs.queuePath(importFile);
                 // The expected "  3：  3" matches the caret sitting just after yz once "x\r\nyz"
                 // goes in at offset 6.
                 w.action("TextIn")->trigger();
             },
             "  3：  3"},
            {"the memo back from the external editor",
             [this](TMainForm1& w) {
                 MessageBox::ScriptedResponder messages;
                 handOver(w);
             },
             "  1：  1"},
            {"a memo made by the new-node wizard",
             [](TMainForm1& w) {
                 w.action("MemoWizard")->trigger();
                 // NewMemoDlg is the wizard the action opened; if it is null, QVERIFY ends this
                 // road's lambda early.
                 TNewMemoDlg* wizard = NewMemoDlg;
                 QVERIFY(wizard);
                 // The wizard is a window of its own: the memo loses the focus to it.
                 wizard->activateWindow();
                 QVERIFY(waitUntilActive(wizard));
                 wizard->TitleBox->setFocus();
                 QVERIFY(!w.memoPane()->hasFocus());
                 QTest::keyClicks(wizard->TitleBox, QStringLiteral("N"));
                 QTest::keyClick(wizard->TitleBox, Qt::Key_Return);
                 QTest::mouseClick(wizard->CancelButton, Qt::LeftButton);
             },
             "  1：  1"},
        };
        for (const Road& road : roads) {
            // Template.ini is rewritten on each pass, before start, so that the Lines template
            // points at templateFile.
            QDir().mkpath(ProgramPaths::programFolder());
            writeFile(ProgramPaths::programFolder() + QStringLiteral("/Template.ini"),
                      "[Templates]\r\nLines=0^" + templateFile.toLocal8Bit() + "\r\n");
            TMainForm1& w = startWithEditor(QStringLiteral(QUILLBOX_FAKE_EDITOR), QStringLiteral("--mode=now"));
            OutlineNode* memo = userNode(w, "M", "abc\r\ndef");
            clickNode(w, memo);
            w.memoPane()->setFocus();
            w.memoPane()->setSelStart(6);
            QVERIFY2(w.statusPanel(4)->text() == QStringLiteral("  2：  2"), road.name);
            road.run(w);
            QVERIFY2(w.statusPanel(4)->text() == QString::fromUtf8(road.panel),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(road.name), w.statusPanel(4)->text())));
            // Rebuilds the panel text from the memo's own zero-based caret, each number
            // right-aligned to width 3, so the panel is checked against the real caret and not
            // only against the table; line index 1 and column index 1 give "  2：  2".
            const QString caret = QStringLiteral("%1：%2")
                                      .arg(w.memoPane()->GetCaretLine() + 1, 3)
                                      .arg(w.memoPane()->GetCaretColumn() + 1, 3);
            QVERIFY2(w.statusPanel(4)->text() == caret, road.name);
            m_window.reset();
        }
    }
};

// runMainWindowTests sets up the offscreen screen and the application before running the test
// slots.
int main(int argc, char** argv) {
    HandOverTest test;
    return runMainWindowTests(argc, argv, test);
}

#include "HandOverTest.moc"
