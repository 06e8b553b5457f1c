/*
 * A self-pipe carries each caught signal to the event loop: the handler writes one byte into a
 * non-blocking pipe, and a socket notifier on its read end drains it and calls back. catchSignals
 * must run before whenCaught, which does nothing while no pipe exists.
 */
#include "EndSignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace EndSignals {
namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int) {
    // write can change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void catchSignals(std::initializer_list<int> signalNumbers) {
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : signalNumbers)
        ::sigaction(number, &action, nullptr);
}

void whenCaught(QObject* context, std::function<void()> onSignal) {
    if (g_pipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onSignal = std::move(onSignal)] {
        char bytes[16];
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        onSignal();
    });
}

} // namespace EndSignals
