/*
 * Runs tests of the editor window under a real X server, for behaviour an offscreen run cannot
 * show: real mouse drags and keys typed through xdotool and XKeyboard, window-manager framing,
 * keyboard layouts switched while the window runs, SIGTERM sent to a separate editor process, and
 * clipboard traffic between processes. The same executable is also its own helper program. main
 * chooses by the first argument: hold a copied subtree, copy lines read from standard input, or
 * act as a clipboard manager; with none of these it runs the EditorX11Test slots through QTest. A
 * test talks to a helper over pipes. It writes lines to the helper's standard input and waits for
 * its one-word replies ("ready", "copied", "took") before checking what reached the clipboard.
 * Closing the helper's input ends the helper's event loop.
 */
#include "Application.h"
#include "Cp932Codec.h"
#include "ExtMemo.h"
#include "HotKeyEx.h"
#include "KeyCust1.h"
#include "IniFile.h"
#include "MainUnit1.h"
#include "MessageBox.h"
#include "NodeClipboardFormat.h"
#include "NodeData.h"
#include "OptionDlg.h"
#include "OutlineTreeView.h"
#include "ProgramPaths.h"
#include "TreeShape.h"
#include "X11TestMain.h"
#include "XKeyboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Builds a main window with an empty CommandLine, shows it, and spins the event loop in 10 ms
// slices until its tree holds two nodes, which the tests take as the started state. There is no
// timeout, so a window that never reaches two nodes hangs the caller. The caller owns the returned
// window.
TMainForm1* startWindow() {
    auto* window = new TMainForm1(CommandLine{});
    window->show();
    while (window->tree().count() != 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return window;
}

// The other editor: copies A(B(D),C) and keeps its event loop running, so it can hand
// the block over, until its standard input closes.
int holdCopiedSubtree() {
    std::unique_ptr<TMainForm1> window(startWindow());
    OutlineTree& tree = window->tree();
    // A goes under the first node, B and C under A, and D under B, giving the shape A(B(D),C) that
    // aSubtreeCopiedInOneEditorPastesInAnother expects to paste, with A's memo text.
    OutlineNode* a = tree.addChild(tree.getFirstNode(), "A", std::make_unique<TNodeData>());
    a->data()->MemoStr = "text of A\r\n";
    OutlineNode* b = tree.addChild(a, "B", std::make_unique<TNodeData>());
    tree.addChild(b, "D", std::make_unique<TNodeData>());
    tree.addChild(a, "C", std::make_unique<TNodeData>());
    // A is selected before TreeCopyClick because the test on the other side expects A with all its
    // children back.
    tree.select(a);
    window->TreeCopyClick();
    // The reply is flushed at once because stdout is block-buffered when it is a pipe, and the
    // parent test blocks reading this line before it looks at the clipboard.
    std::printf("ready\n");
    std::fflush(stdout);
    // Any readability on standard input quits the loop, including end of file when the parent
    // closes its write channel. Until then the process keeps running, because an X selection is
    // served by its owner only while that owner is alive.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    // Quits after 30 s in any case, so a helper whose parent never closes the pipe does not run
    // forever.
    QTimer::singleShot(30000, qApp, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

// Another program that copies: each line read from standard input goes onto the clipboard
// as a text of its own, answered with "copied"; it keeps the clipboard until the input closes.
int copyLinesRead() {
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // pending carries a partial line from one read to the next, since one read may bring half a
    // line or several lines.
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, qApp, [&pending] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Zero bytes means the parent closed the pipe, and a negative count is a read error;
        // either one ends the loop.
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        // Each complete line, without its newline, becomes the clipboard text in turn. For
        // example, a read of "a\nb" sets "a", answers "copied" once, and keeps "b" in pending
        // until its newline arrives.
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(pending.left(end)));
            pending.remove(0, end + 1);
            std::printf("copied\n");
            std::fflush(stdout);
        }
    });
    // A 60 s cap ends the helper even if its input never closes.
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    return QCoreApplication::exec();
}

