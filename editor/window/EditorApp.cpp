#include "EditorApp.h"

#include "Application.h"
#include "CommandLine.h"
#include "EndSignals.h"
#include "MainUnit1.h"
#include "MessageBox.h"
#include "Splash1.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>

#include <exception>
#include <memory>

#include <signal.h>

int runEditor(int argc, char** argv) {
    // The session's end and kill ask to close the window, as its close box does, so
    // typing is not lost without the save question.
    EndSignals::catchSignals({SIGTERM, SIGHUP});
    Application::preparePlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    Application::install();

    const CommandLine commandLine = parseCommandLine(QApplication::arguments().mid(1), QDir::currentPath());
    if (commandLine.showSplash())
        showSplash();
    try {
        auto window = std::make_unique<TMainForm1>(commandLine);
        TMainForm1* const shown = window.get();
        EndSignals::whenCaught(shown, [shown] { shown->endRequested(); });
        QObject::connect(&app, &QGuiApplication::commitDataRequest, shown, [shown](QSessionManager& manager) {
            const bool mayAsk = manager.allowsInteraction();
            const bool closed = shown->commitDataRequest(mayAsk);
            if (mayAsk)
                manager.release();
            if (!closed)
                manager.cancel();
        });
        window->show();
        return QApplication::exec();
    } catch (const std::exception& failure) {
        // One clear error and a non-zero exit; the splash never hangs on.
        releaseSplash();
        MessageBox::show(nullptr, QStringLiteral("Quillbox を起動できませんでした。\r\n") + QString::fromLocal8Bit(failure.what()),
                         QStringLiteral("エラー"), MessageBox::Icon::Error);
        return 1;
    }
}
