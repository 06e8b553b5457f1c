/*
 * Gives tests whole-file reads and writes, a byte comparison that reports where two buffers part,
 * a byte pattern that encodes its own offsets, and a way to run a save in a forked child.
 * dropFolderOverride and inChild work together: setUp can drop the capability in the child only,
 * and save's error code and detail come back through a pipe.
 */
#include "FileTestSupport.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

// The fstat size only pre-sizes the buffer. The loop grows it by 4096 whenever it is full, so a
// file that reports size 0 or grows still reads to the end. A read error ends the loop like
// end-of-file and keeps what was read. A file that cannot be opened gives the text "<missing>"
// instead of an empty string.
std::string bytesOf(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        bytes.resize(static_cast<size_t>(st.st_size));
    size_t byteCount = 0;
    for (;;) {
        if (byteCount == bytes.size())
            bytes.resize(bytes.size() + 4096);
        const ssize_t n = ::read(fd, bytes.data() + byteCount, bytes.size() - byteCount);
        if (n <= 0)
            break;
        byteCount += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(byteCount);
    return bytes;
}

void writeBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    // A failed ASSERT here returns only from writeBytes, so the caller carries on. Truncate
    // replaces any earlier content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    // When one buffer is a prefix of the other, mismatch stops at the shorter end, so that size is
    // reported as the offset. For example, "abc" against "abd" reports byte 2.
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size()
           << ", first difference at byte " << (diff.first - actual.begin());
}

// Each 8-byte word holds its own offset in host byte order, so a misplaced copy shows where it
// came from. A tail shorter than 8 bytes stays zero. For example, 20 bytes gives words at 0 and 8,
// and bytes 16–19 stay zero.
std::string offsetPattern(size_t byteCount) {
    std::string bytes(byteCount, '\0');
    for (size_t byteOffset = 0; byteOffset + 8 <= byteCount; byteOffset += 8) {
        const std::uint64_t word = byteOffset;
        std::memcpy(bytes.data() + byteOffset, &word, sizeof word);
    }
    return bytes;
}

bool isRoot() {
    return ::geteuid() == 0;
}

// Clears CAP_DAC_OVERRIDE from the effective and permitted sets, so even root then meets
// permission bits. Leaving the permitted set means it cannot be raised again here. Only the first
// 32-bit word is touched, since that bit lies in it. Returns false if either call fails.
bool dropFolderOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    data[0].permitted &= ~(1u << CAP_DAC_OVERRIDE);
    return ::syscall(SYS_capset, &header, data) == 0;
}

// The child runs setUp and exits with SetUpRefused if it says no. Otherwise it runs save and
// writes a code (-1 for success) and then the error detail into the pipe. _exit skips the test
// framework's and Qt's teardown in the child. If pipe or fork fails, a default ChildEnd comes
// back.
ChildEnd inChild(const std::function<bool()>& setUp, const std::function<Result<void>()>& save) {
    int report[2];
    if (::pipe(report) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        ::close(report[0]);
        if (!setUp())
            ::_exit(SetUpRefused);
        const Result<void> saved = save();
        const int code = saved ? -1 : static_cast<int>(saved.error().code);
        const std::string detail = saved ? std::string() : saved.error().detail;
        if (::write(report[1], &code, sizeof code) != sizeof code ||
            ::write(report[1], detail.data(), detail.size()) < 0)
            ::_exit(2);
        ::_exit(0);
    }
    ::close(report[1]);
    ChildEnd end;
    // The detail is read only after a whole code has arrived. The parent has closed its own write
    // end, so the reads end when the child exits.
    if (::read(report[0], &end.code, sizeof end.code) == sizeof end.code) {
        char buffer[256];
        ssize_t n;
        while ((n = ::read(report[0], buffer, sizeof buffer)) > 0)
            end.detail.append(buffer, static_cast<size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed before writing leaves end.code at its default, and killed records that.
    end.killed = WIFSIGNALED(status);
    end.setUpRefused = WIFEXITED(status) && WEXITSTATUS(status) == SetUpRefused;
    return end;
}