// A clipboard manager: owns CLIPBOARD_MANAGER and takes over every text another client
// copies, answered with "took"; it lets both go when its input closes.
int manageClipboard() {
    // Needs the raw XCB connection to own a selection directly; returns 2 when there is no X11
    // connection.
    xcb_connection_t* c = Application::x11Connection();
    if (!c)
        return 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // A 1x1 input-only window under the first screen's root is created only to act as the
    // selection owner.
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char name[] = "CLIPBOARD_MANAGER";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t manager = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    // Owning the CLIPBOARD_MANAGER selection is what presents this process to other clients as the
    // clipboard manager.
    xcb_set_selection_owner(c, window, manager, XCB_CURRENT_TIME);
    xcb_flush(c);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // On each clipboard change that carries text and that this process did not cause, it reads the
    // text and sets it itself, taking the clipboard over. The ownsClipboard check also keeps its
    // own setText from triggering another take-over in a loop.
    QObject::connect(clipboard, &QClipboard::dataChanged, qApp, [clipboard] {
        if (clipboard->ownsClipboard() || !clipboard->mimeData() ||
            !clipboard->mimeData()->hasText())
            return;
        clipboard->setText(clipboard->text());
        std::printf("took\n");
        std::fflush(stdout);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    const int code = QCoreApplication::exec();
    // Gone before the end, so that no one asks this manager to save the clipboard.
    xcb_set_selection_owner(c, XCB_WINDOW_NONE, manager, XCB_CURRENT_TIME);
    // Clearing gives up this process's clipboard ownership as well, before the owner window is
    // destroyed.
    QGuiApplication::clipboard()->clear();
    xcb_destroy_window(c, window);
    xcb_flush(c);
    return code;
}

// A collecting window in stack mode with a memo "Stack two", copied whole with the
// window's Copy: that is not collected.
void copyOwnMemo(TMainForm1& window) {
    // The QVERIFY family here returns only from this helper on failure, so every caller checks
    // QTest::currentTestFailed afterwards. The steps: a new memo under the first node gets "Stack
    // two", and stack mode is checked before collection mode is triggered, so collecting starts in
    // stack mode.
    OutlineTree& tree = window.tree();
    tree.select(tree.getFirstNode());
    window.tbNewMemoClick();
    window.memoPane()->setSelText("Stack two");
    window.action("tbStackMemoMode")->setChecked(true);
    window.action("CollectionMode")->trigger();
    QVERIFY(window.isCollecting());
    // The window is activated and the memo focused before select-all and copy, and each is
    // awaited, because X11 grants activation and focus asynchronously.
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    window.memoPane()->setFocus();
    QTRY_VERIFY(window.memoPane()->hasFocus());
    // The node count is taken before the copy, so a collected copy of our own text, which would
    // add a node, is caught.
    const int count = tree.count();
    window.SelectAll1Click();
    window.tbCopyClick();
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Stack two"));
    // 300 ms gives a late clipboard notice time to arrive; after it, both the count and the memo
    // must still be unchanged.
    QTest::qWait(300);
    QCOMPARE(tree.count(), count);
    QCOMPARE(window.memoPane()->text(), std::string("Stack two"));
}

} // namespace

// What only a real X server shows: a subtree copied in one editor window pastes in
// another program's window; a drag made with the real mouse moves a node.
class EditorX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aNodeDraggedWithTheMouseMoves() {
        // Skipped without xdotool, which is what moves the real pointer and presses its button.
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        std::unique_ptr<TMainForm1> window(startWindow());
        // The window must be exposed before label rectangles are mapped to the screen, or the
        // coordinates would not match what the pointer hits.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        OutlineTree& tree = window->tree();
        OutlineNode* target =
            tree.addChild(tree.getFirstNode(), "Target", std::make_unique<TNodeData>());
        OutlineNode* moved =
            tree.addChild(tree.getFirstNode(), "Moved", std::make_unique<TNodeData>());
        tree.setExpanded(tree.getFirstNode(), true);
        // The wait lets the expansion take effect before the rows' label rectangles are read.
        QTest::qWait(200);
        QWidget* port = window->treePane()->viewport();
        // Label centres are mapped from viewport to global coordinates because xdotool moves the
        // pointer in screen coordinates.
        const QPoint from = port->mapToGlobal(window->treePane()->labelRect(moved).center());
        const QPoint to = port->mapToGlobal(window->treePane()->labelRect(target).center());
        // Each xdotool run is followed by 100 ms so the server delivers one event before the next
        // step is sent.
        const auto xdotool = [](const QStringList& arguments) {
            QProcess::execute(QStringLiteral("xdotool"), arguments);
            QTest::qWait(100);
        };
        xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
        xdotool({"mousedown", "1"});
        // Five intermediate moves, not one jump, so the tree sees a series of motion events while
        // the button is down. For example, from (100,200) to (100,160) the y values are 192, 184,
        // 176, 168 and 160.
        for (int step = 1; step <= 5; ++step) {
            const QPoint at = from + (to - from) * step / 5;
            xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        }
        xdotool({"mouseup", "1"});
        // A successful drop shows as Moved reparented under Target, and the pane must also have
        // left its dragging state.
        QTRY_COMPARE(moved->parent(), target);
        QVERIFY(!window->treePane()->isDragging());
    }

    // The stored bounds set the window's inside; the window manager's frame comes on top
    // of them: with it, the window stays inside the work area. Sane bounds stay as stored.
    void theFramedWindowFitsTheWorkAreaWhateverItsStoredBounds() {
        // Three cases store bounds that cannot fit the screen, one of them maximised. The fourth
        // stores bounds that fit and must be kept as stored.
        const struct Case {
            const char* name;
            int x, y, width, height;
            bool maximized;
            bool sane;
        } cases[] = {
            {"larger than the screen", 0, 0, 5000, 5000, false, false},
            {"far off the screen", -3000, 9000, 5000, 700, false, false},
            {"larger, maximised", 0, 0, 5000, 5000, true, false},
            {"sane", 80, 60, 800, 600, false, true},
        };
        // Each case writes its bounds before a new window is built, so the window reads them when
        // it starts.
        for (const Case& c : cases) {
            {
                // The inner scope ends the IniFile object before the window reads the same
                // settings file.
                IniFile settings(ProgramPaths::editorSettingsPath());
                QVERIFY(settings.update([&c](IniDocument& doc) {
                    doc.setValue("Window", "WinX", std::to_string(c.x));
                    doc.setValue("Window", "WinY", std::to_string(c.y));
                    doc.setValue("Window", "WinW", std::to_string(c.width));
                    doc.setValue("Window", "WinH", std::to_string(c.height));
                    doc.setValue("Window", "Maximized", c.maximized ? "1" : "0");
                }));
            }
            std::unique_ptr<TMainForm1> window(startWindow());
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QTest::qWait(500); // the window manager settles the frame
            const QRect area = window->screen()->availableGeometry();
            const QRect frame = window->frameGeometry();
            // A frame taller than the client area shows the window manager has framed the window;
            // without a frame, the containment check below would prove nothing.
            QVERIFY2(frame.height() > window->height(), c.name); // framed
            // On failure, the message gives the case name with the frame and the work area as
            // width x height at x,y.
            QVERIFY2(area.contains(frame),
                     qPrintable(QStringLiteral("%1: %2 x %3 at %4,%5 in %6 x %7 at %8,%9")
                                    .arg(QLatin1String(c.name))
                                    .arg(frame.width()).arg(frame.height())
                                    .arg(frame.x()).arg(frame.y())
                                    .arg(area.width()).arg(area.height())
                                    .arg(area.x()).arg(area.y())));
            // Only the sane case must keep its stored client size and have its frame's top-left at
            // the stored position.
            if (c.sane) {
                QCOMPARE(window->size(), QSize(c.width, c.height));
                QCOMPARE(frame.topLeft(), QPoint(c.x, c.y));
            }
        }
    }

    // The way out of a wait for an editor that never lets go: Shift+Esc, typed on the
    // real keyboard into the disabled window once the user has brought it back.
    void shiftEscapeTypedIntoTheWaitingWindowEndsTheWait() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        {
            // Points the memo's external text editor at the fake editor, with options that keep it
            // running six seconds, so the wait does not end by itself within the test's limit.
            IniFile settings(ProgramPaths::editorSettingsPath());
            QVERIFY(settings.update([](IniDocument& doc) {
                doc.setValue("Quillbox", "TextEditor", QUILLBOX_FAKE_EDITOR);
                doc.setValue("Quillbox", "TextOption", "--mode=linger --seconds=6");
            }));
        }
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        OutlineTree& tree = window->tree();
        OutlineNode* memo = tree.addChild(tree.getFirstNode(), "A", std::make_unique<TNodeData>());
        memo->data()->MemoStr = "text";
        tree.setExpanded(tree.getFirstNode(), true);
        tree.select(memo);
        // A short FWaitTime is set on the window's state before the wait starts.
        window->state().FWaitTime = 200;
        bool disabled = false;
        // This timer fires inside the wait that the trigger below starts. At 600 ms it records
        // whether the window is disabled with its memo out, restores and activates the window, and
        // 600 ms later types Shift+Esc.
        QTimer::singleShot(600, window.get(), [&] {
            disabled = !window->isEnabled() && window->isMemoOut();
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->raise();
            window->activateWindow();
            // Held as a hand holds it: Esc goes up before Shift does.
            QTimer::singleShot(600, window.get(), [] {
                XKeyboard::typeKeyHeld(QStringLiteral("shift"), QStringLiteral("Escape"));
            });
        });
        QElapsedTimer clock;
        clock.start();
        // trigger returns only when the wait is over, so the checks that follow see the state
        // after the wait.
        window->action("EditByEditor")->trigger();
        QVERIFY(disabled);
        // Finishing under 4.5 s, well before the fake editor's six seconds are up, shows the key
        // ended the wait rather than the editor exiting.
        QVERIFY(clock.elapsed() < 4500);
        QVERIFY(window->isEnabled());
        QVERIFY(!window->isMemoOut());
        QCOMPARE(window->memoPane()->text(), std::string("text"));
    }

    // X11 reports Shift+Tab as Backtab: Ctrl+Shift+Tab on the real keyboard still turns
    // the options dialog's page back.
    void theOptionsPageKeysWorkOnTheRealKeyboard() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        TOptionDialog dialog(*window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QTRY_VERIFY(dialog.isActiveWindow());
        // Starts from TreePanePage, with the focus on a widget inside that page, so the keys
        // arrive through the page's children.
        dialog.setActivePage(TOptionDialog::TreePanePage);
        dialog.TreeView1->setFocus();
        const struct {
            const char* keys;
            int page;
        } steps[] = {{"ctrl+shift+Tab", 2}, {"ctrl+shift+Tab", 1}, {"ctrl+Tab", 2},
                     {"ctrl+Next", 3},      {"ctrl+Prior", 2},     {"ctrl+shift+Next", 2}};
        for (const auto& step : steps) {
            // --clearmodifiers lifts any modifier held on the real keyboard while the key is sent,
            // so only the named modifiers apply.
            QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", step.keys});
            QTRY_COMPARE(dialog.activePage(), step.page);
            QTest::qWait(50);
            QCOMPARE(dialog.activePage(), step.page); // once per key, not per parent it reaches
        }
    }

    // The key dialog names a real key by its unshifted symbol, as the menus run it.
    void theKeyDialogTakesRealKeysByTheirKey() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        TCustomizeForm form(*window);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QTRY_VERIFY(form.isActiveWindow());
        // Open2 is made the current item, so Define binds the captured key to it.
        form.menuTree()->setCurrentItem(form.itemOf("Open2"));
        form.newHotKey()->setFocus();
        auto* define = form.findChild<QPushButton*>(QStringLiteral("DefineButton"));
        // The real Shift+2 must reach the hot key field as 0x2032, the value that Define then
        // stores as Open2's shortcut.
        QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "shift+2"});
        QTRY_COMPARE(int(form.newHotKey()->HotKey()), 0x2032);
        define->click();
        QCOMPARE(int(form.recordOf(form.itemOf("Open2"))->ShortCut), 0x2032);
        form.newHotKey()->setFocus();
        // A second key is captured and defined for the same item. Define refuses it: the field is
        // cleared, the warning shows, and Open2 keeps 0x2032.
        QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "ctrl+shift+9"});
        QTRY_COMPARE(int(form.newHotKey()->HotKey()), 0x6039);
        define->click();
        QCOMPARE(int(form.newHotKey()->HotKey()), 0);
        QVERIFY(form.warningLabel()->isVisible());
        QCOMPARE(int(form.recordOf(form.itemOf("Open2"))->ShortCut), 0x2032);
    }

    void ctrlAltArrowsReachTheWindow() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        OutlineTree& tree = window->tree();
        OutlineNode* a = tree.addChild(tree.getFirstNode(), "A", std::make_unique<TNodeData>());
        tree.addChild(tree.getFirstNode(), "B", std::make_unique<TNodeData>());
        tree.setExpanded(tree.getFirstNode(), true);
        tree.select(a);
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        window->treePane()->setFocus();
        // The window manager must leave these to the program (the tests' openbox has no key
        // bindings).
        QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "ctrl+alt+Down"});
        // A starts at index 0. Index 1 after the key shows A moved past B, so the window manager
        // let Ctrl+Alt+Down through.
        QTRY_COMPARE(a->index(), 1);
    }

    // Bookmark jumps typed in the memo between two large memos, each shown again from its
    // kept document after the first: the memo keeps the focus and takes the keys typed next.
    void aLargeMemoJumpedToFromTheMemoTakesTheKeysTypedNext() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        OutlineTree& tree = window->tree();
        std::string texts[2];
        OutlineNode* nodes[2];
        for (int i = 0; i < 2; ++i) {
            // Each text grows line by line, in CP932 with CRLF endings, until it passes 200 000
            // bytes, the size this test treats as a large memo.
            for (int line = 0; texts[i].size() < 200'000; ++line)
                texts[i] += Cp932Codec::fromUtf8(i == 0 ? "一つ目の行 " : "二つ目の行 ") + std::to_string(line) + "\r\n";
            auto data = std::make_unique<TNodeData>();
            data->MemoStr = texts[i];
            nodes[i] = tree.addChild(tree.getFirstNode(), i == 0 ? "A" : "B", std::move(data));
        }
        tree.setExpanded(tree.getFirstNode(), true);
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        TExtMemo* memo = window->memoPane();
        // Ctrl+1 typed in the focused memo with A selected sets bookmark 1 on A; Ctrl+2 with B
        // selected sets bookmark 2 on B.
        for (int i = 0; i < 2; ++i) {
            tree.select(nodes[i]);
            memo->setFocus();
            QTRY_VERIFY(memo->hasFocus());
            XKeyboard::typeKeys(QStringLiteral("ctrl+%1").arg(i + 1));
            QTRY_COMPARE(window->bookmarkOf(i + 1), nodes[i]);
        }
        // The jumps go 1, 2, 1. After the first, each memo is shown again from its kept document,
        // and the memo must hold the focus after every jump.
        for (int jump : {1, 2, 1}) {
            XKeyboard::typeKeys(QStringLiteral("ctrl+%1").arg(jump));
            QTRY_COMPARE(tree.selected(), nodes[jump - 1]);
            QVERIFY(memo->hasFocus());
        }
        QCOMPARE(memo->text(), texts[0]);
        // Ctrl+End puts the caret at the end of A's text before x, y and z are typed.
        XKeyboard::typeKeys(QStringLiteral("ctrl+End"));
        for (const char* key : {"x", "y", "z"})
            XKeyboard::typeKeys(QLatin1String(key));
        QTRY_COMPARE(memo->text(), texts[0] + "xyz");
        // Status panel 4 shows the line count and the column. After "xyz" on the empty last line,
        // the column is 4, counting from 1.
        QTRY_COMPARE(window->statusPanel(4)->text(), QStringLiteral("%1：  4").arg(memo->GetLineCount()));
        XKeyboard::typeKeys(QStringLiteral("ctrl+2"));
        QTRY_COMPARE(tree.selected(), nodes[1]);
        // Leaving A stores its typing into A's node, and B's text appears unchanged.
        QCOMPARE(nodes[0]->data()->MemoStr, texts[0] + "xyz");
        QCOMPARE(memo->text(), texts[1]);
        XKeyboard::typeKeys(QStringLiteral("ctrl+1"));
        QTRY_COMPARE(tree.selected(), nodes[0]);
        QCOMPARE(memo->text(), texts[0] + "xyz");
        // Back on A, the caret is at the end, after the typed text.
        QCOMPARE(memo->selStart(), memo->GetTextLength());
    }

    // The tree's title editor takes the editing keys itself: a title is selected, copied,
    // pasted in Japanese and undone there, and the memo is left alone.
    void theTreesTitleEditorTakesTheEditingKeys() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        OutlineTree& tree = window->tree();
        auto data = std::make_unique<TNodeData>();
        data->MemoStr = "memo text\r\n";
        OutlineNode* node = tree.addChild(tree.getFirstNode(), "Title", std::move(data));
        tree.setExpanded(tree.getFirstNode(), true);
        tree.select(node);
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        window->treePane()->setFocus();
        QTRY_VERIFY(window->treePane()->hasFocus());
        // F2 with the tree focused opens the title editor.
        XKeyboard::typeKeys(QStringLiteral("F2"));
        QLineEdit* editor = nullptr;
        // The editor is the pane's QLineEdit child; it must exist and have the focus before any
        // editing key is typed.
        QTRY_VERIFY((editor = window->treePane()->findChild<QLineEdit*>()) && editor->hasFocus());
        XKeyboard::typeKeys(QStringLiteral("End"));
        XKeyboard::typeKeys(QStringLiteral("ctrl+a"));
        QTRY_COMPARE(editor->selectedText(), QStringLiteral("Title"));
        XKeyboard::typeKeys(QStringLiteral("ctrl+c"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Title"));
        // The Japanese text is put on the clipboard from this process, so Ctrl+V tests pasting
        // non-ASCII into the title editor.
        QGuiApplication::clipboard()->setText(QStringLiteral("日本語の題"));
        XKeyboard::typeKeys(QStringLiteral("ctrl+v"));
        QTRY_COMPARE(editor->text(), QStringLiteral("日本語の題"));
        XKeyboard::typeKeys(QStringLiteral("ctrl+z"));
        QTRY_COMPARE(editor->text(), QStringLiteral("Title"));
        XKeyboard::typeKeys(QStringLiteral("ctrl+v"));
        // A second paste followed by Return commits the Japanese title. The node holds it as CP932
        // bytes, so it is decoded before comparing.
        XKeyboard::typeKeys(QStringLiteral("Return"));
        QTRY_COMPARE(Cp932Codec::decode(node->text()), QStringLiteral("日本語の題"));
        // The editing keys must not have reached the memo: its text is unchanged and nothing in it
        // is selected.
        QCOMPARE(window->memoPane()->text(), std::string("memo text\r\n"));
        QCOMPARE(window->memoPane()->selLength(), 0);
    }

    // The program itself, sent SIGTERM with typing in its memo: without questions it saves
    // and ends; with them it asks, and Escape (Cancel) keeps it running.
    void aRunningEditorSentSigtermSavesOrAsks() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        for (const bool noConfirm : {true, false}) {
            // Each run gets a fresh HOME holding only the NoConfirm setting and a copy of the
            // fixture, so the run neither reads the user's settings nor changes the fixture.
            QTemporaryDir home;
            QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".config/quillbox")));
            QFile settings(home.filePath(QStringLiteral(".config/quillbox/Quillbox.ini")));
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write(noConfirm ? "[Quillbox]\r\nNoConfirm=1\r\n" : "[Quillbox]\r\nNoConfirm=0\r\n");
            settings.close();
            const QString path = home.filePath(QStringLiteral("plan.qxd"));
            QVERIFY(QFile::copy(QStringLiteral(QUILLBOX_FIXTURES "/plan.qxd"), path));
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("HOME"), home.path());
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
            // QT_QPA_PLATFORM is removed so the child editor uses the default platform on the
            // display, whatever the test run itself was given.
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
            QProcess editor;
            editor.setProcessEnvironment(environment);
            editor.start(QStringLiteral(QUILLBOX_EDITOR), {QStringLiteral("-N"), path});
            QVERIFY(editor.waitForStarted());
            const auto xdotool = [](const QStringList& arguments) {
                QProcess run;
                run.start(QStringLiteral("xdotool"), arguments);
                // Each xdotool call waits up to 20 s and returns its trimmed output, which for
                // search is the list of window ids.
                run.waitForFinished(20000);
                return run.readAllStandardOutput().trimmed();
            };
            // --sync makes search wait until a visible window with the editor's title exists; the
            // first id found is used.
            const QByteArray window =
                xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), QStringLiteral("plan.qxd - Quillbox")})
                    .split('\n')
                    .first();
            QVERIFY(!window.isEmpty());
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromLatin1(window)});
            QTest::qWait(300);
            // Two z keys typed into the activated editor are the unsaved change that SIGTERM has
            // to deal with.
            xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("z"), QStringLiteral("z")});
            QTest::qWait(300);
            QVERIFY(::kill(static_cast<pid_t>(editor.processId()), SIGTERM) == 0);
            if (noConfirm) {
                QVERIFY(editor.waitForFinished(10000));
                QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
                QFile saved(path);
                QVERIFY(saved.open(QIODevice::ReadOnly));
                // With NoConfirm the editor must exit normally, and the saved file must contain
                // the typed "zz" on the line after "begin{{".
                QVERIFY(saved.readAll().contains("begin{{\r\nzza\r\n"));
                continue;
            }
            // Without NoConfirm, a window titled as the save confirmation must appear.
            const QByteArray question =
                xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), QStringLiteral("ファイル保存の確認")});
            QVERIFY(!question.isEmpty());
            // Escape answers Cancel. The editor must still be running 1.5 s later, with its main
            // window still visible.
            xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Escape")});
            QVERIFY(!editor.waitForFinished(1500));
            QVERIFY(!xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                              QStringLiteral("plan.qxd - Quillbox")})
                         .isEmpty());
            // The editor is killed here because Cancel left it running.
            editor.kill();
            editor.waitForFinished();
        }
    }

    // Keys typed in one burst while a large memo loads: the typing stored into its node, or
    // still in the memo, makes the close ask, though the idle handler never saw it.
    void typingLeftInABurstIsAskedAboutAtClose() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        std::string large;
        // 40 000 numbered CP932 lines make the large memo, which is what makes the memo load long
        // enough for the burst to arrive during it.
        for (int line = 0; line < 40'000; ++line)
            large += Cp932Codec::fromUtf8("大きなメモの行です、四十文字ほどになるように書いた一行 ") + std::to_string(line) + "\r\n";
        const struct {
            const char* name;
            const char* burst; // typed while the large memo's node is selected, its memo focused
            int typedInto;     // 0: the small memo above, 1: the large one
        } cases[] = {
            {"typed in the memo above and left for the large one", "ctrl+l Up ctrl+l a b c ctrl+l Down", 0},
            {"typed and closed at once", "ctrl+l ctrl+l a b c ctrl+q", 1},
        };
        for (const auto& c : cases) {
            std::unique_ptr<TMainForm1> window(startWindow());
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            OutlineTree& tree = window->tree();
            OutlineNode* nodes[2];
            for (int i = 0; i < 2; ++i) {
                auto data = std::make_unique<TNodeData>();
                data->MemoStr = i == 0 ? std::string("small\r\n") : large;
                nodes[i] = tree.addChild(tree.getFirstNode(), i == 0 ? "small" : "large", std::move(data));
            }
            tree.setExpanded(tree.getFirstNode(), true);
            tree.select(nodes[1]);
            window->activateWindow();
            QTRY_VERIFY(window->isActiveWindow());
            TExtMemo* memo = window->memoPane();
            memo->setFocus();
            QTRY_VERIFY(memo->hasFocus());
            QVERIFY(!window->state().FModified);
            // The ScriptedResponder answers the next message box with Cancel and records each
            // request, so the close's question can be checked without a real dialog.
            MessageBox::ScriptedResponder messages;
            messages.queue(MessageBox::Button::Cancel);
            // One xdotool run: this process waits for it, so the keys reach the window in one burst.
            QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"),
                                                                     QStringLiteral("--clearmodifiers"),
                                                                     QStringLiteral("--delay"), QStringLiteral("40")} +
                                                             QString::fromLatin1(c.burst).split(QLatin1Char(' ')));
            QTRY_VERIFY2(tree.selected() == nodes[1], c.name);
            QTest::qWait(500);
            // Only the second case ends its burst with Ctrl+Q. When no question has come yet,
            // Ctrl+Q is typed now.
            if (messages.requests().empty())
                XKeyboard::typeKeys(QStringLiteral("ctrl+q"));
            // Exactly one question must be asked, with the save-confirmation caption.
            QTRY_VERIFY2(messages.requests().size() == 1, c.name);
            QCOMPARE(messages.requests()[0].caption, QStringLiteral("ファイル保存の確認"));
            QVERIFY2(window->isVisible(), c.name); // Cancel keeps it open
            // TreePaneChanging(nullptr) is called before the node's memo is read, so typing still
            // held in the memo pane reaches its node.
            window->TreePaneChanging(nullptr);
            const std::string_view typed = nodes[c.typedInto]->data()->MemoStr;
            QVERIFY2(typed.find("abc") != std::string::npos, c.name);
            // Both modified flags are cleared before the window is destroyed at the end of the
            // iteration.
            window->state().FModified = false;
            window->memoPane()->setModified(false);
        }
    }

    // Ctrl+digit sets each slot and Ctrl+Shift+digit clears that slot alone, whatever
    // the layout puts on Shift+digit; the layout changes while the window runs.
    void ctrlShiftDigitClearsItsOwnBookmarkOnEveryLayout() {
        if (!XKeyboard::canSwitchLayouts())
            QSKIP("setxkbmap, xkbcomp or xdotool is not installed");
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        OutlineTree& tree = window->tree();
        std::vector<OutlineNode*> nodes;
        for (int digit = 0; digit < 10; ++digit)
            nodes.push_back(tree.addChild(tree.getFirstNode(), "N" + std::to_string(digit),
                                          std::make_unique<TNodeData>()));
        tree.setExpanded(tree.getFirstNode(), true);
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        window->treePane()->setFocus();
        // The counter records key releases in the tree pane. Waiting for it to rise shows each key
        // was fully handled before the state is checked.
        auto* released = new XKeyboard::ReleaseCounter(window->treePane());
        // A digit per set slot, "-" per empty one whose node shows no digit.
        const auto slots = [&] {
            QString out;
            for (int digit = 0; digit < 10; ++digit) {
                const OutlineNode* node = nodes[static_cast<size_t>(digit)];
                if (window->bookmarkOf(digit) == node && node->stateIndex() == digit + 1)
                    out += QChar(u'0' + digit);
                else
                    out += window->bookmarkOf(digit) || node->stateIndex() != -1 ? u'?' : u'-';
            }
            return out;
        };
        // The layout switches from us to jp and back to us while the window runs, and every round
        // must behave the same.
        for (const char* layout : {"us", "jp", "us"}) {
            QVERIFY2(XKeyboard::setLayout(QLatin1String(layout)), layout);
            for (int digit = 0; digit < 10; ++digit) {
                tree.select(nodes[static_cast<size_t>(digit)]);
                const int before = released->count;
                XKeyboard::typeKeys(QStringLiteral("ctrl+%1").arg(digit));
                QTRY_VERIFY(released->count > before);
            }
            QCOMPARE(slots(), QStringLiteral("0123456789"));
            for (int digit = 0; digit < 10; ++digit) {
                const int before = released->count;
                // Ctrl+Shift is held down while the digit is pressed, so the program sees the
                // shifted key with both modifiers.
                XKeyboard::typeKeyHeld(QStringLiteral("ctrl+shift"), QString::number(digit));
                QTRY_VERIFY(released->count > before);
                // After clearing digit d, slots 0 to d show "-" and the rest keep their digits.
                // For example, d=2 gives "---3456789".
                const QString expected =
                    QString(digit + 1, u'-') + QStringLiteral("0123456789").mid(digit + 1);
                QCOMPARE(QLatin1String(layout) + QLatin1Char(' ') + slots(),
                         QLatin1String(layout) + QLatin1Char(' ') + expected);
            }
        }
    }

    // Shift+punctuation shortcuts, given to four commands: each key of a row runs the
    // command bound to its unshifted symbol, or none.
    void shiftedPunctuationShortcutsFollowTheKeyOnEveryLayout() {
        if (!XKeyboard::canSwitchLayouts())
            QSKIP("setxkbmap, xkbcomp or xdotool is not installed");
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        OutlineTree& tree = window->tree();
        OutlineNode* a = tree.addChild(tree.getFirstNode(), "A", std::make_unique<TNodeData>());
        tree.addChild(a, "A1", std::make_unique<TNodeData>());
        tree.addChild(tree.getFirstNode(), "B", std::make_unique<TNodeData>());
        tree.setExpanded(tree.getFirstNode(), true);
        tree.select(a);
        const std::pair<const char*, uint16_t> bindings[] = {
            {"ExpandAllTree", 0x60BB},   // Shift+Ctrl+;
            {"CollapseAllTree", 0x60DC}, // Shift+Ctrl+\ (the yen key)
            {"CollapseTree", 0x60C0},    // Shift+Ctrl+@
            {"TreeCopy", 0x60E2},        // Shift+Ctrl+_ (the ro key)
        };
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const auto& [name, shortCut] : bindings) {
            // Each command gets its Shift+Ctrl shortcut. The command must be enabled, or its key
            // could not fire it.
            window->SetMenuShortCut(name, shortCut);
            QVERIFY2(window->action(name)->isEnabled(), name);
            spies.push_back(
                std::make_unique<QSignalSpy>(window->action(name), &QAction::triggered));
        }
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        window->treePane()->setFocus();
        auto* released = new XKeyboard::ReleaseCounter(window->treePane());
        // Lists each action's name once per recorded trigger, in binding order, then clears the
        // spies. It joins the names with commas, so no trigger gives an empty string.
        const auto fired = [&] {
            QStringList names;
            for (size_t i = 0; i < spies.size(); ++i)
                for (qsizetype n = spies[i]->count(); n > 0; --n)
                    names << QLatin1String(bindings[i].first);
            for (const auto& spy : spies)
                spy->clear();
            return names.join(QLatin1Char(','));
        };
        struct Row {
            const char* layout;
            const char* keys;
            const char* command;
        };
        // Each row is a layout, a key with its shifted symbol, and the one command expected to
        // fire, or "" for none.
        const Row rows[] = {
            {"us", "ctrl+colon", "ExpandAllTree"},
            {"us", "ctrl+plus", ""}, // Shift+= is no Shift+;
            {"us", "ctrl+bar", "CollapseAllTree"},
            {"us", "ctrl+at", ""},         // Shift+2 is no Shift+@
            {"us", "ctrl+underscore", ""}, // Shift+- is no Shift+_
            {"jp", "ctrl+plus", "ExpandAllTree"},
            {"jp", "ctrl+asterisk", ""},
            {"jp", "ctrl+grave", "CollapseTree"},
            {"jp", "ctrl+underscore", "TreeCopy"},
            {"jp106", "ctrl+bar", "CollapseAllTree"},
            {"jp106", "ctrl+underscore", "TreeCopy"},
            {"us", "ctrl+colon", "ExpandAllTree"},
            {"us", "ctrl+underscore", ""},
        };
        QString layout;
        for (const Row& row : rows) {
            // The layout is switched only when a row's layout differs from the previous row's, so
            // consecutive rows share one switch.
            if (layout != QLatin1String(row.layout)) {
                layout = QLatin1String(row.layout);
                QVERIFY2(XKeyboard::setLayout(layout), row.layout);
            }
            const QString where =
                layout + QLatin1Char(' ') + QLatin1String(row.keys) + QLatin1String(" -> ");
            const int before = released->count;
            XKeyboard::typeKeys(QLatin1String(row.keys));
            QTRY_VERIFY2(released->count > before, qPrintable(where));
            // The fired list must match the row exactly, so an extra or wrong command fails too.
            // None of these commands may change the selection away from A.
            QCOMPARE(where + fired(), where + QLatin1String(row.command));
            QCOMPARE(tree.selected(), a);
        }
    }

    void aRealMessageBoxTakingTheFocusKeepsTheRightClickedTarget() {
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        OutlineTree& tree = window->tree();
        OutlineNode* a = tree.addChild(tree.getFirstNode(), "A", std::make_unique<TNodeData>());
        OutlineNode* b = tree.addChild(tree.getFirstNode(), "B", std::make_unique<TNodeData>());
        tree.setExpanded(tree.getFirstNode(), true);
        tree.select(a);
        window->state().FSaveData = true; // the delete command cuts
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());

        QWidget* port = window->treePane()->viewport();
        const QPoint atB = window->treePane()->labelRect(b).center();
        // A right-click on B opens the context menu, and Escape closes it without running a
        // command. The selection stays on A.
        QTest::mousePress(port, Qt::RightButton, {}, atB);
        QTest::mouseRelease(port, Qt::RightButton, {}, atB);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // A click moves the focus to the memo, so the delete key below starts from there.
        QTest::mouseClick(window->memoPane()->viewport(), Qt::LeftButton);
        QTRY_VERIFY(window->memoPane()->hasFocus());

        // The confirmation is a real window: it takes the focus before it is answered.
        bool boxHadFocus = false;
        QTimer answer;
        // Polled every 50 ms while the modal box runs its own loop. Once the box is the active
        // window, the poll records whether the memo had lost the focus, stops itself and clicks
        // Yes.
        QObject::connect(&answer, &QTimer::timeout, window.get(), [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow())
                return;
            boxHadFocus = !window->memoPane()->hasFocus();
            answer.stop();
            box->button(QMessageBox::Yes)->click();
        });
        answer.start(50);
        // Ctrl+Delete from the memo runs the delete command. The box it raises is answered by the
        // timer above.
        QTest::keyClick(window->memoPane(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(boxHadFocus);
        // Only A remains under the root, so B, the right-clicked node, was the one deleted, and A
        // was not marked as cut.
        QCOMPARE(shapeOf(tree.getFirstNode()), window->tree().getFirstNode()->text() + "(A)");
        QVERIFY(!a->cut());
    }

    // Texts another program copies are collected, one memo each in stack mode; a text cut in
    // the memo with its own key (Shift+Del) is collected once, after the cut.
    void textsCopiedInAnotherProgramAreCollected() {
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        OutlineTree& tree = window->tree();
        OutlineNode* doc = tree.getFirstNode();
        tree.select(doc);
        window->action("tbStackMemoMode")->setChecked(true);
        window->action("CollectionMode")->trigger();
        QVERIFY(window->isCollecting());

        QProcess other;
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The helper is this same executable in --copy-lines mode; its error output goes to this
        // test's own.
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--copy-lines")});
        QVERIFY(other.waitForStarted());
        const char* lines[] = {"  first text  ", "二つ目のテキスト", "third"};
        for (const char* line : lines) {
            // For each line, the text is sent, the helper's "copied" reply awaited, and a new node
            // with the trimmed text must then be selected. For example, "  first text  " gives a
            // node titled "first text".
            other.write(QByteArray(line) + '\n');
            QVERIFY(other.waitForReadyRead(10000));
            QCOMPARE(other.readLine().trimmed(), QByteArray("copied"));
            QTRY_VERIFY_WITH_TIMEOUT(
                tree.selected() != doc &&
                    tree.selected()->text() ==
                        Cp932Codec::fromUtf8(QByteArray(line).trimmed().toStdString()),
                10000);
        }
        // Three texts give three children of the document node, and the memo shows the last one
        // with a CRLF added.
        QCOMPARE(doc->childCount(), 3);
        QCOMPARE(window->memoPane()->text(), Cp932Codec::fromUtf8("third\r\n"));
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));

        window->action("tbSingleMemoMode")->setChecked(true);
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        window->memoPane()->setFocus();
        QTRY_VERIFY(window->memoPane()->hasFocus());
        // The first five characters, "third", are selected, and Shift+Del cuts them with the
        // memo's own key.
        window->memoPane()->setSelection(0, 5);
        QTest::keyClick(window->memoPane(), Qt::Key_Delete, Qt::ShiftModifier);
        QTRY_COMPARE(window->memoPane()->text(), std::string("third\r\n\r\n\r\n"));
        QTest::qWait(300); // a second notice of the same cut would come by now
        QCOMPARE(window->memoPane()->text(), std::string("third\r\n\r\n\r\n"));
        // The cut was collected into the memo in single memo mode, so no node is added.
        QCOMPARE(doc->childCount(), 3);
    }

    // Right after our own Copy, another program copies the same text: that is its copy,
    // collected; no clipboard manager runs that could be handing ours back.
    void anotherProgramsCopyOfOurTextIsCollected() {
        QProcess other;
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--copy-lines")});
        QVERIFY(other.waitForStarted());
        // Up and copying before ours, so that its copy follows ours at once.
        other.write("warming up\n");
        QVERIFY(other.waitForReadyRead(20000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("copied"));
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        copyOwnMemo(*window);
        // copyOwnMemo's failed checks only return from that helper, so this test stops here when
        // one failed.
        if (QTest::currentTestFailed())
            return;
        OutlineTree& tree = window->tree();
        const int count = tree.count();
        // The helper copies the same text our window just copied. It is a separate copy, so it
        // must be collected as one new node, with the memo holding the text and a CRLF.
        other.write("Stack two\n");
        QTRY_VERIFY_WITH_TIMEOUT(other.canReadLine(), 10000);
        QCOMPARE(other.readLine().trimmed(), QByteArray("copied"));
        QTRY_COMPARE(tree.count(), count + 1);
        QCOMPARE(tree.selected()->text(), std::string("Stack two"));
        QCOMPARE(window->memoPane()->text(), std::string("Stack two\r\n"));
        // After another 300 ms the count must still be one more, so the copy was collected only
        // once.
        QTest::qWait(300);
        QCOMPARE(tree.count(), count + 1);
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));
    }

    // A clipboard manager that takes our copy over hands the same text back: not collected.
    void aClipboardManagerTakingOurCopyOverIsNotCollected() {
        QProcess manager;
        manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--clipboard-manager")});
        QVERIFY(manager.waitForStarted());
        // The manager must own CLIPBOARD_MANAGER before the window copies, so the window's copy is
        // the one it takes over.
        QVERIFY(manager.waitForReadyRead(20000));
        QCOMPARE(manager.readLine().trimmed(), QByteArray("ready"));
        std::unique_ptr<TMainForm1> window(startWindow());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        copyOwnMemo(*window);
        if (QTest::currentTestFailed())
            return;
        const int count = window->tree().count();
        // "took" means the manager has set our text as its own.
        QTRY_VERIFY_WITH_TIMEOUT(manager.canReadLine(), 10000);
        QCOMPARE(manager.readLine().trimmed(), QByteArray("took"));
        // The clipboard now belongs to the manager with the same text, and no node was added for
        // it.
        QVERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        QTest::qWait(500);
        QCOMPARE(window->tree().count(), count);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Stack two"));
        // The window is destroyed while the manager still runs; only then is the manager's input
        // closed.
        window.reset();
        manager.closeWriteChannel();
        QVERIFY(manager.waitForFinished(10000));
    }

    void aSubtreeCopiedInOneEditorPastesInAnother() {
        QProcess other;
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The helper builds A(B(D),C), copies it, and replies "ready" once the copy is made.
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold")});
        QVERIFY(other.waitForStarted());
        QVERIFY(other.waitForReadyRead(20000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));

        std::unique_ptr<TMainForm1> window(startWindow());
        const QString format = QString::fromLatin1(NodeClipboardFormat);
        // Waits until the clipboard offers the node format from the helper's copy before pasting.
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->mimeData() &&
                                     QGuiApplication::clipboard()->mimeData()->hasFormat(format),
                                 10000);
        OutlineTree& tree = window->tree();
        // The second top-level node is the paste target; its expected text in the shape below is
        // "Paper Folder".
        tree.select(tree.topLevel(1));
        window->TreePasteClick();
        // The pasted subtree keeps its shape under the target, and A keeps its memo text.
        QCOMPARE(shapeOf(tree.topLevel(1)), std::string("Paper Folder(A(B(D),C))"));
        QCOMPARE(tree.topLevel(1)->getFirstChild()->data()->MemoStr, std::string("text of A\r\n"));
        window.reset();
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));
    }
};

int main(int argc, char** argv) {
    // When prepareX11Tests returns false, the binary exits with 0 without running anything.
    if (!prepareX11Tests())
        return 0;
    QApplication app(argc, argv);
    // Application::install comes before the helper modes as well, since manageClipboard takes its
    // XCB connection from Application.
    Application::install();
    // A first argument of --hold, --copy-lines or --clipboard-manager runs that helper instead of
    // the tests.
    if (argc > 1 && std::string(argv[1]) == "--hold")
        return holdCopiedSubtree();
    if (argc > 1 && std::string(argv[1]) == "--copy-lines")
        return copyLinesRead();
    if (argc > 1 && std::string(argv[1]) == "--clipboard-manager")
        return manageClipboard();
    EditorX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "EditorX11Test.moc"
