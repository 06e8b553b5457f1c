/*
 * Drives the main window through whole document lifecycles against real files in a folder of the
 * test's own. Most tests write bytes with the fixture's helpers, start the window on them, act
 * through actions, keys, drops or direct slot calls, and then check the file's bytes, the window's
 * state, the advisory locks and the dialog requests that the scripted responders recorded. A
 * responder must exist before the action that would show its dialog, and its queued answers are
 * used in order. Looped cases reset m_window at the end of each round, so every round starts a
 * fresh window with the file released. main sets up a private mount namespace before the tests
 * run, which the inode test needs for its tmpfs.
 */
#include "Beep.h"
#include "Cp932Codec.h"
#include "DataFileAccess.h"
#include "EndSignals.h"
#include "ExtMemo.h"
#include "FileDialog.h"
#include "MainUnit1.h"
#include "MainWindowFixture.h"
#include "MessageBox.h"
#include "NodeData.h"
#include "OddFiles.h"
#include "OutlineModel.h"
#include "OutlineTreeView.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "SavingCopy.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// Whether a writer is kept out: another descriptor cannot take the file exclusively.
bool lockedAgainstWriters(const QString& path) {
    // A separate open gives a separate open file description, and flock locks belong to
    // descriptions, so this descriptor competes with the window's lock even inside one process. A
    // file that cannot be opened counts as not locked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes a conflict fail at once with EWOULDBLOCK instead of waiting. Any other error,
    // or a lock that is granted, counts as not locked, and closing the descriptor on the next line
    // releases a granted lock.
    const bool refused = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return refused;
}

QByteArray fixture(const char* name) {
    // QUILLBOX_FIXTURES is a string literal, so it joins "/" at compile time. Only the name is
    // added at run time.
    return bytesOf(QStringLiteral(QUILLBOX_FIXTURES "/") + QLatin1String(name));
}

// A hand-made document: two memos under a category, the second selected, slot 2 set on it.
QByteArray handMade() {
    // Written in UTF-8 and converted to the document's CP932, with CRLF ending every line. The
    // bookmark section holds ten slots and the third names node 3. The five pages are the document
    // node, a category, two memos and the Paper Folder, each starting with its level. Without a
    // trailing CRLF after the last }}end, the reader would see a different file end than the
    // writer produces.
    return Cp932Codec::fromUtf8(
               "Quillbox Data File\r\nVersion "
               "1.10\r\n\r\n::CurrentNode::\r\n3\r\n\r\n::Bookmarks::\r\n"
               "None\r\nNone\r\n3\r\nNone\r\nNone\r\nNone\r\nNone\r\nNone\r\nNone\r\nNone\r\n"
               "\r\n::Page::\r\n0\r\nnotes\r\n4\r\n4\r\nTRUE\r\nbegin{{\r\n}}end\r\n"
               "\r\n::Page::\r\n1\r\n分類\r\n1\r\n1\r\nTRUE\r\nbegin{{\r\n}}end\r\n"
               "\r\n::Page::\r\n2\r\n一つ目\r\n2\r\n2\r\nFALSE\r\nbegin{{\r\n本文です\r\n}}end\r\n"
               "\r\n::Page::\r\n2\r\n二つ目\r\n3\r\n3\r\nFALSE\r\nbegin{{\r\n結論\r\n二行目\r\n}}"
               "end\r\n"
               "\r\n::Page::\r\n0\r\nPaper Folder\r\n0\r\n0\r\nFALSE\r\nbegin{{\r\n}}end\r\n")
        .c_str();
}

// Where an interrupted in-place save of the file leaves its copy in the folder.
QString savingCopyIn(const QString& folder, const QString& file) {
    // canonicalFilePath resolves links and relative parts, so the name matches the one the save
    // derives from the resolved target. It is empty for a missing file, so callers write the file
    // first.
    const std::string target = QFile::encodeName(QFileInfo(file).canonicalFilePath()).toStdString();
    // nameFor gives only the file name. The folder comes from the caller, which lets the
    // interrupted-save test place the copy in different folders.
    return folder + QLatin1Char('/') + QString::fromStdString(SavingCopy::nameFor(target));
}

// Whether this process has a mount namespace of its own, taken before any thread
// started, so the tests may mount file systems nobody else sees.
bool& ownMounts() {
    // Set once in main before QtTest runs. While it stays false, the tmpfs test skips.
    static bool own = false;
    return own;
}

} // namespace

// Opening, saving and leaving documents through the real window, with files in a
// folder of the test's own.
class DocumentTest : public MainWindowFixture {
    Q_OBJECT

    QString documentTitle(TMainForm1& w) {
        // The document's name is the text of the tree's first node. The tree stores it in CP932,
        // so it is decoded for comparison with QString literals.
        return Cp932Codec::decode(w.tree().getFirstNode()->text());
    }

private Q_SLOTS:
    // QtTest calls init before each test function and cleanup after it, so every test gets a fresh
    // fixture folder and no window left from the last test.
    void init() { initFixture(); }
    void cleanup() { cleanupFixture(); }

