#include "PosixFile.h"

#include <cerrno>

#include <unistd.h>

namespace PosixFile {

Descriptor::~Descriptor() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool writeAll(int fd, const std::string& bytes) {
    size_t byteOffset = 0;
    while (byteOffset < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + byteOffset, bytes.size() - byteOffset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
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

} // namespace PosixFile
