/*
 * Tests, against a live X server, the global hot key grab, the hidden loader frame and the helpers
 * that find and close windows. The same binary doubles as a helper: main, given "--grab keycode
 * mask", becomes a separate X client through grabAsAnotherClient. OtherClient starts that helper,
 * reads the server's answer to its grab, and ends it by closing its input. Keys are pressed with
 * xdotool, and in-process message boxes are captured through ScriptedResponder so tests can check
 * their caption, text and icon. init gives each test a fresh temporary folder for settings.
 */
#include "EditorQuitter.h"
#include "GlobalHotKey.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "TrayIcon.h"
#include "Unit1.h"
#include "X11TestMain.h"
#include "X11Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

// A window of ours that hears the close request and stays, as after a cancelled question.
class Stays : public QWidget {
protected:
    // Ignoring the event keeps the widget shown, so any closer must cope with a window that
    // outlives its close request.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// The Ctrl and Alt flags joined with key code 0x51, which the cases below name as Q.
constexpr KeyCodes::ShortCut CtrlAltQ = KeyCodes::scCtrl | KeyCodes::scAlt | 0x51;
// The X modifier mask for Ctrl+Alt, used by helper grabs that collide with the hot key.
constexpr uint16_t CtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// The helper mode: another X client grabs a key, says what the server answered and holds
// the grab until its input closes.
int grabAsAnotherClient(int keycode, int mask) {
    // A null display name uses DISPLAY; a failed connection ends the helper with 2 and prints
    // nothing, so answer() then times out.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The checked grab waits for the server's reply, so the error code printed is the server's
    // real answer: 0 on success, BadAccess when another client already holds that key and mask.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_grab_key_checked(c, 0, root, static_cast<uint16_t>(mask),
                                                  static_cast<xcb_keycode_t>(keycode),
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::printf("%d\n", error ? error->error_code : 0);
    std::fflush(stdout);
    std::free(error);
    // Blocks until stdin closes or sends a line; disconnecting then releases the grab, so the grab
    // lasts exactly as long as the parent keeps the pipe open.
    std::string line;
    std::getline(std::cin, line);
    xcb_disconnect(c);
    return 0;
}

// Looks up the first keycode bound to the keysym for lowercase q on the current keymap, 0 when
// none is bound.
int keycodeOfQ() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 'q');
    const int code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(c);
    return code;
}

// False both when xdotool is not installed and when it exits non-zero.
bool xdotool(const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    return !program.isEmpty() && QProcess::execute(program, arguments) == 0;
}

// Another client holding a grab while it lives.
class OtherClient {
public:
    // Starts this same executable in helper mode, so the grab comes from a separate X connection.
    OtherClient(int keycode, uint16_t mask) {
        m_process.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--grab"), QString::number(keycode), QString::number(mask)});
    }
    // Closing the helper's input ends its getline; if it has not left within 3 s it is killed.
    ~OtherClient() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished();
    }
    // The X error code of its grab; 0 when it got the key.
    int answer() {
        // -1 when no line arrives within 5 s, which no X error code can be.
        if (!m_process.waitForReadyRead(5000))
            return -1;
        return m_process.readLine().trimmed().toInt();
    }

private:
    QProcess m_process;
};

} // namespace

