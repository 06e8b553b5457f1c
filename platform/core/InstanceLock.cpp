#include "InstanceLock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

flock wholeFile(short type) {
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    lock.l_pid = 0; // OFD locks require 0
    return lock;
}

} // namespace

InstanceLock::InstanceLock(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    flock lock = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        m_state = (errno == EAGAIN || errno == EACCES) ? State::HeldElsewhere : State::Unavailable;
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_state = State::Taken;
    // Only the holder writes, so a refused process leaves the file as it was.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The id is a help to people only; the lock holds without it.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0)
        return;
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InstanceLock::isHeld(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    flock lock = wholeFile(F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

QString InstanceLock::loaderLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // One loader for each display the user is logged in on: the screen number names no
    // display of its own, and a slash in a display name is no folder.
    QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    if (const qsizetype dot = display.indexOf(QLatin1Char('.'), colon + 1); colon >= 0 && dot > colon)
        display.truncate(dot);
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    return folder + (display.isEmpty() ? QStringLiteral("/qxLoader.lock")
                                       : QStringLiteral("/qxLoader-%1.lock").arg(display));
}
