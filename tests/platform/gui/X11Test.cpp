/*
 * Runs against a live X server through Qt's xcb platform. It checks that windows get mapped, that
 * the Caps Lock state is read from the server, and that shifted keys are named by their physical
 * key on the us, jp and jp106 layouts. XKeyboard switches the layout and types the keys. A
 * KeyRecorder window turns each press into shortcut text through the program's own key conversion.
 */
#include "Application.h"
#include "KeyEvents.h"
#include "KeyboardState.h"
#include "X11TestMain.h"
#include "XKeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>


namespace {

// Writes down the shortcut text of every key pressed on it, modifier keys aside.
class KeyRecorder : public QWidget {
public:
    // Entries are appended in press order; each row reads only the entries added after its own
    // starting count.
    QStringList pressed;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // A lone modifier key is skipped, so a combination such as ctrl+shift+7 records one entry,
        // not three.
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
            return;
        pressed << QString::fromStdString(KeyCodes::shortCutToText(KeyCodes::fromKeyEvent(*event)));
    }
};

} // namespace

class X11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsOnTheXcbPlatform() { QVERIFY(Application::isX11()); }

    void aWindowGetsMappedByTheWindowManager() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Untitled - Quillbox"));
        window.resize(320, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
        window.hide();
        window.show(); // and again, once the window manager has framed it
        QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
        // A nonzero winId shows that a native window exists.
        QVERIFY(window.winId() != 0);
    }

    void capsLockIsReadFromTheServer() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        const bool before = KeyboardState::capsLockOn();
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Caps_Lock")});
        // QTRY_COMPARE polls because the server applies the key asynchronously; the second press
        // restores the starting state.
        QTRY_COMPARE(KeyboardState::capsLockOn(), !before);
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Caps_Lock")});
        QTRY_COMPARE(KeyboardState::capsLockOn(), before);
    }

    // Layouts switch while the program runs, so a stale keyboard map shows too.
    void shiftedKeysAreNamedByTheirKeyOnEveryLayout() {
        if (!XKeyboard::canSwitchLayouts())
            QSKIP("setxkbmap or xdotool is not installed");
        struct Row {
            const char* layout;
            const char* keys;
            const char* expected;
        };
        // Rows are grouped by layout, so each group switches the layout only once, and the closing
        // us rows show no jp key map is left in use. An empty expected value still needs one
        // recorded press, because the wait below requires a new entry; that entry's text is empty.
        const Row rows[] = {
            {"us", "shift+9", "Shift+9"},
            {"us", "ctrl+shift+7", "Shift+Ctrl+7"},
            {"us", "ctrl+shift+2", "Shift+Ctrl+2"},
            {"us", "quotedbl", ""}, // the ' key has no code of ours
            {"us", "plus", ""},     // nor has =
            {"us", "colon", "Shift+;"},
            {"us", "bar", "Shift+\\"},
            {"us", "underscore", "Shift+-"},
            {"jp", "shift+0", "Shift+0"},
            {"jp", "ctrl+shift+7", "Shift+Ctrl+7"},
            {"jp", "plus", "Shift+;"},
            {"jp", "asterisk", "Shift+:"},
            {"jp", "grave", "Shift+@"},
            {"jp", "equal", "Shift+-"},
            {"jp", "underscore", "Shift+_"}, // the ro key
            {"jp106", "bar", "Shift+\\"},  // the yen key
            {"jp106", "underscore", "Shift+_"},
            {"us", "grave", ""},
            {"us", "shift+9", "Shift+9"},
        };
        KeyRecorder recorder;
        recorder.resize(200, 100);
        recorder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&recorder, 20000));
        recorder.activateWindow();
        // Typed keys go to the focused window, so the test waits until the recorder is active.
        QTRY_VERIFY(recorder.isActiveWindow());
        QString layout;
        for (const Row& row : rows) {
            if (layout != QLatin1String(row.layout)) {
                layout = QLatin1String(row.layout);
                QVERIFY2(XKeyboard::setLayout(layout), row.layout);
            }
            const QString where = layout + QLatin1Char(' ') + QLatin1String(row.keys);
            const qsizetype before = recorder.pressed.size();
            XKeyboard::typeKeys(QLatin1String(row.keys));
            QTRY_VERIFY2(recorder.pressed.size() > before, qPrintable(where));
            // The row's description is put on both sides, so a mismatch names the layout and keys.
            // Joining with | shows whether one row gave several presses.
            QCOMPARE(where + QLatin1String(" -> ") + recorder.pressed.mid(before).join(QLatin1Char('|')),
                     where + QLatin1String(" -> ") + QLatin1String(row.expected));
        }
        // Puts the us layout back for whatever runs on the server next.
        XKeyboard::setLayout(QStringLiteral("us"));
    }
};

int main(int argc, char** argv) {
    // When prepareX11Tests returns false, the program exits with 0 without running any test.
    if (!prepareX11Tests())
        return 0;
    QApplication app(argc, argv);
    X11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "X11Test.moc"