// The hot key and the loader's frame against a real X server.
class LoaderX11Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void theHotKeyIsHeardInEveryLockState() {
        GlobalHotKey hotKey;
        QCOMPARE(hotKey.registerKey(CtrlAltQ), GlobalHotKey::Outcome::Registered);
        QSignalSpy heard(&hotKey, &GlobalHotKey::activated);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")}));
        // Pressing the key with Caps Lock on is still heard, so the registration covers the Lock
        // state as well.
        QTRY_COMPARE(heard.count(), 1);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock"),
                         QStringLiteral("ctrl+alt+q"), QStringLiteral("Caps_Lock")}));
        QTRY_COMPARE(heard.count(), 2);
        // Without its modifiers the key is not the hot key.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
        // The grab is on the key with Ctrl+Alt, so Ctrl+Q alone must not fire; the wait gives any
        // wrong event time to arrive.
        QTest::qWait(200);
        QCOMPARE(heard.count(), 2);
        hotKey.unregisterKey();
        // Another client getting the grab proves unregisterKey released every grab it had made.
        OtherClient other(keycodeOfQ(), CtrlAlt);
        QCOMPARE(other.answer(), 0);
    }

    void aSecondClientIsRefusedTheKey() {
        GlobalHotKey hotKey;
        QCOMPARE(hotKey.registerKey(CtrlAltQ), GlobalHotKey::Outcome::Registered);
        // Both the plain and the Caps Lock variants are refused, so registration holds the key in
        // each lock state.
        for (const uint16_t mask : {CtrlAlt, uint16_t(CtrlAlt | XCB_MOD_MASK_LOCK)}) {
            OtherClient other(keycodeOfQ(), mask);
            QCOMPARE(other.answer(), 10); // BadAccess
        }
    }

    void aKeyTakenInOneLockStateIsNotHeldInAnyOther() {
        GlobalHotKey hotKey;
        {
            OtherClient other(keycodeOfQ(), CtrlAlt | XCB_MOD_MASK_LOCK);
            QCOMPARE(other.answer(), 0);
            // With one variant already held elsewhere, registration fails as a whole; the next
            // client's success shows it kept none of the variants it did get.
            QCOMPARE(hotKey.registerKey(CtrlAltQ), GlobalHotKey::Outcome::Taken);
            QVERIFY(!hotKey.isRegistered());
        }
        OtherClient next(keycodeOfQ(), CtrlAlt);
        QCOMPARE(next.answer(), 0);
    }

    void keysWithoutAKeycodeAreNeverGrabbed() {
        GlobalHotKey hotKey;
        // A zero value, a modifier alone, and a key code with no X keycode all give NoKey before
        // any grab is made.
        QCOMPARE(hotKey.registerKey(0), GlobalHotKey::Outcome::NoKey);
        QCOMPARE(hotKey.registerKey(KeyCodes::scCtrl), GlobalHotKey::Outcome::NoKey);
        QCOMPARE(hotKey.registerKey(KeyCodes::scCtrl | 0x92), GlobalHotKey::Outcome::NoKey);
        QVERIFY(!hotKey.isRegistered());
        // Nothing grabbed, not even AnyKey: another client still gets any key.
        OtherClient other(keycodeOfQ(), CtrlAlt);
        QCOMPARE(other.answer(), 0);
    }

    void theFrameSaysWhenItsHotKeyIsTaken() {
        OtherClient other(keycodeOfQ(), CtrlAlt);
        QCOMPARE(other.answer(), 0);
        const QString settings = m_dir->filePath(QStringLiteral("Quillbox.ini"));
        QVERIFY(IniFile(settings)
                    .writeString("Quillbox", "HotKey", std::to_string(CtrlAltQ))
                    .hasValue());
        MessageBox::ScriptedResponder boxes;
        THiddenFrame frame(settings, m_dir->filePath(QStringLiteral("Quillbox")));
        // The frame reads the taken key as no hot key (0), and the error box is asked for once,
        // asynchronously, hence the retrying compare.
        QCOMPARE(frame.hotKey(), 0);
        QTRY_COMPARE(boxes.requests().size(), size_t(1));
        QCOMPARE(boxes.requests()[0].caption, QStringLiteral("ホットキーの登録エラー"));
        QCOMPARE(boxes.requests()[0].text,
                 QStringLiteral("指定のホットキーを登録できませんでした。\r\nホットキーは他"
                                "のアプリケーションで使われています。"));
        // The box must be an Information box with exactly the registration error caption and text.
        QCOMPARE(boxes.requests()[0].icon, MessageBox::Icon::Information);
    }

    // The program's own box, on the real display: its caption alone, with nothing added.
    void theLoadersBoxesCarryTheirCaptionAlone() {
        // The test needs xdotool to find the box window, so it is skipped rather than failed
        // without it.
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        OtherClient other(keycodeOfQ(), CtrlAlt);
        QCOMPARE(other.answer(), 0);
        for (const char* folder : {"home", "home/.config/quillbox", "runtime"})
            QVERIFY(QDir(m_dir->path()).mkpath(QLatin1String(folder)));
        // Settings live under home/.config/quillbox, matching XDG_CONFIG_HOME below, and the
        // runtime folder is owner-only as in the process tests.
        QFile::setPermissions(m_dir->filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(IniFile(m_dir->filePath(QStringLiteral("home/.config/quillbox/Quillbox.ini")))
                    .writeString("Quillbox", "HotKey", std::to_string(CtrlAltQ))
                    .hasValue());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir->filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->filePath(QStringLiteral("runtime")));
        // Removing the platform variable lets the loader use the real display, so its box becomes
        // an X window that xdotool can see.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess loader;
        loader.setProcessEnvironment(environment);
        loader.start(QStringLiteral(QUILLBOX_LOADER), {});
        QVERIFY(loader.waitForStarted());
        QProcess search;
        // --sync waits until a visible window's name matches the caption, then getwindowname
        // prints that window's full title.
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                                 QStringLiteral("ホットキーの登録エラー"), QStringLiteral("getwindowname")});
        QVERIFY(search.waitForFinished(20000));
        const QString names = QString::fromUtf8(search.readAllStandardOutput()).trimmed();
        // The loader is killed before the compare, so a failing compare does not leave it running.
        loader.kill();
        loader.waitForFinished();
        // An exact match means the window title is the caption alone, with no application name or
        // other suffix added.
        QCOMPARE(names, QStringLiteral("ホットキーの登録エラー"));
    }

    // A key with fewer than two modifiers would be taken from every program: the frame
    // reads it as none, grabs nothing and says nothing, and another client gets the key.
    void aKeyWithFewerThanTwoModifiersIsNeverGrabbed() {
        // "Q alone past 16 bits" stores Q with a bit set above the low 16; -1 is a stored value
        // whose key another client never tries.
        const struct {
            const char* name;
            int64_t stored;
            int otherMask; // the grab another client then makes of Q; -1: none tried
        } cases[] = {
            {"Q alone", 0x51, 0},
            {"Ctrl+Q", KeyCodes::scCtrl | 0x51, XCB_MOD_MASK_CONTROL},
            {"Alt+Q", KeyCodes::scAlt | 0x51, XCB_MOD_MASK_1},
            {"Shift+Q", KeyCodes::scShift | 0x51, XCB_MOD_MASK_SHIFT},
            {"Q alone past 16 bits", 0x10000 | 0x51, 0},
            {"-1", -1, -1},
        };
        const QString settings = m_dir->filePath(QStringLiteral("Quillbox.ini"));
        for (const auto& c : cases) {
            QVERIFY2(IniFile(settings)
                         .writeString("Quillbox", "HotKey", std::to_string(c.stored))
                         .hasValue(),
                     c.name);
            MessageBox::ScriptedResponder boxes;
            THiddenFrame frame(settings, m_dir->filePath(QStringLiteral("Quillbox")));
            QVERIFY2(frame.hotKey() == 0, c.name);
            // Gives any wrongly queued box time to be asked for before the frame is checked to
            // have said nothing.
            QTest::qWait(100);
            QVERIFY2(boxes.requests().empty(), c.name);
            if (c.otherMask >= 0) {
                // Another client taking Q with the same modifiers shows the frame grabbed nothing.
                OtherClient other(keycodeOfQ(), uint16_t(c.otherMask));
                QVERIFY2(other.answer() == 0, c.name);
            }
        }
    }

    void theHotKeyPopsTheLeftMenuWhichTakesTheKeys() {
        const QString settings = m_dir->filePath(QStringLiteral("Quillbox.ini"));
        QVERIFY(IniFile(settings)
                    .writeString("Quillbox", "HotKey", std::to_string(CtrlAltQ))
                    .hasValue());
        MessageBox::ScriptedResponder boxes;
        THiddenFrame frame(settings, m_dir->filePath(QStringLiteral("Quillbox")));
        // A valid two-modifier key is kept as stored and reported back unchanged.
        QCOMPARE(frame.hotKey(), int(CtrlAltQ));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")}));
        QTRY_VERIFY(frame.popupMenu1()->isVisible());
        // Down to "新規作成(&N)" then Return: the keys reach the menu.
        QSignalSpy closed(&frame, &THiddenFrame::closed);
        // The 100 ms delay spaces the keys so the open menu handles each one, showing it holds the
        // keyboard.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"),
                         QStringLiteral("Up"), QStringLiteral("Return")}));
        QTRY_VERIFY(!frame.popupMenu1()->isVisible());
        QTRY_COMPARE(closed.count(), 1); // the last item ends the loader
    }

    void aDeleteRequestToItsWindowClosesTheFrame() {
        const QString settings = m_dir->filePath(QStringLiteral("Quillbox.ini"));
        MessageBox::ScriptedResponder boxes;
        THiddenFrame frame(settings, m_dir->filePath(QStringLiteral("Quillbox")));
        QSignalSpy closed(&frame, &THiddenFrame::closed);
        // While running, the frame publishes its own X window id as Handle in the settings.
        QCOMPARE(IniFile(settings).readString("Quillbox", "Handle"), std::to_string(frame.winId()));
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        // Interns an atom by name and returns 0 if the server gives no reply.
        auto atom = [c](const char* name) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
            const xcb_atom_t value = reply ? reply->atom : 0;
            std::free(reply);
            return value;
        };
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        // The message is built as the standard WM_PROTOCOLS close request: format 32, with the
        // WM_DELETE_WINDOW atom and a timestamp in the first two data words.
        message.format = 32;
        message.window = xcb_window_t(frame.winId());
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        // A request sent in the first moments of the window is now and then not heard
        // (about one run in ten under Xvfb); the editor sends much later. Asked again
        // each second, as a user would.
        for (int attempt = 0; attempt < 10 && closed.count() == 0; ++attempt) {
            // Sent with no propagation and an empty event mask, the event goes to the client that
            // owns the window, which is the frame's process.
            xcb_send_event(c, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&message));
            xcb_flush(c);
            if (QTest::qWaitFor([&closed] { return closed.count() > 0; }, 1000))
                break;
        }
        xcb_disconnect(c);
        QTRY_COMPARE(closed.count(), 1);
        // On close the frame resets both Loaded and Handle to "0".
        QCOMPARE(IniFile(settings).readString("Quillbox", "Loaded"), std::string("0"));
        QCOMPARE(IniFile(settings).readString("Quillbox", "Handle"), std::string("0"));
    }

    void aDeleteRequestIsHeardWhileAModalBoxShows() {
        const QString settings = m_dir->filePath(QStringLiteral("Quillbox.ini"));
        THiddenFrame frame(settings, m_dir->filePath(QStringLiteral("Quillbox")));
        QSignalSpy closed(&frame, &THiddenFrame::closed);
        // An application-modal dialog is open while the request is sent; the frame must still hear
        // it and close, taking the box down with it.
        QDialog box;
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowTitle(QStringLiteral("box"));
        box.show();
        // The dialog is confirmed visible to the X server and to Qt as the active modal widget
        // before any request is sent.
        QTRY_VERIFY(X11Windows::isListed(uint32_t(box.winId())));
        QCOMPARE(QApplication::activeModalWidget(), &box);
        // Asked again each second, as in the test above.
        for (int attempt = 0; attempt < 10 && closed.count() == 0; ++attempt) {
            X11Windows::sendDelete(uint32_t(frame.winId()));
            if (QTest::qWaitFor([&closed] { return closed.count() > 0; }, 1000))
                break;
        }
        QCOMPARE(closed.count(), 1);
        QVERIFY(!box.isVisible());
        QCOMPARE(IniFile(settings).readString("Quillbox", "Loaded"), std::string("0"));
        QCOMPARE(IniFile(settings).readString("Quillbox", "Handle"), std::string("0"));
    }

    void quitAllClosesExactlyTheEditorWindows() {
        std::vector<std::unique_ptr<QProcess>> editors;
        for (int i = 0; i < 2; ++i) {
            auto editor = std::make_unique<QProcess>();
            // Two real editors are started, each opening a window whose title ends in " -
            // Quillbox".
            editor->start(QStringLiteral(QUILLBOX_EDITOR), {QStringLiteral("-N")});
            QVERIFY(editor->waitForStarted());
            editors.push_back(std::move(editor));
        }
        // A window of this test process carries a matching title but belongs to another program,
        // so only the program check keeps it from being closed.
        QWidget foreign;
        foreign.setWindowTitle(QStringLiteral("a - Quillbox"));
        foreign.resize(200, 100);
        foreign.show();
        const auto titled = [] {
            int count = 0;
            for (const auto& window : X11Windows::clientWindows())
                count += window.name.contains(QStringLiteral(" - Quillbox")) ? 1 : 0;
            return count;
        };
        // Waits for both editor windows and the foreign one, up to 20 s.
        QTRY_COMPARE_WITH_TIMEOUT(titled(), 3, 20000);
        const QString settings = m_dir->filePath(QStringLiteral("Quillbox.ini"));
        MessageBox::ScriptedResponder boxes;
        // The frame is given the editor's path, so quitting targets windows of that program only.
        THiddenFrame frame(settings, QStringLiteral(QUILLBOX_EDITOR));
        // The first action of the second menu starts quitting all editors.
        frame.popupMenu2()->actions().constFirst()->trigger();
        // The quitter runs on this loop's timers: wait without blocking it.
        for (auto& editor : editors)
            QTRY_COMPARE_WITH_TIMEOUT(editor->state(), QProcess::NotRunning, 15000);
        QVERIFY(X11Windows::isListed(uint32_t(foreign.winId())));
        // Only the foreign window's title remains, and no box was asked for.
        QCOMPARE(titled(), 1);
        QVERIFY(foreign.isVisible());
        QCOMPARE(boxes.requests().size(), size_t(0));
    }

    void aGivenWindowIsClosedOnlyWhenItIsOurs() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("ours"));
        window.show();
        const auto id = uint32_t(window.winId());
        QTRY_VERIFY(X11Windows::isListed(id));
        const QString self = QCoreApplication::applicationFilePath();
        // The application name serves as the window's class here, matching what Qt sets for its
        // own windows.
        const QString wmClass = QGuiApplication::applicationName();
        struct Case {
            const char* name;
            uint32_t window;
            QString wmClass;
            QString program;
        };
        const Case refused[] = {
            {"another class", id, QStringLiteral("Other"), self},
            {"another program", id, wmClass, QStringLiteral(QUILLBOX_EDITOR)},
            {"no window", 0, wmClass, self},
        };
        for (const Case& c : refused) {
            // Each refusal returns false and leaves the window shown: a wrong class, a wrong
            // program, or window 0.
            QVERIFY2(!X11Windows::closeVerified(c.window, c.wmClass, c.program), c.name);
            QTest::qWait(100);
            QVERIFY2(window.isVisible(), c.name);
        }
        // Only when window, class and program all match is the close sent and the window taken
        // down.
        QVERIFY(X11Windows::closeVerified(id, wmClass, self));
        QTRY_VERIFY(!window.isVisible());
    }

    void aWindowThatStaysIsLeftAfterAQuietWhile() {
        EditorQuitter quitter;
        QSignalSpy finished(&quitter, &EditorQuitter::finished);
        Stays stays;
        stays.setWindowTitle(QStringLiteral("stays - Quillbox"));
        stays.show();
        QTRY_VERIFY(X11Windows::isListed(uint32_t(stays.winId())));
        QElapsedTimer timer;
        timer.start();
        // The identity is this process's program, so the Stays window counts as an editor window.
        QVERIFY(quitter.start(X11Windows::identityFor(QCoreApplication::applicationFilePath())));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        // Finishing no sooner than the quiet period, less 100 ms of slack, shows the quitter waits
        // that long before giving up on a window that stays.
        QVERIFY(timer.elapsed() >= EditorQuitter::QuietMilliseconds - 100);
        QVERIFY(stays.isVisible());
    }

    void aDialogOpenBeforeTheRequestIsNoAnswerAndTheNextEditorIsAsked() {
        // An editor with its find box open that refuses the close, and one that closes.
        EditorQuitter quitter;
        QSignalSpy finished(&quitter, &EditorQuitter::finished);
        Stays stays;
        stays.setWindowTitle(QStringLiteral("stays - Quillbox"));
        stays.show();
        // A tool dialog parented to stays becomes its transient window, as an open find box would
        // be.
        QDialog find(&stays, Qt::Tool);
        find.setWindowTitle(QStringLiteral("find"));
        find.show();
        QWidget goes;
        goes.setWindowTitle(QStringLiteral("goes - Quillbox"));
        goes.show();
        QTRY_VERIFY(X11Windows::isListed(uint32_t(stays.winId())));
        QTRY_VERIFY(X11Windows::isListed(uint32_t(goes.winId())));
        // The transient link must be visible on the X side before the quitter starts, or the case
        // would not be tested.
        QTRY_VERIFY(X11Windows::hasTransient(uint32_t(stays.winId())));
        QVERIFY(quitter.start(X11Windows::identityFor(QCoreApplication::applicationFilePath())));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QVERIFY(!quitter.running());
        // The window with a dialog open stays, along with its dialog, while the plain one is
        // closed.
        QVERIFY(!goes.isVisible());
        QVERIFY(stays.isVisible());
        QVERIFY(find.isVisible());
        // Not stuck: a second round is asked again and ends too.
        QVERIFY(quitter.start(X11Windows::identityFor(QCoreApplication::applicationFilePath())));
        QVERIFY(quitter.running());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);
    }
};

int main(int argc, char** argv) {
    // Helper mode is checked before any Qt object exists, so the helper needs only xcb.
    if (argc == 4 && std::strcmp(argv[1], "--grab") == 0)
        return grabAsAnotherClient(std::atoi(argv[2]), std::atoi(argv[3]));
    // When prepareX11Tests reports no usable X server, the run ends with success and no tests.
    if (!prepareX11Tests())
        return 0;
    QApplication app(argc, argv);
    // Closing test windows must not end the application between tests.
    QApplication::setQuitOnLastWindowClosed(false);
    // The tray probe always reports a tray, so frames build their tray icon under any window
    // manager.
    TTrayIcon::setTrayProbe([] { return true; });
    LoaderX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "LoaderX11Test.moc"