    void aHandMadeDocumentEditedSavedAndReopenedKeepsEverything() {
        const QString path = pathOf("notes.qxd");
        writeFile(path, handMade());
        {
            // The block scopes the first window. closeWindow at its end gives up the lock, which
            // the check after the block needs before reopening.
            TMainForm1& w = startOn({path});
            QCOMPARE(w.state().FFileName, path);
            // A long temporary folder is shortened in the title; the file name stays.
            QVERIFY2(w.windowTitle().endsWith(QStringLiteral("/notes.qxd - Quillbox")),
                     qPrintable(w.windowTitle()));
            // Five nodes in item order: document node, category, first memo, second memo, Paper
            // Folder. That is why item(3) is the second memo.
            QCOMPARE(w.tree().count(), 5);
            OutlineNode* second = w.tree().item(3);
            QCOMPARE(w.tree().selected(), second);
            QCOMPARE(w.memoPane()->text(), Cp932Codec::fromUtf8("結論\r\n二行目\r\n"));
            QCOMPARE(second->stateIndex(), 3); // slot 2
            // The action's text carries the bookmarked memo's title with its Ctrl+2 shortcut, so
            // the third bookmark entry maps to slot 2.
            QCOMPARE(w.action("N26")->text(), QStringLiteral("&2 二つ目\tCtrl+2"));
            QVERIFY(DataFileAccess::isInUse(path)); // held while open

            // Saved without a change, the file keeps its bytes.
            QTest::keyClick(w.memoPane(), Qt::Key_S, Qt::ControlModifier);
            // An unchanged save must reproduce handMade byte for byte. This needs the reader and
            // writer to agree on every field, the ten slots and each CRLF.
            QCOMPARE(bytesOf(path), handMade());

            w.memoPane()->setFocus();
            // The caret goes to the end so that the committed text is appended. Because the memo
            // already ends with CRLF, the addition lands on its own line, as the reopened text
            // shows.
            w.memoPane()->setSelStart(w.memoPane()->GetTextLength());
            commitText(w.memoPane(), QStringLiteral("追加"));
            w.titleEdit()->setFocus();
            // Selecting all makes the committed title replace the old one instead of joining it.
            w.titleEdit()->selectAll();
            commitText(w.titleEdit(), QStringLiteral("新しい題"));
            QVERIFY(w.state().FModified);
            QTest::keyClick(w.titleEdit(), Qt::Key_S, Qt::ControlModifier);
            QVERIFY(!w.state().FModified);
            // Nothing is queued: the responder only records, so any question asked at close would
            // show up in requests().
            MessageBox::ScriptedResponder none;
            QVERIFY(closeWindow());
            QVERIFY(none.requests().empty()); // saved: no question
        }
        QVERIFY(!DataFileAccess::isInUse(path));
        TMainForm1& again = startOn({path});
        QCOMPARE(again.tree().count(), 5);
        QCOMPARE(again.tree().selected(), again.tree().item(3));
        QCOMPARE(Cp932Codec::decode(again.tree().item(3)->text()), QStringLiteral("新しい題"));
        QCOMPARE(again.memoPane()->text(), Cp932Codec::fromUtf8("結論\r\n二行目\r\n追加\r\n"));
        QCOMPARE(again.tree().item(3)->stateIndex(), 3);
        // The category was read expanded (TRUE in its page) and was saved that way.
        QVERIFY(again.tree().item(1)->expanded());
    }

