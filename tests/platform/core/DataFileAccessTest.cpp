/*
 * Linux tests of DataFileAccess. They cover reading regular files whole or within a bound, the
 * flock-based shared FileLock and isInUse, writeFileSafely and writeFileSafelyAndLock,
 * copyFileSafely for backups, and sameFile. Each test works in its own QTemporaryDir and checks
 * what the calls leave on disk: bytes, mode, inode, link text, and any dot files a save left
 * behind. Failures a test cannot cause directly are made in child processes: a full disk through a
 * file size limit, a failing sync through a seccomp filter, and a kill mid-save through SIGKILL.
 * This process keeps its own limits and rights.
 */
#include "DataFileAccess.h"
#include "FileTestSupport.h"
#include "OddFiles.h"
#include "ReplacementFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <random>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace DataFileAccess;

namespace {

// Encodes the path with Qt's file-name encoding, for the POSIX calls below.
QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Keeps the permission, setuid, setgid and sticky bits, so a kept setgid bit can be compared.
// Returns 0 when stat fails.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Returns 0 when stat fails. An unchanged inode tells a file rewritten in place from one replaced
// by a rename.
ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Returns the link's own text, not the file it leads to, so a test can see that a save left the
// link itself unchanged. A path that is not a link gives the marker text.
QByteArray linkText(const QString& path) {
    char buffer[4096];
    const ssize_t n = ::readlink(native(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QByteArray("<no link>") : QByteArray(buffer, n);
}

// Resolves every link through realpath. The buffer realpath allocates is freed by the unique_ptr,
// and a path that cannot be resolved gives the marker text.
QByteArray canonical(const QString& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(native(path).constData(), nullptr), &std::free);
    return real ? QByteArray(real.get()) : QByteArray("<unresolved>");
}

// Dot files in the folder: what a save would leave behind.
QStringList leftovers(const QString& folder) {
    // Lists files only, hidden and system entries included, so a stray special file or broken link
    // counts too, while folders are filtered out.
    return QDir(folder).entryList(QStringList{QStringLiteral(".*")},
                                  QDir::Hidden | QDir::Files | QDir::System | QDir::NoDotAndDotDot);
}

// Every name in the folder, hidden ones too, as one line that prints readably.
std::string entriesOf(const QString& folder) {
    // Sorted by name so the line is the same from run to run in failure messages.
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(QStringLiteral(" "))
        .toStdString();
}

// What a child process reports: the ErrorCode as an int, and the detail text of the error.
struct ChildOutcome {
    int code = -2; // -1: it succeeded
    std::string message;
};

// Makes every later fsync of this process fail with EIO, as a disk that drops its writes.
bool failEverySync() {
    // Loads the syscall number. fsync jumps two instructions ahead to the error return and
    // fdatasync jumps one, while every other call falls through to the allow return.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fdatasync, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // No-new-privileges is set first because the kernel refuses to install a filter for an
    // unprivileged process without it. The filter then stays for the life of the process.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Runs the save in a child that may make files of at most limitBytes and, as root,
// cannot create files in a folder it has no write permission for; so this process
// keeps its own limits and rights. With syncsFail every fsync of the child fails.
ChildOutcome saveInLimitedChild(rlim_t limitBytes, const std::function<Result<void>()>& save,
                                bool syncsFail = false) {
    const ChildEnd end = inChild(
        [&] {
            ::signal(SIGXFSZ, SIG_IGN);
            // With SIGXFSZ ignored above, a write past the limit fails with EFBIG instead of
            // killing the child, and the tests read that as the error text. The limit is set as
            // both soft and hard.
            const rlimit limit{limitBytes, limitBytes};
            // The setup steps short-circuit, so the first step that fails makes the setup false
            // and the later steps are skipped.
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 && (!isRoot() || dropFolderOverride()) &&
                   (!syncsFail || failEverySync());
        },
        save);
    // -1 means the save succeeded, so the message becomes saved; otherwise the child's error
    // detail is passed on.
    return {end.code, end.code == -1 ? std::string("saved") : end.detail};
}

class ScopedUmask {
public:
    // umask returns the mask it replaces, and the destructor puts it back, so one test's mask
    // cannot carry over into the next.
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};

// Another instance with the document open: a child process holding a shared
// FileLock until told to let go.
class ChildHoldingLock {
public:
    // ready carries one byte from the child saying whether it got the lock. go is held open by the
    // parent, and the child waits until it is closed.
    explicit ChildHoldingLock(const QString& path) {
        int ready[2];
        int go[2];
        // If a pipe cannot be made, m_pid stays -1 and held is false, so letGo does nothing and
        // the caller's assertion on held fails.
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        // If fork fails, m_pid is -1. The parent then closes the only write end of ready, its read
        // sees end of file, and held stays false.
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            // The child opens the path itself, so its lock sits on an open file description
            // separate from any in the parent.
            FileLock lock = FileLock::shared(path);
            const char held = lock.held() ? '1' : '0';
            // _exit, not exit, so the child never runs exit handlers or flushes stdio buffers
            // copied from the parent.
            if (::write(ready[1], &held, 1) != 1)
                ::_exit(2);
            char ignored;
            // read returns 0 once the parent closes go's write end, or -1 on error. Either one
            // ends the wait, and exiting drops the child's lock.
            while (::read(go[0], &ignored, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_go = go[1];
        char held = '0';
        // Blocks until the child has tried to lock, so held is settled before the constructor
        // returns.
        m_held = ::read(ready[0], &held, 1) == 1 && held == '1';
        ::close(ready[0]);
    }
    ~ChildHoldingLock() { letGo(); }
    ChildHoldingLock(const ChildHoldingLock&) = delete;
    ChildHoldingLock& operator=(const ChildHoldingLock&) = delete;

    bool held() const { return m_held; }
    // Closing go releases the child, and waitpid waits for it to exit, so the lock is gone when
    // letGo returns. Both fields are reset to -1, so the destructor's second call does nothing.
    void letGo() {
        if (m_go >= 0)
            ::close(m_go);
        m_go = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_go = -1;
    bool m_held = false;
};

// Each test gets a fresh temporary folder, which QTemporaryDir removes when the fixture is
// destroyed.
class DataFileAccessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }

    QTemporaryDir m_dir;
};

TEST_F(DataFileAccessTest, ReadRegularFileReturnsEveryByte) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // (5u << 20) / 2 + 3 is 2,621,443 bytes, the size the case name calls several chunks and a
    // partial one. Every case reuses the same file name, so writeBytes replaces the previous
    // case's file.
    const Case cases[] = {
        {"empty", ""},
        {"CR LF, NUL and 0x1A kept", std::string("a\r\nb\0c\x1a", 7)},
        {"several chunks and a partial one", offsetPattern((5u << 20) / 2 + 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("memo.qxd"));
        writeBytes(file, c.bytes);
        const Result<std::string> read = readRegularFile(file);
        ASSERT_TRUE(read) << read.error().detail;
        EXPECT_TRUE(sameBytes(*read, c.bytes));
    }
}

TEST_F(DataFileAccessTest, ReadRegularFileReadsToTheEndWhateverTheSizeSays) {
    // /proc files report a size of 0 but are not empty.
    const QString status = QStringLiteral("/proc/self/status");
    if (!QFile::exists(status))
        GTEST_SKIP() << "no /proc";
    const Result<std::string> read = readRegularFile(status);
    ASSERT_TRUE(read) << read.error().detail;
    EXPECT_NE(read->find("Name:"), std::string::npos);
}

TEST_F(DataFileAccessTest, ReadRegularFileRefusesAnythingButARegularFile) {
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(native(fifo).constData(), 0600), 0);
    const QString subfolder = path(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(subfolder));
    const QString linkToFolder = path(QStringLiteral("link-to-folder"));
    ASSERT_EQ(::symlink(native(subfolder).constData(), native(linkToFolder).constData()), 0);
    const QString unreadable = path(QStringLiteral("unreadable.qxd"));
    writeBytes(unreadable, "secret");
    ASSERT_EQ(::chmod(native(unreadable).constData(), 0), 0);

    struct Case {
        const char* name;
        QString path;
        ErrorCode expected;
        bool needsPermissions;
    };
    const Case cases[] = {
        {"missing", path(QStringLiteral("missing.qxd")), ErrorCode::NotFound, false},
        {"a folder", subfolder, ErrorCode::NotRegularFile, false},
        {"a link to a folder", linkToFolder, ErrorCode::NotRegularFile, false},
        {"a FIFO nobody writes to (must not block)", fifo, ErrorCode::NotRegularFile, false},
        {"a character device that reads as empty", QStringLiteral("/dev/null"), ErrorCode::NotRegularFile, false},
        {"no read permission", unreadable, ErrorCode::CannotOpen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Root can read a file with mode 0, so the permission case is skipped there.
        if (c.needsPermissions && isRoot())
            continue;
        const Result<std::string> read = readRegularFile(c.path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, c.expected);
    }
}

TEST_F(DataFileAccessTest, AReadWithinABoundRefusesALargerFileUnread) {
    const QString file = path(QStringLiteral("big.txt"));
    const struct {
        const char* name;
        int64_t byteCount;
        size_t maxByteCount;
        bool read;
    } cases[] = {
        {"smaller than the bound", 99, 100, true},
        {"as large as the bound", 100, 100, true},
        {"one byte more", 101, 100, false},
        {"two gigabytes", int64_t(2) << 30, size_t(1) << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(makeSparseFile(file, c.byteCount));
        // The process read count before and after shows how much was really read. A refused file
        // must cost under 64 KiB (64 << 10) of reads, even at two gigabytes, so the size has to be
        // checked before reading.
        const uint64_t readBefore = processReadByteCount();
        const Result<std::string> read = readRegularFileWithin(file, c.maxByteCount);
        ASSERT_EQ(read.hasValue(), c.read);
        if (c.read) {
            EXPECT_EQ(read->size(), static_cast<size_t>(c.byteCount));
        } else {
            EXPECT_EQ(read.error().code, ErrorCode::TooLarge);
            EXPECT_LT(processReadByteCount() - readBefore, uint64_t(64) << 10);
        }
    }
    // A file whose size says nothing is still held to the bound as it is read.
    const Result<std::string> status =
        readRegularFileWithin(QStringLiteral("/proc/self/status"), 10);
    ASSERT_FALSE(status.hasValue());
    EXPECT_EQ(status.error().code, ErrorCode::TooLarge);
}

TEST_F(DataFileAccessTest, ProgressReportsTheGrowingTotalUpToTheSize) {
    // (7u << 20) / 2 is 3,670,016 bytes, and the test needs at least two progress reports for it.
    const std::string bytes = offsetPattern((7u << 20) / 2);
    const QString file = path(QStringLiteral("big.qxd"));
    writeBytes(file, bytes);
    std::vector<size_t> totals;
    const Result<std::string> read = readRegularFile(file, [&](size_t bytesRead) { totals.push_back(bytesRead); });
    ASSERT_TRUE(read);
    ASSERT_GE(totals.size(), 2u);
    // With greater_equal, adjacent_find stops at the first pair where a total fails to grow. end()
    // means every total is larger than the one before it.
    EXPECT_EQ(std::adjacent_find(totals.begin(), totals.end(), std::greater_equal<size_t>()), totals.end())
        << "totals must strictly grow";
    EXPECT_EQ(totals.back(), bytes.size());
}

// flock locks belong to the open file description, so a FileLock of this process
// on its own descriptor conflicts exactly as one in another process does; both are
// checked, the child standing for another instance.
TEST_F(DataFileAccessTest, AHeldLockMakesTheFileInUseAndRefusesASave) {
    for (const bool inChild : {false, true}) {
        SCOPED_TRACE(inChild ? "lock held by another process" : "lock held in this process");
        const QString file = path(QStringLiteral("open.qxd"));
        writeBytes(file, "old");
        // Both holders are declared before the checks, so the lock stays held through the refused
        // save and goes only at the explicit release below.
        FileLock ownLock;
        std::unique_ptr<ChildHoldingLock> child;
        if (inChild) {
            child = std::make_unique<ChildHoldingLock>(file);
            ASSERT_TRUE(child->held());
        } else {
            ownLock = FileLock::shared(file);
            ASSERT_TRUE(ownLock.held());
        }

        EXPECT_TRUE(isInUse(file));
        const Result<void> refused = writeFileSafely(file, "new");
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, ErrorCode::InUse);
        EXPECT_EQ(bytesOf(file), "old");
        // A refused save must not even leave a temporary file behind.
        EXPECT_EQ(leftovers(folder()), QStringList());

        if (child)
            child->letGo();
        else
            ownLock.release();
        EXPECT_FALSE(isInUse(file));
        const Result<void> saved = writeFileSafely(file, "new");
        ASSERT_TRUE(saved) << saved.error().detail;
        EXPECT_EQ(bytesOf(file), "new");
        EXPECT_FALSE(isInUse(file)) << "the save must not keep a lock";
    }
}

TEST_F(DataFileAccessTest, SharedLocksLetOtherReadersInButNoExclusiveOne) {
    const QString file = path(QStringLiteral("open.qxd"));
    writeBytes(file, "text");

    FileLock first = FileLock::shared(file);
    FileLock second = FileLock::shared(file);
    EXPECT_TRUE(first.held());
    // Two shared locks on one file both succeed, and reading still works while they are held.
    EXPECT_TRUE(second.held()) << "another window may open the same file";
    EXPECT_EQ(*readRegularFile(file), "text");

    // Moving hands the lock over and empties first. Releasing second then shows that the moved
    // lock alone keeps the file in use.
    FileLock moved = std::move(first);
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(moved.held());
    second.release();
    EXPECT_TRUE(isInUse(file)) << "the moved lock still holds";
    moved = FileLock();
    EXPECT_FALSE(isInUse(file)) << "assigning over a lock releases it";

    {
        FileLock scoped = FileLock::shared(file);
        EXPECT_TRUE(isInUse(file));
    }
    EXPECT_FALSE(isInUse(file)) << "the destructor releases";

    const int exclusive = ::open(native(file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(exclusive, 0);
    // A plain exclusive flock stands for a holder that wants the file to itself. FileLock::shared
    // must then come back unheld rather than wait, or this test would hang.
    ASSERT_EQ(::flock(exclusive, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(FileLock::shared(file).held());
    ::close(exclusive);
    EXPECT_TRUE(FileLock::shared(file).held());
}

TEST_F(DataFileAccessTest, AFileThatCannotBeOpenedCountsAsInUse) {
    // A missing file counts as in use, and no lock can be taken on it.
    EXPECT_TRUE(isInUse(path(QStringLiteral("missing.qxd"))));
    EXPECT_FALSE(FileLock::shared(path(QStringLiteral("missing.qxd"))).held());
    // Root can open a file with mode 0, so the last check holds only for other users.
    if (isRoot())
        return;
    const QString unreadable = path(QStringLiteral("unreadable.qxd"));
    writeBytes(unreadable, "x");
    ASSERT_EQ(::chmod(native(unreadable).constData(), 0), 0);
    EXPECT_TRUE(isInUse(unreadable));
}

TEST_F(DataFileAccessTest, ASaveReplacesTheFileAsAWhole) {
    struct Case {
        const char* name;
        bool exists;
        std::string before, after;
    };
    const Case cases[] = {
        {"new file", false, "", "created\r\n"},
        {"shorter contents", true, "a long old text\r\n", "short"},
        {"longer contents", true, "short", offsetPattern(3u << 20)},
        {"emptied", true, "old", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("memo.qxd"));
        QFile::remove(file);
        int reader = -1;
        if (c.exists) {
            writeBytes(file, c.before);
            // This descriptor keeps the old file open across the save, so its bytes can be read
            // afterwards.
            reader = ::open(native(file).constData(), O_RDONLY | O_CLOEXEC);
        }
        const Result<void> saved = writeFileSafely(file, c.after);
        ASSERT_TRUE(saved) << saved.error().detail;
        EXPECT_TRUE(sameBytes(bytesOf(file), c.after));
        EXPECT_EQ(leftovers(folder()), QStringList());
        if (reader >= 0) {
            // Whoever had the old file open still reads it whole: it was replaced, not rewritten.
            std::string old(c.before.size() + 1, '\0');
            const ssize_t n = ::pread(reader, old.data(), old.size(), 0);
            ::close(reader);
            ASSERT_GE(n, 0);
            old.resize(static_cast<size_t>(n));
            EXPECT_EQ(old, c.before);
        }
    }
}

TEST_F(DataFileAccessTest, ASaveKeepsTheModeOfTheFileItReplaces) {
    // A umask that would give a different answer, to tell the kept mode from a fresh one.
    const ScopedUmask umask(0077);
    // 02644 carries the setgid bit, which modeOf keeps through its 07777 mask, so the save must
    // keep that bit too.
    for (const mode_t mode : {mode_t(0640), mode_t(0604), mode_t(0755), mode_t(0600), mode_t(02644)}) {
        SCOPED_TRACE(std::to_string(mode));
        const QString file = path(QStringLiteral("memo.qxd"));
        writeBytes(file, "old");
        ASSERT_EQ(::chmod(native(file).constData(), mode), 0);
        const Result<void> saved = writeFileSafely(file, "new");
        ASSERT_TRUE(saved) << saved.error().detail;
        EXPECT_EQ(modeOf(file), mode);
    }
}

TEST_F(DataFileAccessTest, ANewFileGetsTheModeTheUmaskAllows) {
    struct Case {
        const char* name;
        mode_t umask;
        mode_t expected;
    };
    // A new file starts from 0666, and the umask clears bits from it: 0666 & ~027 gives 0640.
    const Case cases[] = {
        {"usual 022", 022, 0644},
        {"group kept out of writing, others of everything", 027, 0640},
        {"private 077", 077, 0600},
        {"none", 0, 0666},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("new.qxd"));
        QFile::remove(file);
        const ScopedUmask umask(c.umask);
        const Result<void> saved = writeFileSafely(file, "new");
        ASSERT_TRUE(saved) << saved.error().detail;
        EXPECT_EQ(modeOf(file), c.expected);
        // umask sets a mask and returns the one before it. Getting c.umask back shows the save
        // left the mask as the test set it.
        EXPECT_EQ(::umask(c.umask), c.umask) << "the save must leave the umask as it was";
    }
}

TEST_F(DataFileAccessTest, ASaveThroughALinkReplacesTheFileItNames) {
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("real"))));
    const QString target = path(QStringLiteral("real/memo.qxd"));
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> links; // made in order: link name, what it points to
        bool targetExists;
    };
    // Relative link texts resolve from the temporary folder where the links are made. In the
    // dangling cases real/memo.qxd does not exist, and the save must create it through the link.
    const Case cases[] = {
        {"absolute link", {{QStringLiteral("link.qxd"), native(target)}}, true},
        {"relative link", {{QStringLiteral("link.qxd"), "real/memo.qxd"}}, true},
        {"chain of links", {{QStringLiteral("inner.qxd"), "real/memo.qxd"}, {QStringLiteral("link.qxd"), "inner.qxd"}}, true},
        {"dangling link creates the file it names", {{QStringLiteral("link.qxd"), "real/memo.qxd"}}, false},
        {"dangling chain", {{QStringLiteral("inner.qxd"), "real/memo.qxd"}, {QStringLiteral("link.qxd"), "inner.qxd"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        for (const auto& [name, pointsTo] : c.links) {
            QFile::remove(path(name));
            ASSERT_EQ(::symlink(pointsTo.constData(), native(path(name)).constData()), 0);
        }
        if (c.targetExists) {
            writeBytes(target, "old");
            ASSERT_EQ(::chmod(native(target).constData(), 0640), 0);
        }
        const QString link = path(QStringLiteral("link.qxd"));
        const Result<void> saved = writeFileSafely(link, "new");
        ASSERT_TRUE(saved) << saved.error().detail;
        EXPECT_EQ(bytesOf(target), "new");
        // Every link in the chain must keep its text, so the save wrote the file the chain leads
        // to and turned no link into a regular file.
        for (const auto& [name, pointsTo] : c.links)
            EXPECT_EQ(linkText(path(name)), pointsTo) << name.toStdString();
        EXPECT_EQ(canonical(link), canonical(target));
        if (c.targetExists) {
            EXPECT_EQ(modeOf(target), mode_t(0640));
        }
        EXPECT_EQ(leftovers(folder()), QStringList());
        // Both folders are checked because a save through a link works beside the real file, under
        // real/.
        EXPECT_EQ(leftovers(path(QStringLiteral("real"))), QStringList());
        for (const auto& [name, pointsTo] : c.links)
            QFile::remove(path(name));
    }
}

TEST_F(DataFileAccessTest, ARefusedSaveLeavesEverythingAsItWas) {
    const QString readOnly = path(QStringLiteral("readonly.qxd"));
    writeBytes(readOnly, "old");
    ASSERT_EQ(::chmod(native(readOnly).constData(), 0444), 0);
    const QString fifo = path(QStringLiteral("fifo.qxd"));
    ASSERT_EQ(::mkfifo(native(fifo).constData(), 0600), 0);
    const QString subfolder = path(QStringLiteral("folder.qxd"));
    ASSERT_TRUE(QDir().mkdir(subfolder));
    const QString plainFile = path(QStringLiteral("plain"));
    writeBytes(plainFile, "old");
    const QString closedFolder = path(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkdir(closedFolder));
    ASSERT_EQ(::chmod(native(closedFolder).constData(), 0555), 0);

    struct Case {
        const char* name;
        QString path;
        ErrorCode expected;
        bool needsPermissions;
    };
    // The folder is writable, so a rename alone would let the 0444 file be replaced. The test
    // expects the save refused as ReadOnly, with the file unchanged.
    const Case cases[] = {
        {"read-only file", readOnly, ErrorCode::ReadOnly, false},
        {"a FIFO (must not block)", fifo, ErrorCode::NotRegularFile, false},
        {"a folder", subfolder, ErrorCode::NotRegularFile, false},
        {"missing folder", path(QStringLiteral("missing/memo.qxd")), ErrorCode::CannotCreate, false},
        {"under a file", path(QStringLiteral("plain/memo.qxd")), ErrorCode::CannotCreate, false},
        {"new file in a folder without write permission", closedFolder + QStringLiteral("/memo.qxd"),
         ErrorCode::CannotCreate, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Root may create files in a 0555 folder, so that case is skipped there.
        if (c.needsPermissions && isRoot())
            continue;
        const Result<void> saved = writeFileSafely(c.path, "new");
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().code, c.expected);
        EXPECT_FALSE(saved.error().detail.empty());
    }
    // The failed saves must have left the read-only file's bytes and mode, and the plain file's
    // bytes, as they were.
    EXPECT_EQ(bytesOf(readOnly), "old");
    EXPECT_EQ(modeOf(readOnly), mode_t(0444));
    EXPECT_EQ(bytesOf(plainFile), "old");
    EXPECT_FALSE(QFile::exists(closedFolder + QStringLiteral("/memo.qxd")));
    EXPECT_EQ(leftovers(folder()), QStringList());
    EXPECT_EQ(leftovers(closedFolder), QStringList());
    ::chmod(native(closedFolder).constData(), 0755);
}

TEST_F(DataFileAccessTest, AFolderThatTakesNoNewFileGetsTheFileRewrittenInPlace) {
    if (isRoot())
        GTEST_SKIP() << "root may create files in any folder, so the fallback is never taken";
    const QString closedFolder = path(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkdir(closedFolder));
    const QString file = closedFolder + QStringLiteral("/memo.qxd");
    writeBytes(file, "a longer old text");
    ASSERT_EQ(::chmod(native(file).constData(), 0640), 0);
    // The inode is taken before the folder is closed. Later it shows that the same file was
    // rewritten, not replaced.
    const ino_t inode = inodeOf(file);
    ASSERT_EQ(::chmod(native(closedFolder).constData(), 0555), 0);

    const Result<void> saved = writeFileSafely(file, "new");
    // Both save kinds are tried while the folder is closed. The locking kind must still return a
    // held lock on the rewritten file, and its newer bytes are what the file ends with.
    const Result<FileLock> locked = writeFileSafelyAndLock(file, "newer");
    ::chmod(native(closedFolder).constData(), 0755);

    // The folder was reopened just above, before any assertion can return, so QTemporaryDir can
    // still remove it after a failure.
    ASSERT_TRUE(saved) << saved.error().detail;
    ASSERT_TRUE(locked) << locked.error().detail;
    EXPECT_TRUE(locked->held());
    EXPECT_TRUE(isInUse(file));
    EXPECT_EQ(bytesOf(file), "newer");
    EXPECT_EQ(inodeOf(file), inode);
    EXPECT_EQ(modeOf(file), mode_t(0640));
    EXPECT_EQ(leftovers(closedFolder), QStringList());
}

// In a folder that takes no new file the file is rewritten in place; a write that fails
// there half way (a full disk, here the file size limit) must leave the old bytes whole.
TEST_F(DataFileAccessTest, AnInPlaceSaveThatFailsHalfWayLeavesTheOldFileWhole) {
    const QString closedFolder = path(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkdir(closedFolder));
    const QString file = closedFolder + QStringLiteral("/memo.qxd");
    // The child may write no file byte at or past 64 KiB.
    constexpr rlim_t Limit = 64 * 1024;
    struct Case {
        const char* name;
        size_t oldByteCount;
        size_t newByteCount;
        bool keepLock;
    };
    // A 4 KiB file growing to 1 MiB fails once the rewrite reaches 64 KiB. A 128 KiB file starts
    // past the limit, yet its rewrite fails at 64 KiB too, half way through. A 16 KiB rewrite fits
    // and must succeed.
    const Case cases[] = {
        {"a small file growing past the limit", 4 * 1024, 1u << 20, false},
        {"the same, keeping the lock", 4 * 1024, 1u << 20, true},
        {"a file already past the limit", 128 * 1024, 200 * 1024, false},
        {"within the limit it saves, in place", 8 * 1024, 16 * 1024, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(native(closedFolder).constData(), 0755);
        const std::string oldBytes = offsetPattern(c.oldByteCount);
        writeBytes(file, oldBytes);
        const ino_t inode = inodeOf(file);
        // The folder is closed only after the old bytes are written, since making the file needs
        // write permission.
        ASSERT_EQ(::chmod(native(closedFolder).constData(), 0555), 0);
        const std::string newBytes(c.newByteCount, 'n');
        const ChildOutcome outcome = saveInLimitedChild(Limit, [&]() -> Result<void> {
            if (!c.keepLock)
                return writeFileSafely(file, newBytes);
            Result<FileLock> saved = writeFileSafelyAndLock(file, newBytes);
            if (!saved)
                return saved.error();
            return {};
        });
        ::chmod(native(closedFolder).constData(), 0755);

        // In every case the inode is unchanged, so the in-place path was taken and no rename
        // replaced the file.
        EXPECT_EQ(inodeOf(file), inode);
        EXPECT_EQ(leftovers(closedFolder), QStringList());
        // Only the 16 KiB case is within the 64 KiB limit. The others must fail with WriteFailed
        // and the EFBIG text and leave every old byte.
        if (c.newByteCount <= Limit) {
            EXPECT_EQ(outcome.code, -1) << outcome.message;
            EXPECT_TRUE(sameBytes(bytesOf(file), newBytes));
            continue;
        }
        EXPECT_EQ(outcome.code, static_cast<int>(ErrorCode::WriteFailed));
        EXPECT_EQ(outcome.message, std::strerror(EFBIG));
        EXPECT_TRUE(sameBytes(bytesOf(file), oldBytes));
    }
}

// The last step of an in-place save, the sync, can fail after the file was already cut
// to a shorter new length: the old bytes past that length must come back too.
TEST_F(DataFileAccessTest, AnInPlaceSaveWhoseSyncFailsLeavesTheOldFileWhole) {
    const QString closedFolder = path(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkdir(closedFolder));
    const QString file = closedFolder + QStringLiteral("/memo.qxd");
    struct Case {
        const char* name;
        size_t oldByteCount;
        size_t newByteCount;
    };
    const Case cases[] = {
        {"shorter", 96 * 1024, 10 * 1024},
        {"as long", 32 * 1024, 32 * 1024},
        {"longer", 10 * 1024, 96 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(native(closedFolder).constData(), 0755);
        const std::string oldBytes = offsetPattern(c.oldByteCount);
        writeBytes(file, oldBytes);
        ASSERT_EQ(::chmod(native(closedFolder).constData(), 0555), 0);
        const std::string newBytes(c.newByteCount, 'n');
        // RLIM_INFINITY lifts the size limit, so the only failure in these cases is the sync that
        // the filter breaks.
        const ChildOutcome outcome = saveInLimitedChild(
            RLIM_INFINITY, [&] { return writeFileSafely(file, newBytes); }, true);
        ::chmod(native(closedFolder).constData(), 0755);

        EXPECT_EQ(outcome.code, static_cast<int>(ErrorCode::WriteFailed)) << outcome.message;
        EXPECT_TRUE(sameBytes(bytesOf(file), oldBytes));
        EXPECT_EQ(leftovers(closedFolder), QStringList());
    }
}

// A write that fails half way (here: the file size limit) must not touch the old file.
TEST_F(DataFileAccessTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const QString file = path(QStringLiteral("memo.qxd"));
    writeBytes(file, "old");
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // In the child, writes past 64 KiB fail with EFBIG instead of raising SIGXFSZ, so the 1 MiB
    // save fails while its new file is being written.
    if (pid == 0) {
        ::close(report[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const Result<void> saved = writeFileSafely(file, offsetPattern(1u << 20));
        const std::string message = saved ? std::string("saved") : saved.error().detail;
        const int code = saved ? -1 : static_cast<int>(saved.error().code);
        // The code goes first at a fixed size, then the message text. The parent reads until the
        // child exits and the pipe closes.
        if (::write(report[1], &code, sizeof code) != sizeof code
            || ::write(report[1], message.data(), message.size()) < 0)
            ::_exit(2);
        ::_exit(0);
    }
    ::close(report[1]);
    // If the child dies before writing its code, code stays -2 and the message stays empty, so the
    // expectations below fail. With the parent's write end closed, the read loop ends at end of
    // file.
    int code = -2;
    std::string message;
    if (::read(report[0], &code, sizeof code) == sizeof code) {
        char buffer[256];
        ssize_t n;
        while ((n = ::read(report[0], buffer, sizeof buffer)) > 0)
            message.append(buffer, static_cast<size_t>(n));
    }
    ::close(report[0]);
    ::waitpid(pid, nullptr, 0);

    EXPECT_EQ(code, static_cast<int>(ErrorCode::WriteFailed));
    EXPECT_EQ(message, std::strerror(EFBIG));
    EXPECT_EQ(bytesOf(file), "old");
    EXPECT_EQ(leftovers(folder()), QStringList());
}

TEST_F(DataFileAccessTest, AKilledSaveLeavesTheOldOrTheNewFileAndNothingElse) {
    const std::string oldBytes = "the old memo\r\n";
    // 80 MiB of new bytes makes one save last long enough for kills to land in the middle of it.
    const std::string newBytes = offsetPattern(80u << 20);
    const QString file = path(QStringLiteral("memo.qxd"));

    // Time one save, so the kills land anywhere in the first save or the next on any
    // machine, while the rounds stay short.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(writeFileSafely(path(QStringLiteral("timing.qxd")), newBytes));
    const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    QFile::remove(path(QStringLiteral("timing.qxd")));
    // Delays reach one and a half times one save, capped at 0.8 s. A save timed at 200000 us gives
    // 300000 us, split into 20 slots of 15000 us.
    const long long longestDelay = std::min<long long>(oneSave.count() * 3 / 2, 800'000);

    // One kill in each twentieth of that time, at a random point inside it.
    constexpr int Rounds = 20;
    // The seed goes into the failure trace, so a failing run's delays can be reproduced.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> withinSlot(0, longestDelay / Rounds);
    for (int round = 0; round < Rounds; ++round) {
        // Round r starts r twentieths into the longest delay, plus a random part of one slot. With
        // 300000 us, round 3 waits 45000 us plus 0 to 15000 us.
        const long long delay = longestDelay * round / Rounds + withinSlot(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay) + " us");
        writeBytes(file, oldBytes);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child saves over and over until it is killed. It exits with 1 only if a save fails,
        // which WIFSIGNALED then reports.
        if (pid == 0) {
            for (;;) {
                if (!writeFileSafely(file, newBytes))
                    ::_exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";

        const std::string after = bytesOf(file);
        // Whatever moment the kill hit, the file must be whole, either old or new, never a mix.
        EXPECT_TRUE(after == oldBytes || after == newBytes) << sameBytes(after, newBytes).message();
        // A kill between naming the finished file and renaming it (microseconds, but a
        // busy machine can stop the child right there) leaves that file, whole; the
        // next save clears it away.
        const QStringList left = leftovers(folder());
        if (!left.isEmpty()) {
            ASSERT_EQ(left.size(), 1) << entriesOf(folder());
            EXPECT_TRUE(ReplacementFile::isTemporaryName(left.first().toStdString(), "memo.qxd")) << entriesOf(folder());
            EXPECT_TRUE(sameBytes(bytesOf(path(left.first())), newBytes));
            // A further save must clear the leftover, so afterwards the folder holds only the
            // document.
            ASSERT_TRUE(writeFileSafely(file, oldBytes));
        }
        EXPECT_EQ(entriesOf(folder()), "memo.qxd");
        // Removes anything still left, so the next round starts clean even after a failed check.
        for (const QString& leftover : leftovers(folder()))
            QFile::remove(path(leftover));
    }
}

// What a save killed between naming its file and renaming it leaves, made by hand:
// the next save removes it, and nothing that merely looks like it.
TEST_F(DataFileAccessTest, TheNextSaveRemovesTemporaryFilesThatKilledSavesLeft) {
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("real"))));
    const QString target = path(QStringLiteral("real/memo.qxd"));
    writeBytes(target, "old");
    const QString link = path(QStringLiteral("memo.qxd"));
    // memo.qxd is a link into real/, so the save works beside real/memo.qxd, and the cleanup
    // applies to that folder.
    ASSERT_EQ(::symlink("real/memo.qxd", native(link).constData()), 0);
    const QString linkTarget = path(QStringLiteral("elsewhere.qxd"));
    writeBytes(linkTarget, "someone else's");

    struct Entry {
        const char* name;
        const char* file; // under real/, beside the file the save replaces
        enum { Plain, Locked, Link, Folder, OtherOwner } kind;
        bool removed;
    };
    // Only the exact shape counts as a leftover to remove: a dot, the document's name in the same
    // letter case, a dot, and six letters or digits. A locked entry, a link, a folder and another
    // user's file of that shape are kept.
    const Entry entries[] = {
        {"ours, left by a kill", ".memo.qxd.Ab3xY9", Entry::Plain, true},
        {"another one of ours", ".memo.qxd.000000", Entry::Plain, true},
        {"five-letter suffix", ".memo.qxd.Ab3xY", Entry::Plain, false},
        {"seven-letter suffix", ".memo.qxd.Ab3xY9z", Entry::Plain, false},
        {"a suffix with a dash", ".memo.qxd.Ab-xY9", Entry::Plain, false},
        {"not hidden", "memo.qxd.Ab3xY9", Entry::Plain, false},
        {"another document's", ".plan.qxd.Ab3xY9", Entry::Plain, false},
        {"other letter case", ".Memo.qxd.Ab3xY9", Entry::Plain, false},
        {"an extension after it", ".memo.qxd.Ab3xY9.bak", Entry::Plain, false},
        {"a save still writing it (locked)", ".memo.qxd.Lock3d", Entry::Locked, false},
        {"a link of that name", ".memo.qxd.L1nked", Entry::Link, false},
        {"a folder of that name", ".memo.qxd.F0lder", Entry::Folder, false},
        {"another user's", ".memo.qxd.0thers", Entry::OtherOwner, false},
    };
    std::vector<std::unique_ptr<ChildHoldingLock>> holders;
    for (const Entry& e : entries) {
        const QString entryPath = path(QStringLiteral("real/") + QString::fromLatin1(e.file));
        if (e.kind == Entry::Link) {
            ASSERT_EQ(::symlink(native(linkTarget).constData(), native(entryPath).constData()), 0);
        } else if (e.kind == Entry::Folder) {
            ASSERT_TRUE(QDir().mkdir(entryPath));
        } else {
            writeBytes(entryPath, "stale");
        }
        if (e.kind == Entry::Locked) {
            // A child holds a shared lock on this entry, standing for a save still writing it. The
            // holders stay alive until the test ends.
            holders.push_back(std::make_unique<ChildHoldingLock>(entryPath));
            ASSERT_TRUE(holders.back()->held());
        }
        if (e.kind == Entry::OtherOwner && isRoot()) {
            // As root the entry is handed to another owner, so it belongs to someone else.
            ASSERT_EQ(::chown(native(entryPath).constData(), 65534, 65534), 0);
        }
    }

    // A refused save removes nothing.
    {
        // With the target locked the save is refused, and the check below shows it removed none of
        // the leftovers.
        const FileLock open = FileLock::shared(target);
        ASSERT_FALSE(writeFileSafely(link, "refused"));
    }
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("real/.memo.qxd.Ab3xY9"))));

    const Result<void> saved = writeFileSafely(link, "new");
    ASSERT_TRUE(saved) << saved.error().detail;
    EXPECT_EQ(bytesOf(target), "new");
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        // Without root no file of another user can be made; that one is then ours, and goes.
        const bool removed = e.removed || (e.kind == Entry::OtherOwner && !isRoot());
        const QFileInfo info(path(QStringLiteral("real/") + QString::fromLatin1(e.file)));
        // isSymLink is checked too, because QFileInfo::exists follows a link and would miss one
        // whose target is gone.
        EXPECT_EQ(info.exists() || info.isSymLink(), !removed);
    }
    // The link named like a leftover leads outside real/, and its target must keep its bytes.
    EXPECT_EQ(bytesOf(linkTarget), "someone else's");
    EXPECT_EQ(linkText(link), QByteArray("real/memo.qxd"));
}

TEST_F(DataFileAccessTest, ASaveThatKeepsItsLockHoldsTheNewContents) {
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "replacing a file" : "a new file");
        const QString file = path(QStringLiteral("memo.qxd"));
        QFile::remove(file);
        if (exists)
            writeBytes(file, "old");
        // The call must come back with a held lock and the new bytes, for a new file as well as a
        // replaced one.
        Result<FileLock> saved = writeFileSafelyAndLock(file, "new");
        ASSERT_TRUE(saved) << saved.error().detail;
        EXPECT_TRUE(saved->held());
        EXPECT_EQ(bytesOf(file), "new");
        EXPECT_TRUE(isInUse(file)) << "the lock must be on the file now at the path";
        {
            ChildHoldingLock reader(file);
            EXPECT_TRUE(reader.held()) << "the lock is shared";
        }
        // The kept lock makes a plain save of the same file be refused as InUse.
        const Result<void> other = writeFileSafely(file, "other");
        ASSERT_FALSE(other);
        EXPECT_EQ(other.error().code, ErrorCode::InUse);
        saved->release();
        EXPECT_FALSE(isInUse(file));
        EXPECT_EQ(leftovers(folder()), QStringList());
    }

    // After the loop memo.qxd holds new. With another process holding a lock, a save that would
    // keep a lock is refused and writes nothing.
    const QString file = path(QStringLiteral("memo.qxd"));
    ChildHoldingLock other(file);
    ASSERT_TRUE(other.held());
    const Result<FileLock> refused = writeFileSafelyAndLock(file, "mine");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCode::InUse);
    EXPECT_EQ(bytesOf(file), "new");
}

TEST_F(DataFileAccessTest, ACopyReplacesTheBackupWithTheSourceBytes) {
    const ScopedUmask umask(022);
    const QString backup = path(QStringLiteral("memo.bak"));
    struct Case {
        const char* name;
        mode_t sourceMode;
        bool backupExists;
        mode_t expectedMode;
    };
    // With umask 022, a new copy of a 0600 source stays 0600, and a 0664 source gives 0644 (0664 &
    // ~022). An existing backup keeps its own 0640.
    const Case cases[] = {
        {"a new copy of a private file stays private", 0600, false, 0600},
        {"a new copy of a shared file", 0664, false, 0644},
        {"an old backup keeps its mode", 0600, true, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = path(QStringLiteral("memo.qxd"));
        // The bytes include CR LF, NUL and 0x1A, all of which must pass through the copy
        // unchanged.
        const std::string bytes = std::string("memo\r\n\0\x1a", 8);
        writeBytes(source, bytes);
        ASSERT_EQ(::chmod(native(source).constData(), c.sourceMode), 0);
        QFile::remove(backup);
        if (c.backupExists) {
            // The older backup is longer than the source, so a copy that only overwrote it would
            // leave its tail behind.
            writeBytes(backup, "an older backup that is longer");
            ASSERT_EQ(::chmod(native(backup).constData(), 0640), 0);
        }
        const Result<void> copied = copyFileSafely(source, backup);
        ASSERT_TRUE(copied) << copied.error().detail;
        EXPECT_EQ(bytesOf(backup), bytes);
        EXPECT_EQ(modeOf(backup), c.expectedMode);
        EXPECT_EQ(bytesOf(source), bytes);
        EXPECT_EQ(leftovers(folder()), QStringList());
    }

    const FileLock openElsewhere = FileLock::shared(backup);
    ASSERT_TRUE(openElsewhere.held());
    // A backup that someone else has locked must still be overwritten by the copy.
    EXPECT_TRUE(copyFileSafely(path(QStringLiteral("memo.qxd")), backup)) << "a backup is ours to overwrite";
}

TEST_F(DataFileAccessTest, ACopyFromWhatIsNoFileLeavesTheBackupAlone) {
    const QString backup = path(QStringLiteral("memo.bak"));
    writeBytes(backup, "backup");
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(native(fifo).constData(), 0600), 0);
    const QString source = path(QStringLiteral("memo.qxd"));
    writeBytes(source, "memo");
    struct Case {
        const char* name;
        QString from, to;
        ErrorCode expected;
    };
    // None of these failures may touch the existing backup or leave a temporary file.
    const Case cases[] = {
        {"missing source", path(QStringLiteral("missing.qxd")), backup, ErrorCode::NotFound},
        {"source is a folder", folder(), backup, ErrorCode::NotRegularFile},
        {"source is a FIFO", fifo, backup, ErrorCode::NotRegularFile},
        {"backup folder missing", source, path(QStringLiteral("missing/memo.bak")), ErrorCode::CannotCreate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<void> copied = copyFileSafely(c.from, c.to);
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error().code, c.expected);
        EXPECT_EQ(bytesOf(backup), "backup");
        EXPECT_EQ(leftovers(folder()), QStringList());
    }
}

TEST_F(DataFileAccessTest, SameFileComparesWhatThePathsLeadTo) {
    const QString file = path(QStringLiteral("memo.qxd"));
    writeBytes(file, "memo");
    const QString hardLink = path(QStringLiteral("hard.qxd"));
    ASSERT_EQ(::link(native(file).constData(), native(hardLink).constData()), 0);
    const QString symLink = path(QStringLiteral("sym.qxd"));
    ASSERT_EQ(::symlink("memo.qxd", native(symLink).constData()), 0);
    const QString copy = path(QStringLiteral("copy.qxd"));
    writeBytes(copy, "memo");
    const QString missing = path(QStringLiteral("missing.qxd"));

    struct Case {
        const char* name;
        QString a, b;
        bool expected;
    };
    // sameFile must follow the paths to the file. Another spelling, a hard link and a symbolic
    // link all match, an equal copy does not, and a missing path matches nothing, not even itself.
    const Case cases[] = {
        {"itself", file, file, true},
        {"another spelling", file, folder() + QStringLiteral("/./memo.qxd"), true},
        {"a hard link", file, hardLink, true},
        {"a symbolic link", symLink, file, true},
        {"an equal copy", file, copy, false},
        {"one missing", file, missing, false},
        {"both missing", missing, missing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sameFile(c.a, c.b), c.expected);
    }
}

} // namespace
