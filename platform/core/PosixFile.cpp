/*
 * POSIX file helpers for writes that replace files. writeAll and fsyncRetrying retry after EINTR
 * and report failure through errno. resolveTarget finds the real file behind a path that may be a
 * symbolic link, and Descriptor closes whatever descriptor it still holds.
 */
#include "PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace PosixFile {
namespace {

constexpr int MaxLinkHops = 40; // the kernel's own limit

// "a/b" gives "a", "/b" gives "/", and a bare name gives ".". This is the folder a relative link
// target is read against.
QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

} // namespace

Descriptor::~Descriptor() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool writeAll(int fd, const std::string& bytes) {
    // A megabyte a call: one call over a large buffer was several times slower and
    // less even, the kernel walking the whole source at once.
    constexpr size_t ChunkByteCount = size_t(1) << 20;
    size_t byteOffset = 0;
    while (byteOffset < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.data() + byteOffset, std::min(ChunkByteCount, bytes.size() - byteOffset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A write that makes no progress would loop forever. EIO gives the caller an errno to
        // read.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        byteOffset += static_cast<size_t>(n);
    }
    return true;
}

bool fsyncRetrying(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

Result<QByteArray> resolveTarget(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) == 0) {
        std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr), &std::free);
        if (!real)
            return Error{ErrorCode::CannotOpen, std::strerror(errno)};
        return QByteArray(real.get());
    }
    // stat failed, so the path or the end of its chain is missing. Links are walked with lstat
    // until a non-link or missing name, which is returned for creation.
    QByteArray current = path;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat link {};
        if (::lstat(current.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return current;
        // A link's st_size is its target's length; when it gives none, 4096 bytes are read.
        QByteArray next(static_cast<qsizetype>(link.st_size > 0 ? link.st_size : 4096), '\0');
        const ssize_t byteCount = ::readlink(current.constData(), next.data(), static_cast<size_t>(next.size()));
        if (byteCount < 0)
            return Error{ErrorCode::CannotOpen, std::strerror(errno)};
        next.truncate(byteCount);
        // Example: "/home/u/a" pointing at "b" continues with "/home/u/b".
        current = next.startsWith('/') ? next : folderOf(current) + '/' + next;
    }
    return Error{ErrorCode::CannotCreate, std::strerror(ELOOP)};
}

} // namespace PosixFile