    void tenEmptyBookmarkSlotsAreSavedAsRead() {
        QByteArray bytes = handMade();
        // The pattern occurs once, in the bookmark section, so only the third slot changes from
        // node 3 to None, leaving ten empty slots.
        bytes.replace("None\r\nNone\r\n3\r\n", "None\r\nNone\r\nNone\r\n");
        const QString path = pathOf("notes.qxd");
        writeFile(path, bytes);
        TMainForm1& w = startOn({path});
        // Ten empty slots stay a list of ten instead of collapsing to an empty list, so the save
        // below writes them back exactly as read.
        QCOMPARE(w.state().FBookmarks.size(), size_t(10));
        QCOMPARE(w.tree().item(3)->stateIndex(), -1);
        QTest::keyClick(w.memoPane(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(bytesOf(path), bytes);

        // Clearing a slot of the empty list ends it: the file then holds none.
        QTest::keyClick(w.memoPane(), Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
        // After the clear the list is empty, not ten Nones. The next save therefore writes the
        // single nil line checked below.
        QVERIFY(w.state().FBookmarks.empty());
        QTest::keyClick(w.memoPane(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(bytesOf(path).contains("::Bookmarks::\r\nnil\r\n\r\n::Page::"));
    }

    // A save that fails half way (a full disk; here the file size limit, lifted again at
    // once) says the document was not saved, keeps it changed and the file whole.
    void aSaveThatFailsHalfWaySaysTheDocumentWasNotSaved() {
        const QString path = pathOf("plan.qxd");
        writeFile(path, fixture("plan.qxd"));
        TMainForm1& w = startOn({path});
        // A 256 KiB memo is four times the 64 KiB limit set below, so the write cannot finish
        // under it.
        userNode(w, "big", std::string(256 * 1024, 'x'));
        w.state().FModified = true;
        MessageBox::ScriptedResponder messages;
        rlimit saved{};
        // The current limits are kept so they can be restored right after the save attempt.
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // By default a write past RLIMIT_FSIZE raises SIGXFSZ, which would end the test process.
        // With the signal ignored, the write fails with EFBIG instead.
        const auto previous = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered. An unprivileged process may raise the soft limit again
        // up to the hard limit, which the restore relies on.
        small.rlim_cur = 64 * 1024;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        // tbSaveClick returns whether the save succeeded. The limit and the signal are restored at
        // once, before any check, so the test's own later reads and writes are not cut.
        const bool ok = w.tbSaveClick();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, previous);
        QVERIFY(!ok);
        QVERIFY(w.state().FModified);
        // The failed save must leave the fixture's bytes intact: no truncation and no partial
        // overwrite.
        QCOMPARE(bytesOf(path), fixture("plan.qxd"));
        QCOMPARE(messages.requests().size(), size_t(1));
        // The message is a fixed line followed by the platform's strerror text for EFBIG in the
        // local encoding.
        QCOMPARE(messages.requests()[0].text,
                 QStringLiteral("ファイルを保存できませんでした。\r\n") +
                     QString::fromLocal8Bit(std::strerror(EFBIG)));
        QCOMPARE(messages.requests()[0].icon, MessageBox::Icon::Error);
        // The window still holds its lock on the file after the failure.
        QVERIFY(lockedAgainstWriters(path));
    }

    void saveAsToAPlaceThatCannotBeWrittenKeepsTheOldName() {
        const QString path = pathOf("plan.qxd");
        writeFile(path, fixture("plan.qxd"));
        TMainForm1& w = startOn({path});
        const QString title = w.windowTitle();
        w.state().FModified = true;
        MessageBox::ScriptedResponder messages;
        FileDialog::ScriptedResponder dialogs;
        // The folder does not exist, so the first Save As cannot create the file.
        dialogs.queuePath(pathOf("missing/folder/other.qxd"));
        QVERIFY(!w.SaveAs1Click());
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].caption, QStringLiteral("ファイル I/O エラー"));
        QCOMPARE(w.state().FFileName, path);
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(documentTitle(w), QStringLiteral("plan"));
        // The recent list still starts with the old path: the failed Save As must not add the new
        // one.
        QCOMPARE(w.state().FMRUList.value(0), path);
        QVERIFY(w.state().FModified);
        QVERIFY(DataFileAccess::isInUse(path)); // the old file is still this window's

        dialogs.queuePath(pathOf("copy.qxd"));
        // The second Save As goes to a writable path. It renames the document, moves the lock from
        // the old file to the new one and retitles the document node.
        QVERIFY(w.SaveAs1Click());
        QCOMPARE(w.state().FFileName, pathOf("copy.qxd"));
        QCOMPARE(documentTitle(w), QStringLiteral("copy"));
        QVERIFY(!DataFileAccess::isInUse(path));
        QVERIFY(DataFileAccess::isInUse(pathOf("copy.qxd")));
        // In the written file, the document node's page carries the new name as its title.
        QVERIFY(bytesOf(pathOf("copy.qxd")).contains("\r\ncopy\r\n4\r\n4\r\n"));
        messages.queue(MessageBox::Button::No);
    }

    void leavingAChangedDocumentAsks() {
        // replaced means the window now shows a fresh untitled two-node document. fileSaved means
        // the typed z reached the file that was the target of the save.
        struct Case {
            const char* name;
            bool noConfirm;
            bool named;
            MessageBox::Button answer;
            bool saveDialogAccepted;
            bool replaced; // a new untitled document shows
            bool fileSaved;
        };
        // An answer is queued only when noConfirm is false. Where no path is queued, the scripted
        // save dialog returns nothing, which is the cancel the fifth case depends on.
        const Case cases[] = {
            {"without questions a named document is saved", true, true, MessageBox::Button::Ok,
             false, true, true},
            {"Yes saves", false, true, MessageBox::Button::Yes, false, true, true},
            {"No drops the changes", false, true, MessageBox::Button::No, false, true, false},
            {"Cancel keeps the document", false, true, MessageBox::Button::Cancel, false, false,
             false},
            {"Yes and a cancelled save dialog keeps it", false, false, MessageBox::Button::Yes,
             false, false, false},
            {"Yes and a named save goes on", false, false, MessageBox::Button::Yes, true, true,
             true},
        };
        for (const Case& c : cases) {
            const QString path = pathOf("plan.qxd");
            // Each round rewrites the fixture and removes saved.qxd, so a save from an earlier
            // round cannot pass for this round's.
            writeFile(path, fixture("plan.qxd"));
            QFile::remove(pathOf("saved.qxd"));
            TMainForm1& w = c.named ? startOn({path}) : start();
            w.state().FNoConfirm = c.noConfirm;
            // A named round edits the file's first memo. An untitled round adds a memo "A" whose
            // text is "x".
            OutlineNode* memo = c.named ? w.tree().item(1) : userNode(w, "A", "x");
            clickNode(w, memo);
            w.memoPane()->setFocus();
            QTest::keyClicks(w.memoPane(), QStringLiteral("z"));
            // The window's idle work gets a turn before the modified flag is read.
            runIdle();
            QVERIFY2(w.state().FModified, c.name);
            MessageBox::ScriptedResponder messages;
            if (!c.noConfirm)
                messages.queue(c.answer);
            FileDialog::ScriptedResponder dialogs;
            if (c.saveDialogAccepted)
                dialogs.queuePath(pathOf("saved.qxd"));
            // Ctrl+N asks for a new document, which is the road that leaves the changed one.
            QTest::keyClick(w.memoPane(), Qt::Key_N, Qt::ControlModifier);
            QVERIFY2(messages.requests().size() == (c.noConfirm ? 0u : 1u), c.name);
            // A replaced document is exactly an "Untitled" name with the tree back at its two top
            // nodes.
            QVERIFY2((w.state().FFileName == QLatin1String("Untitled") && w.tree().count() == 2) ==
                         c.replaced,
                     c.name);
            QVERIFY2(w.state().FModified == !c.replaced, c.name);
            const QString target = c.named ? path : pathOf("saved.qxd");
            // Where the caret sits in the memo is not set here, so z may come before or after the
            // existing character. Any of the four pairs therefore counts as the change being
            // saved.
            const bool saved =
                bytesOf(target).contains("\r\naz\r\n") || bytesOf(target).contains("\r\nzx\r\n") ||
                bytesOf(target).contains("\r\nxz\r\n") || bytesOf(target).contains("\r\nza\r\n");
            QVERIFY2(saved == c.fileSaved, c.name);
            // The flag is cleared so that destroying the window asks nothing. The reset also
            // releases the file for the next round.
            w.state().FModified = false;
            m_window.reset();
        }
    }

    // kill and the session's end close the window as its close box does: the question, a
    // silent save without questions, the window left open on Cancel, the settings written.
    void anEndSignalClosesTheWindowThroughTheSaveQuestion() {
        // Handlers for both signals are installed once for all rounds and are set back to the
        // defaults after the loop.
        EndSignals::catchSignals({SIGTERM, SIGHUP});
        struct Case {
            const char* name;
            int signalNumber;
            bool noConfirm;
            MessageBox::Button answer;
            bool closed;
            bool saved;
        };
        const Case cases[] = {
            {"SIGTERM, Yes saves", SIGTERM, false, MessageBox::Button::Yes, true, true},
            {"SIGTERM, No drops the typing", SIGTERM, false, MessageBox::Button::No, true, false},
            {"SIGHUP, Cancel keeps the window", SIGHUP, false, MessageBox::Button::Cancel, false, false},
            {"SIGTERM without questions saves", SIGTERM, true, MessageBox::Button::Ok, true, true},
        };
        for (const Case& c : cases) {
            const QString path = pathOf("plan.qxd");
            writeFile(path, fixture("plan.qxd"));
            QFile::remove(ProgramPaths::editorSettingsPath());
            TMainForm1& w = startOn({path});
            // The caught signal is routed to endRequested on this window, which takes the close
            // path with its question.
            EndSignals::whenCaught(&w, [&w] { w.endRequested(); });
            w.state().FNoConfirm = c.noConfirm;
            clickNode(w, w.tree().item(1));
            w.memoPane()->setFocus();
            // The caret at 0 makes z start the memo's body, which the check for "begin{{\r\nz"
            // finds in the file.
            w.memoPane()->setSelStart(0);
            QTest::keyClicks(w.memoPane(), QStringLiteral("z"));
            MessageBox::ScriptedResponder messages;
            if (!c.noConfirm)
                messages.queue(c.answer);
            // The signal goes to this process. Its handler acts from the event loop, so the
            // results are waited for with QTRY.
            QVERIFY2(::kill(::getpid(), c.signalNumber) == 0, c.name);
            // On Cancel the window stays open, so the round waits for the question instead of the
            // window going away.
            if (c.closed)
                QTRY_VERIFY2(!w.isVisible(), c.name);
            else
                QTRY_VERIFY2(messages.requests().size() == 1, c.name);
            QVERIFY2(messages.requests().size() == (c.noConfirm ? 0u : 1u), c.name);
            if (!c.noConfirm)
                QCOMPARE(messages.requests()[0].caption, QStringLiteral("ファイル保存の確認"));
            QVERIFY2(w.isVisible() == !c.closed, c.name);
            QVERIFY2(bytesOf(path).contains("begin{{\r\nz") == c.saved, c.name);
            // The editor settings, recognised by their Tree= key, are written only when the window
            // really closed.
            QVERIFY2(bytesOf(ProgramPaths::editorSettingsPath()).contains("Tree=") == c.closed, c.name);
            w.state().FModified = false;
            // Both the document flag and the editor's own flag are cleared, so the reset closes
            // without a question.
            w.memoPane()->setModified(false);
            m_window.reset();
        }
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
    }

    // A title typed into the tree's own editor and not yet confirmed is part of the
    // document on every road that saves it or leaves it.
    void aTitleStillBeingEditedInTheTreeIsSavedAndAskedFor() {
        const struct {
            const char* name;
            std::function<void(TMainForm1&)> leave;
            bool asks;
        } roads[] = {
            {"Ctrl+S in the open editor",
             [](TMainForm1&) {
                 // The focused widget is the tree's open line editor, so Ctrl+S arrives while the
                 // title is still unconfirmed.
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
             },
             false},
            {"closing the window", [this](TMainForm1&) { QVERIFY(closeWindow()); }, true},
            {"a new document", [](TMainForm1& w) { w.action("New1")->trigger(); }, true},
        };
        for (const auto& road : roads) {
            const CaseTrace trace{road.name};
            const QString path = pathOf("notes.qxd");
            writeFile(path, handMade());
            TMainForm1& w = startOn({path});
            clickNode(w, w.tree().item(3));
            w.treePane()->setFocus();
            // F2 opens the tree's in-place editor, which takes the focus. The next lines find it
            // as the focus widget inside the tree view.
            QTest::keyClick(w.treePane(), Qt::Key_F2);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor && w.treePane()->isAncestorOf(editor));
            editor->selectAll();
            commitText(editor, QStringLiteral("改題"));
            MessageBox::ScriptedResponder messages;
            // Yes is queued for the roads that ask. On the Ctrl+S road it stays unused, and
            // requests() shows that no question came.
            messages.queue(MessageBox::Button::Yes);
            road.leave(w);
            QCOMPARE(messages.requests().size(), size_t(road.asks ? 1 : 0));
            // On every road the new title reaches the file in CP932, so the pending edit was taken
            // before writing.
            QVERIFY(bytesOf(path).contains(Cp932Codec::fromUtf8("\r\n改題\r\n").c_str()));
            m_window.reset();
        }
    }

    void aFileHeldByAnotherProcessAsksBeforeOpeningReadOnly() {
        const QString path = pathOf("plan.qxd");
        writeFile(path, fixture("plan.qxd"));
        QProcess holder; // another program holding the file as an open document does
        // flock(1) takes a shared lock on the file and holds it for as long as sleep runs.
        holder.start(QStringLiteral("flock"), {QStringLiteral("--shared"), path,
                                               QStringLiteral("sleep"), QStringLiteral("30")});
        QVERIFY(holder.waitForStarted());
        // The holder starts asynchronously, so the test waits until its lock is actually seen.
        QTRY_VERIFY(DataFileAccess::isInUse(path));
        TMainForm1& w = start();
        MessageBox::ScriptedResponder messages;
        FileDialog::ScriptedResponder dialogs;
        // No declines the read-only open, so the window stays on its untitled document.
        messages.queue(MessageBox::Button::No);
        dialogs.queuePath(path);
        w.tbOpenClick();
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].caption, QStringLiteral("ファイルは使用中です..."));
        QCOMPARE(messages.requests()[0].text,
                 QStringLiteral("ファイル ") + path +
                     QStringLiteral(
                         " は\r\n別の Quillbox または他のユーザーによって編集されています。\r\n"
                         "このファイルを読み取り専用で開きますか？"));
        QCOMPARE(w.state().FFileName, QStringLiteral("Untitled"));

