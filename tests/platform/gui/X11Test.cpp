#include "Application.h"
#include "KeyboardState.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

#include <cstdio>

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
        QVERIFY(window.winId() != 0);
    }

    void capsLockIsReadFromTheServer() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        const bool before = KeyboardState::capsLockOn();
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Caps_Lock")});
        QTRY_COMPARE(KeyboardState::capsLockOn(), !before);
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Caps_Lock")});
        QTRY_COMPARE(KeyboardState::capsLockOn(), before);
    }
};

int main(int argc, char** argv) {
    isolateHome();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("SKIP: no X server (DISPLAY is not set)\n");
        return 0;
    }
    qunsetenv("QT_QPA_PLATFORM");
    Application::preparePlatform();
    QApplication app(argc, argv);
    X11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "X11Test.moc"
