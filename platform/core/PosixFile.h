#pragma once

#include "Result.h"

#include <QByteArray>

#include <string>
#include <utility>

// The small pieces of POSIX file handling the safe writers share.
namespace PosixFile {

// Closes the descriptor (and so drops its flock) on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The whole buffer, through interruptions and short writes; errno tells a failure.
bool writeAll(int fd, const std::string& bytes);
// fsync, again after an interruption.
bool fsyncRetrying(int fd);
// The file a replacing write must rename over: the link's target, never the link.
// A dangling link is followed by hand, so the file it names is created, as
// open(O_CREAT) through the link would.
Result<QByteArray> resolveTarget(const QByteArray& path);

} // namespace PosixFile
