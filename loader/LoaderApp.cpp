#include "LoaderApp.h"

#include "Application.h"
#include "InstanceLock.h"
#include "ProgramPaths.h"
#include "Unit1.h"

#include <QApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onEndSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGHUP (the session ending), SIGINT and SIGQUIT (a terminal) close the
// frame like its exit items, so the settings file says the loader is gone. Caught from
// the start: a signal that comes before the frame exists waits in the pipe.
void catchEndSignals() {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGQUIT, &action, nullptr);
}

void closeOnEndSignals(THiddenFrame& frame) {
    if (g_signalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &frame);
    QObject::connect(notifier, &QSocketNotifier::activated, &frame, [&frame] {
        char bytes[16];
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        frame.close();
    });
}

} // namespace

int runLoader(int argc, char** argv) {
    // Before anything else: a second loader leaves without a trace.
    const InstanceLock lock(InstanceLock::loaderLockPath());
    if (lock.state() == InstanceLock::State::HeldElsewhere)
        return 0;
    catchEndSignals();

    Application::preparePlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qxLoader"));
    QApplication::setApplicationDisplayName(QStringLiteral("QuillLoader"));
    QApplication::setQuitOnLastWindowClosed(false);
    Application::install();

    THiddenFrame frame(ProgramPaths::sharedSettingsPath(),
                       ProgramPaths::executableFolder() + QStringLiteral("/Quillbox"));
    QObject::connect(&frame, &THiddenFrame::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    closeOnEndSignals(frame);
    return QApplication::exec();
}
