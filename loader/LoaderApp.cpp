#include "LoaderApp.h"

#include "Application.h"
#include "EndSignals.h"
#include "InstanceLock.h"
#include "ProgramPaths.h"
#include "Unit1.h"

#include <QApplication>

#include <signal.h>

int runLoader(int argc, char** argv) {
    // Before anything else: a second loader leaves without a trace.
    const InstanceLock lock(InstanceLock::loaderLockPath());
    if (lock.state() == InstanceLock::State::HeldElsewhere)
        return 0;
    // SIGTERM and SIGHUP (the session ending), SIGINT and SIGQUIT (a terminal) close the
    // frame like its exit items, so the settings file says the loader is gone.
    EndSignals::catchSignals({SIGTERM, SIGHUP, SIGINT, SIGQUIT});

    Application::preparePlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qxLoader"));
    QApplication::setQuitOnLastWindowClosed(false);
    Application::install();

    THiddenFrame frame(ProgramPaths::sharedSettingsPath(),
                       ProgramPaths::executableFolder() + QStringLiteral("/Quillbox"));
    QObject::connect(&frame, &THiddenFrame::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    EndSignals::whenCaught(&frame, [&frame] { frame.close(); });
    return QApplication::exec();
}