        messages.queue(MessageBox::Button::Yes);
        dialogs.queuePath(path);
        w.tbOpenClick();
        QCOMPARE(w.state().FFileName, path);
        QVERIFY(w.state().FReadOnly);
        QVERIFY(w.windowTitle().endsWith(QStringLiteral(" [ReadOnly] - Quillbox")));
        // A read-only document disables new memos.
        QVERIFY(!w.commands().isEnabled("NewMemo"));
        // The save goes nowhere while the other holds the file.
        w.state().FReadOnly = false;
        QVERIFY(!w.SaveDataFile(path));
        QCOMPARE(messages.requests().back().caption, QStringLiteral("ファイル I/O エラー"));
        QCOMPARE(bytesOf(path), fixture("plan.qxd"));
        holder.kill();
        holder.waitForFinished();
    }

    void openingTheOwnFileAgainAsksNothing() {
        const QString path = pathOf("plan.qxd");
        writeFile(path, fixture("plan.qxd"));
        TMainForm1& w = startOn({path});
        MessageBox::ScriptedResponder messages;
        FileDialog::ScriptedResponder dialogs;
        dialogs.queuePath(path);
        // Choosing the file this window already holds must not mistake the window's own lock for
        // another user's.
        w.tbOpenClick();
        QVERIFY(messages.requests().empty());
        QVERIFY(!w.state().FReadOnly);
        QVERIFY(DataFileAccess::isInUse(path));
        // A cancelled dialog gives the lock back.
        w.tbOpenClick();
        QCOMPARE(dialogs.requests().back().caption, QStringLiteral("Quillbox文書を開く"));
        QVERIFY(dialogs.requests().back().showReadOnlyBox);
        QVERIFY(DataFileAccess::isInUse(path));
    }

    // The window's own lock names no other user: choosing its own file from the recent
    // list or dropping it on the window asks nothing and leaves the file locked again.
    void theOwnFileReopenedOrDroppedAsksNothingAndStaysLocked() {
        const QString path = pathOf("t1.qxd");
        const QString gone = pathOf("gone.qxd");
        writeFile(path, fixture("plan.qxd"));
        // The only recent entry names a file that was never written.
        writeSettings("[FileMRU]\r\n0=" + gone.toLocal8Bit() + "\r\n");
        TMainForm1& w = startOn({path});
        QVERIFY(lockedAgainstWriters(path));
        QMenu* reopen = w.menu("Reopen1");
        MessageBox::ScriptedResponder messages;
        // The missing entry leaves, and the list then shows the open document too.
        reopen->actions()[0]->trigger();
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].caption, QStringLiteral("ファイルエラー"));
        // After the missing entry is removed, the open document heads the list.
        QCOMPARE(reopen->actions()[0]->data().toString(), path);

        // Triggering the window's own file asks nothing more: the count of questions stays at one.
        reopen->actions()[0]->trigger();
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(w.state().FFileName, path);
        QVERIFY(!w.state().FReadOnly);
        QVERIFY(lockedAgainstWriters(path));

        const auto dropOwnFile = [&] {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            // The drag must be entered and accepted before the drop is sent, as in a real drag.
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(w.memoPane()->viewport(), &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(w.memoPane()->viewport(), &dropped);
            QVERIFY(dropped.isAccepted());
            QTest::qWait(50); // the drop opens from the event loop
        };
        dropOwnFile();
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(w.state().FFileName, path);
        QVERIFY(!w.state().FReadOnly);
        QVERIFY(lockedAgainstWriters(path));

        // Someone else holding it as well is still asked about; No keeps the window's lock.
        QProcess holder;
        // sh prints only after flock holds the lock, and exec keeps the lock held while sleep
        // runs.
        holder.start(QStringLiteral("flock"),
                     {QStringLiteral("--shared"), path, QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("echo locked; exec sleep 30")});
        QVERIFY(holder.waitForReadyRead(10000)); // it speaks once it holds the lock
        // No refuses the read-only reopen. The window keeps its document, writable and locked.
        messages.queue(MessageBox::Button::No);
        dropOwnFile();
        QCOMPARE(messages.requests().size(), size_t(2));
        QCOMPARE(messages.requests()[1].caption, QStringLiteral("ファイルは使用中です..."));
        holder.kill();
        holder.waitForFinished();
        QVERIFY(!w.state().FReadOnly);
        QVERIFY(lockedAgainstWriters(path));
    }

    void aWritableFileOpenedReadOnlyIsNeverWritten() {
        const QString path = pathOf("plan.qxd");
        writeFile(path, fixture("plan.qxd"));
        // -R on the command line opens the file read-only.
        TMainForm1& w = startOn({QStringLiteral("-R"), path});
        QVERIFY(w.state().FReadOnly);
        MessageBox::ScriptedResponder messages;
        FileDialog::ScriptedResponder dialogs;
        OutlineTreeView* view = w.treePane();
        QWidget* port = view->viewport();
        OutlineNode* moved = w.tree().item(2);
        OutlineNode* onto = w.tree().item(3);
        w.tree().select(moved);
        OutlineNode* parent = moved->parent();
        const int row = moved->index();
        // A drag starts nothing.
        const QPoint to = view->labelRect(onto).center();
        QTest::mousePress(port, Qt::LeftButton, {}, view->labelRect(moved).center());
        // A move with the left button held, sent straight to the viewport at the target label, as
        // a drag would begin.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), port->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(port, &move);
        QVERIFY(!view->isDragging());
        QTest::mouseRelease(port, Qt::LeftButton, {}, to);
        // The node keeps its parent and row, so nothing moved.
        QCOMPARE(moved->parent(), parent);
        QCOMPARE(moved->index(), row);
        QVERIFY(!w.state().FModified);
        // The save commands refuse, and closing asks nothing even when something claims a change.
        const int beeps = beepCount();
        QVERIFY(!w.tbSaveClick());
        QVERIFY(!w.SaveAs1Click());
        QCOMPARE(beepCount(), beeps + 2);
        w.state().FModified = true;
        // Even with FModified set, closing a read-only document asks nothing and writes nothing.
        QVERIFY(closeWindow());
        QVERIFY(messages.requests().empty());
        QVERIFY(dialogs.requests().empty());
        QCOMPARE(bytesOf(path), fixture("plan.qxd"));
    }

    void aReadOnlyFileOpensReadOnlyAndUnlocked() {
        const QString path = pathOf("plan.qxd");
        writeFile(path, fixture("plan.qxd"));
        // Only read permission is left, so the file cannot be written by its owner.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        MessageBox::ScriptedResponder messages;
        TMainForm1& w = startOn({path});
        QVERIFY(w.state().FReadOnly);
        // A file that cannot be written is opened without taking a lock.
        QVERIFY(!DataFileAccess::isInUse(path));
        QVERIFY(w.titleEdit()->isReadOnly());
        for (const char* name : {"NewCategory", "NewMemo", "Template1", "tbNewMemo", "Save1"})
            QVERIFY2(!w.commands().isEnabled(name), name);
        // The command line's open counts as read-only requested: no notice.
        QVERIFY(messages.requests().empty());

        FileDialog::ScriptedResponder dialogs;
        dialogs.queuePath(path);
        // Reopened through the dialog, the read-only file again opens read-only without a
        // question.
        w.tbOpenClick();
        QCOMPARE(messages.requests().size(),
                 size_t(0)); // the read-only attribute: opened read-only at once
        // Closing a read-only document gives a writable untitled one back.
        w.tbCloseClick();
        QVERIFY(!w.state().FReadOnly);
        QVERIFY(w.commands().isEnabled("NewMemo"));
        QVERIFY(!w.titleEdit()->isReadOnly());
    }

    void filesTheReaderRefusesLeaveAnUntitledDocument() {
        struct Case {
            const char* name;
            QByteArray bytes;
            QString caption;
            QString text;
            MessageBox::Icon icon;
            bool opened;
            // count is the tree's node count afterwards. opened says whether the window took the
            // file's name.
            int count;
        };
        const QByteArray plan = fixture("plan.qxd");
        // The two cases cut at a page boundary open with a notice and keep what was read, so three
        // nodes show. The other cases leave the untitled two-node document.
        const Case cases[] = {
            {"a text file", "just text\r\n", QStringLiteral("ファイルエラー"),
             QStringLiteral("Quillbox のデータファイルではありません。"),
             MessageBox::Icon::Information, false, 2},
            {"an empty file", "", QStringLiteral("ファイルエラー"),
             QStringLiteral("ファイルにデータが含まれていません。"), MessageBox::Icon::Information,
             false, 2},
            {"damaged", plan.left(plan.indexOf("::Page::")) + "::Page::\r\nabc\r\n",
             QStringLiteral("ファイルエラー"),
             QStringLiteral("データファイルの読み込み中にエラーが発生しました。\r\nファイルが壊れて"
                            "いる可能性があります。"),
             MessageBox::Icon::Error, false, 2},
            {"ends inside a page", plan.left(plan.size() - 7), QStringLiteral("ファイルエラー"),
             QStringLiteral("ファイルの途中でデータが終わっています。"),
             MessageBox::Icon::Information, true, 3},
            {"ends before the Paper Folder's page", plan.left(plan.lastIndexOf("::Page::")),
             QStringLiteral("ファイルエラー"),
             QStringLiteral("ファイルの途中でデータが終わっています。"),
             MessageBox::Icon::Information, true, 3},
            {"ends inside a memo's header lines", plan.left(plan.indexOf("FALSE\r\n") + 7),
             QStringLiteral("ファイルエラー"),
             QStringLiteral("データファイルの読み込み中にエラーが発生しました。\r\nファイルが壊れて"
                            "いる可能性があります。"),
             MessageBox::Icon::Error, false, 2},
            {"no current-node marker", QByteArray(plan).replace("::CurrentNode::", "::Current::"),
             QStringLiteral("ファイルエラー"),
             QStringLiteral("データファイルの読み込み中にエラーが発生しました。\r\nファイルが壊れて"
                            "いる可能性があります。"),
             MessageBox::Icon::Error, false, 2},
        };
        for (const Case& c : cases) {
            const QString path = pathOf("input.qxd");
            writeFile(path, c.bytes);
            TMainForm1& w = start();
            // Backups go to the test folder itself, so a backup made from a partial read would
            // appear there as input.~qx.
            w.state().FBackupFile = true;
            w.state().FBackupFolder = m_files->path();
            // The path is seeded into the recent list, so a refused file must be removed from it
            // and an opened one kept.
            w.state().FMRUList = {path, pathOf("other.qxd")};
            MessageBox::ScriptedResponder messages;
            FileDialog::ScriptedResponder dialogs;
            dialogs.queuePath(path);
            w.tbOpenClick();
            QVERIFY2(messages.requests().size() == 1, c.name);
            QCOMPARE(messages.requests()[0].caption, c.caption);
            QCOMPARE(messages.requests()[0].text, c.text);
            QCOMPARE(messages.requests()[0].icon, c.icon);
            QVERIFY2((w.state().FFileName == path) == c.opened, c.name);
            QVERIFY2(w.tree().count() == c.count, c.name);
            // Whatever the outcome, the second top-level node is the Paper Folder.
            QCOMPARE(w.tree().topLevel(1)->text(), std::string("Paper Folder"));
            QVERIFY2(w.state().FMRUList.contains(path) == c.opened, c.name);
            if (!c.opened)
                QVERIFY2(!DataFileAccess::isInUse(path), c.name);
            QVERIFY2(!QFile::exists(pathOf("input.~qx")),
                     c.name); // no backup of a file read only in part
            m_window.reset();
        }
    }

    // Gigabytes without a line break are told from their first bytes; the rest is not read.
    void aHugeFileOfZerosIsRefusedFromItsFirstBytes() {
        const QString path = pathOf("zeros.qxd");
        // A sparse 2 GiB file (2 << 30 = 2147483648 bytes) of zeros without a single line break,
        // costing no real disk space.
        QVERIFY(makeSparseFile(path, int64_t(2) << 30));
        TMainForm1& w = start();
        MessageBox::ScriptedResponder messages;
        FileDialog::ScriptedResponder dialogs;
        dialogs.queuePath(path);
        const uint64_t readBefore = processReadByteCount();
        w.tbOpenClick();
        // The open reads less than 8 MiB (8 << 20 = 8388608 bytes) of the 2 GiB.
        QCOMPARE_LT(processReadByteCount() - readBefore, uint64_t(8) << 20);
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].caption, QStringLiteral("ファイルエラー"));
        QCOMPARE(messages.requests()[0].text,
                 QStringLiteral("Quillbox のデータファイルではありません。"));
        QCOMPARE(w.state().FFileName, QStringLiteral("Untitled"));
        QCOMPARE(w.tree().count(), 2);
    }

    // A copy left by an interrupted save is told where it is, wherever the save put it;
    // the file, perhaps half written, does not replace the backup, and the copy stays.
    void aCopyLeftByAnInterruptedSaveIsToldAndKeepsTheBackup() {
        QTemporaryDir backups;
        const QString stateFolder = ProgramPaths::stateFolder();
        QVERIFY(QDir().mkpath(stateFolder));
        struct Case {
            const char* name;
            bool backupsOn;
            QString copyFolder;
        };
        const Case cases[] = {
            {"in the backup folder", true, backups.path()},
            {"in the state folder, backups on", true, stateFolder},
            {"in the state folder, backups off", false, stateFolder},
        };
        for (const Case& c : cases) {
            const CaseTrace trace{c.name};
            const QString path = pathOf("plan.qxd");
            writeFile(path, fixture("plan.qxd"));
            // The backup that a half-written file must not replace.
            const QString backup = backups.filePath(QStringLiteral("plan.~qx"));
            writeFile(backup, "the good backup");
            // The copy is placed where an interrupted save would have left it for this case's
            // folder.
            const QString copy = savingCopyIn(c.copyFolder, path);
            writeFile(copy, "the text before the save");
            // BackupFolder is set in every case, and only BackupFile changes.
            writeSettings("[Quillbox]\r\nBackupFile=" + QByteArray(c.backupsOn ? "1" : "0") +
                          "\r\nBackupFolder=" + backups.path().toLocal8Bit() + "\r\n");
            MessageBox::ScriptedResponder messages;
            TMainForm1& w = startOn({path});
            QCOMPARE(w.state().FFileName, path);
            QCOMPARE(messages.requests().size(), size_t(1));
            QCOMPARE(messages.requests()[0].caption, QStringLiteral("お知らせ"));
            QCOMPARE(messages.requests()[0].text,
                     QStringLiteral("前回の保存が中断されました。保存前の内容が次のファイルに残って"
                                    "います。\r\n") +
                         copy);
            QCOMPARE(messages.requests()[0].icon, MessageBox::Icon::Information);
            QCOMPARE(bytesOf(backup), QByteArray("the good backup"));
            QCOMPARE(bytesOf(copy), QByteArray("the text before the save"));
            m_window.reset();
            // Removing the copy lets the next round, and the final check, start without it.
            QFile::remove(copy);
        }
        // Without a copy the backup is made again.
        writeSettings("[Quillbox]\r\nBackupFile=1\r\nBackupFolder=" + backups.path().toLocal8Bit() +
                      "\r\n");
        MessageBox::ScriptedResponder messages;
        startOn({pathOf("plan.qxd")});
        QVERIFY(messages.requests().empty());
        QCOMPARE(bytesOf(backups.filePath(QStringLiteral("plan.~qx"))), fixture("plan.qxd"));
    }

    // A folder with no inode left takes no new file: the document there is saved in
    // place, and a new one there is refused with the platform's reason.
    void aFolderOutOfInodesSavesInPlaceAndTellsWhyANewFileFails() {
        if (!ownMounts())
            QSKIP("this process may not mount a file system of its own");
        const QString full = pathOf("full");
        QVERIFY(QDir().mkdir(full));
        // The tmpfs allows only 6 inodes, so a few files fill it.
        QVERIFY(::mount("tmpfs", QFile::encodeName(full).constData(), "tmpfs", 0,
                        "nr_inodes=6,size=16m,mode=0755") == 0);
        const auto unmount =
            qScopeGuard([&] { ::umount2(QFile::encodeName(full).constData(), MNT_DETACH); });
        const QString path = full + QStringLiteral("/plan.qxd");
        writeFile(path, fixture("plan.qxd"));
        // Files are created until open fails.
        for (int i = 0;
             ::open(QFile::encodeName(full + QStringLiteral("/fill%1").arg(i)).constData(),
                    O_CREAT | O_WRONLY | O_CLOEXEC, 0600) >= 0;
             ++i) {
        }
        // The failure must be ENOSPC, which confirms the inodes ran out and not some other error.
        QCOMPARE(errno, ENOSPC);
        struct stat before {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &before) == 0);

        TMainForm1& w = startOn({path});
        userNode(w, "added", "text");
        w.state().FModified = true;
        MessageBox::ScriptedResponder messages;
        QVERIFY(w.tbSaveClick());
        QVERIFY(messages.requests().empty());
        QVERIFY(!w.state().FModified);
        QVERIFY(bytesOf(path).contains("\r\nadded\r\n"));
        struct stat after {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &after) == 0);
        // The same inode shows the save rewrote the file in place instead of replacing it with a
        // new file.
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(lockedAgainstWriters(path));
        // The in-place save leaves no saving copy behind.
        QVERIFY(DataFileAccess::savingCopiesOf(path, w.state().FBackupFolder).isEmpty());

        w.state().FModified = true;
        FileDialog::ScriptedResponder dialogs;
        // A new file in the full folder needs an inode, which the folder no longer has.
        dialogs.queuePath(full + QStringLiteral("/other.qxd"));
        QVERIFY(!w.SaveAs1Click());
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].text,
                 QStringLiteral("ファイルを保存できませんでした。\r\n") +
                     QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QCOMPARE(messages.requests()[0].icon, MessageBox::Icon::Error);
        QVERIFY(w.state().FModified);
        m_window.reset();
    }

    void aGoodReadMakesTheBackupCopy() {
        const QString path = pathOf("plan.qxd");
        writeFile(path, fixture("plan.qxd"));
        QTemporaryDir backups;
        writeSettings((
            "[Quillbox]\r\nBackupFile=1\r\nBackupFolder=" + backups.path().toLocal8Bit() + "\r\n"));
        startOn({path});
        QCOMPARE(bytesOf(backups.filePath(QStringLiteral("plan.~qx"))), fixture("plan.qxd"));
    }

    // The tree view hears of an opened document once, as a whole, not of every node on
    // the way, and then shows it in the state the file keeps.
    void anOpenedDocumentReachesTheTreeViewAsOneReset() {
        const QString path = pathOf("notes.qxd");
        writeFile(path, handMade());
        TMainForm1& w = start();
        QAbstractItemModel* model = w.treePane()->model();
        // In Fatal mode the tester aborts the test on any model inconsistency seen during the
        // open.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        // The second round opens over an already loaded document, which must also arrive as one
        // reset.
        for (int round = 0; round < 2; ++round) {
            inserted.clear();
            resets.clear();
            w.OpenDocument(path, false);
            QCOMPARE(w.tree().count(), 5);
            QCOMPARE(inserted.count(), 0);
            QCOMPARE(resets.count(), 1);
            // Two top-level rows: the document node and the Paper Folder. The document node has
            // one child, the category.
            QCOMPARE(model->rowCount(), 2);
            QCOMPARE(model->rowCount(model->index(0, 0)), 1);
            OutlineNode* category = w.tree().item(1);
            OutlineNode* second = w.tree().item(3);
            QVERIFY(w.treePane()->isExpanded(w.treePane()->outlineModel()->indexOf(w.tree().item(0))));
            QVERIFY(w.treePane()->isExpanded(w.treePane()->outlineModel()->indexOf(category)));
            QCOMPARE(w.treePane()->outlineModel()->nodeOf(w.treePane()->currentIndex()), second);
            QCOMPARE(w.memoPane()->text(), Cp932Codec::fromUtf8("結論\r\n二行目\r\n"));
        }
    }

    void theRecentListShowsNineAndOpensByItsPath() {
        QByteArray mru = "[FileMRU]\r\n";
        // Twelve entries, each path holding an & so the menu's escaping is seen.
        for (int i = 0; i < 12; ++i)
            mru += QByteArray::number(i) + "=" + pathOf("R&D").toLocal8Bit() +
                   QByteArray::number(i) + ".qxd\r\n";
        writeSettings(mru);
        const QString path = pathOf("plan.qxd");
        writeFile(path, fixture("plan.qxd"));
        TMainForm1& w = startOn({path});
        // 13 entries: the twelve read from the settings plus the opened document.
        QCOMPARE(w.state().FMRUList.size(), 13);
        QMenu* reopen = w.menu("Reopen1");
        // The menu shows at most nine entries.
        QCOMPARE(reopen->actions().size(), 9);
        QVERIFY(w.action("Reopen1")->isEnabled());
        // The & is doubled in the menu text so it does not become an access key. The action's data
        // keeps the real path.
        QCOMPARE(reopen->actions()[0]->text(),
                 QStringLiteral("&1 ") + pathOf("R&&D") + QStringLiteral("0.qxd"));
        QCOMPARE(reopen->actions()[0]->data().toString(), pathOf("R&D") + QStringLiteral("0.qxd"));
        QCOMPARE(reopen->actions()[8]->data().toString(), pathOf("R&D") + QStringLiteral("8.qxd"));

        // A recent file that is gone leaves the list; the menu then starts with the first entry.
        MessageBox::ScriptedResponder messages;
        // The first entry names a file that does not exist.
        reopen->actions()[0]->trigger();
        QCOMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].caption, QStringLiteral("ファイルエラー"));
        QCOMPARE(w.state().FFileName, path);
        QCOMPARE(reopen->actions()[0]->data().toString(), path);
        QCOMPARE(reopen->actions().size(), 9);

        // Paths match exactly: another spelling is another file.
        w.AddToMRU(path.toUpper());
        QCOMPARE(w.state().FMRUList.count(path), 1);
        QCOMPARE(w.state().FMRUList.value(0), path.toUpper());
    }

    // The recent files are there from the start, before any document is open, and
    // the document just closed joins them.
    void theRecentListIsReachableAtStartAndAfterClose() {
        const QString plan = pathOf("plan.qxd");
        const QString other = pathOf("other.qxd");
        writeFile(plan, fixture("plan.qxd"));
        writeSettings("[FileMRU]\r\n0=" + plan.toLocal8Bit() + "\r\n1=" + other.toLocal8Bit() +
                      "\r\n");
        TMainForm1& w = start();
        QMenu* reopen = w.menu("Reopen1");
        QMenu* drop = w.menu("tbpmOpen");
        const auto shown = [](const QMenu* menu) {
            QStringList paths;
            for (const QAction* item : menu->actions())
                paths << item->data().toString();
            return paths;
        };
        QCOMPARE(shown(reopen), (QStringList{plan, other}));
        QVERIFY(w.action("Reopen1")->isEnabled());
        // Emitting aboutToShow fills the toolbar's drop-down as opening it would.
        Q_EMIT drop->aboutToShow();
        QCOMPARE(shown(drop), (QStringList{plan, other}));

        reopen->actions()[0]->trigger();
        QCOMPARE(w.state().FFileName, plan);
        // While a file is open, it is left out of its own recent list.
        QCOMPARE(shown(reopen), (QStringList{other}));
        // Ctrl+W closes the document, which then rejoins the list at its front.
        QTest::keyClick(w.memoPane(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(w.state().FFileName, QStringLiteral("Untitled"));
        QCOMPARE(shown(reopen), (QStringList{plan, other}));
        Q_EMIT drop->aboutToShow();
        QCOMPARE(shown(drop), (QStringList{plan, other}));
    }

    // A document path with a line break would write lines of its own into the
    // settings at close, which the next start would apply.
    void aPathWithALineBreakStaysOutOfTheRecentList() {
        const QString other = pathOf("other.qxd");
        writeSettings("[FileMRU]\r\n0=" + other.toLocal8Bit() + "\r\n");
        // The name holds newlines and a section line of its own. Written raw into the settings, it
        // would add a ShortCutKeys section.
        const QString path = pathOf("a\n[ShortCutKeys]\nNew1=16462\n.qxd");
        writeFile(path, fixture("plan.qxd"));
        TMainForm1& w = startOn({path});
        QCOMPARE(w.state().FFileName, path);
        // The path is kept out of the recent list, which keeps only the earlier entry.
        QCOMPARE(w.state().FMRUList, (QStringList{other}));
        QCOMPARE(w.menu("Reopen1")->actions().size(), 1);
        QVERIFY(closeWindow());
        QVERIFY(!settings().sectionExists("ShortCutKeys"));
        QCOMPARE(settings().readString("FileMRU", "0"), other.toStdString());
        QVERIFY(!settings().valueExists("FileMRU", "1"));
    }

    void aDroppedFileOpensWhereverItLands() {
        const QString path = pathOf("plan.qxd");
        const QString text = pathOf("notes.txt");
        writeFile(path, fixture("plan.qxd"));
        writeFile(text, "plain text\r\n");
        TMainForm1& w = start();
        const auto drop = [&](QWidget* target, const QStringList& files) {
            QMimeData data;
            QList<QUrl> urls;
            for (const QString& file : files)
                urls << QUrl::fromLocalFile(file);
            data.setUrls(urls);
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &dropped);
            QVERIFY(dropped.isAccepted());
        };
        // Two files are dropped on the memo, and the data file among them opens.
        drop(w.memoPane()->viewport(), {path, text});
        QTRY_COMPARE(w.state().FFileName, path);

        MessageBox::ScriptedResponder messages;
        // A text file dropped on the title box is refused, and the window is left on an untitled
        // document.
        drop(w.titleEdit(), {text});
        QTRY_COMPARE(messages.requests().size(), size_t(1));
        QCOMPARE(messages.requests()[0].text,
                 QStringLiteral("Quillbox のデータファイルではありません。"));
        QCOMPARE(w.state().FFileName, QStringLiteral("Untitled"));
    }

    void newWindowsStartOurProgramWithArguments() {
        TMainForm1& w = start();
        Process::ScriptedLauncher launcher;
        FileDialog::ScriptedResponder dialogs;
        // The true passed with the path appears as -R in the arguments checked below.
        dialogs.queuePath(pathOf("a b.qxd"), true);
        w.Open2Click();
        QCOMPARE(dialogs.requests()[0].caption, QStringLiteral("別ウィンドウでファイルを開く"));
        QCOMPARE(launcher.calls.size(), size_t(1));
        QCOMPARE(launcher.calls[0].program, ProgramPaths::executablePath());
        // The path with its space is passed as one argument after -R and -N.
        QCOMPARE(launcher.calls[0].arguments, QStringList({"-R", "-N", pathOf("a b.qxd")}));
        // No path is queued, so this open dialog is cancelled.
        w.tbOpenClick(); // cancelled
        QCOMPARE(dialogs.requests()[1].caption, QStringLiteral("ファイルを開く"));
    }
};

int main(int argc, char** argv) {
    // Only root may do this. Running it before the application starts lets the whole test share
    // the new namespace. Marking / recursively private keeps the test's tmpfs mount from
    // propagating back to the system's namespace.
    ownMounts() = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    DocumentTest test;
    // runMainWindowTests runs the test object with the fixture's setup for main-window tests.
    return runMainWindowTests(argc, argv, test);
}

#include "DocumentTest.moc"
