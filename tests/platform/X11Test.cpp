/*
 * Checks that the application runs on the xcb platform and that a shown window gets exposed and a
 * native id. main prints a SKIP line and exits with status 0 when DISPLAY is unset.
 */
#include "Application.h"
#include "TestEnvironment.h"

#include <QApplication>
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
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.winId() != 0);
    }
};

int main(int argc, char** argv) {
    isolateHome();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("SKIP: no X server (DISPLAY is not set)\n");
        return 0;
    }
    // Removed so an inherited value cannot choose the platform before preparePlatform runs.
    qunsetenv("QT_QPA_PLATFORM");
    Application::preparePlatform();
    QApplication app(argc, argv);
    X11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "X11Test.moc"
