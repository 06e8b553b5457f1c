#include "DataFileAccess.h"
#include "FileTestSupport.h"
#include "SavingCopy.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <random>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace DataFileAccess;

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(native(path).constData(), &st);
    return st;
}

// Every name in the folder, hidden ones too, as one line that prints readably.
std::string entriesOf(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name)
        .join(QStringLiteral(" "))
        .toStdString();
}

// Ends the process at the first of these system calls, as a kill at that moment would.
bool dieAtSyscall(const std::vector<int>& syscalls) {
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const int nr : syscalls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(nr), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A mount namespace of the child's own, so a file system mounted there goes with it.
// Root needs no more; anyone else gets a user namespace where they are themselves.
bool ownMountNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (isRoot())
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    const auto put = [](const char* file, const std::string& text) {
        const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
        if (fd >= 0)
            ::close(fd);
        return ok;
    };
    return put("/proc/self/setgroups", "deny") &&
           put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
           put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1") &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

std::vector<int> unlinkCalls() {
#ifdef SYS_unlink
    return {SYS_unlink, SYS_unlinkat};
#else
    return {SYS_unlinkat};
#endif
}

// As an ordinary user in a folder of mode 0555: no new file, but the file may be written.
bool asOrdinaryUser() {
    return !isRoot() || dropFolderOverride();
}

class InPlaceSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkdir(closed()));
        ASSERT_TRUE(QDir().mkdir(copies()));
    }
    void TearDown() override { ::chmod(native(closed()).constData(), 0755); }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }
    QString closed() const { return path(QStringLiteral("closed")); }
    QString copies() const { return path(QStringLiteral("copies")); }
    QString closedFile() const { return closed() + QStringLiteral("/memo.qxd"); }
    void closeFolder() const { ASSERT_EQ(::chmod(native(closed()).constData(), 0555), 0); }
    void openFolder() const { ::chmod(native(closed()).constData(), 0755); }
    QStringList copiesOf(const QString& file) const { return savingCopiesOf(file, copies()); }

    QTemporaryDir m_dir;
};

// Every name of a file of several names sees the new bytes, wherever the names are,
// and the file keeps its names, its inode and its mode.
TEST_F(InPlaceSaveTest, AFileOfSeveralNamesIsSavedForEveryName) {
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("elsewhere"))));
    struct Case {
        const char* name;
        const char* otherName;
        bool keepLock;
    };
    const Case cases[] = {
        {"a second name beside it", "second.qxd", false},
        {"a name in another folder", "elsewhere/memo.qxd", false},
        {"the same, keeping the lock", "elsewhere/memo.qxd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("memo.qxd"));
        const QString other = path(QString::fromLatin1(c.otherName));
        writeBytes(file, "the old text, longer than the new");
        ASSERT_EQ(::chmod(native(file).constData(), 0640), 0);
        ASSERT_EQ(::link(native(file).constData(), native(other).constData()), 0);
        const ino_t inode = statOf(file).st_ino;

        if (c.keepLock) {
            Result<FileLock> saved = writeFileSafelyAndLock(file, "new", copies());
            ASSERT_TRUE(saved) << saved.error().detail;
            EXPECT_TRUE(saved->held());
            EXPECT_TRUE(isInUse(other));
        } else {
            const Result<void> saved = writeFileSafely(file, "new", copies());
            ASSERT_TRUE(saved) << saved.error().detail;
        }
        EXPECT_EQ(bytesOf(file), "new");
        EXPECT_EQ(bytesOf(other), "new");
        EXPECT_EQ(statOf(other).st_ino, inode);
        EXPECT_EQ(statOf(file).st_nlink, nlink_t(2));
        EXPECT_EQ(statOf(file).st_mode & 07777, mode_t(0640));
        EXPECT_EQ(entriesOf(copies()), "");
        EXPECT_EQ(entriesOf(folder()), "closed copies elsewhere memo.qxd" +
                                           std::string(c.otherName[0] == 's' ? " second.qxd" : ""));
        QFile::remove(file);
        QFile::remove(other);
    }
}

// A save ended at a chosen moment of its in-place road: the old bytes are whole in the
// file or in the saving copy, which the path finds again.
TEST_F(InPlaceSaveTest, ASaveEndedPartWayLeavesTheOldBytesInTheFileOrTheCopy) {
    const std::string oldBytes = offsetPattern(256 * 1024);
    const std::string newBytes(100 * 1024, 'n');
    enum class FileHolds { Old, Torn, New };
    struct Case {
        const char* name;
        std::vector<int> endAt;
        FileHolds file;
        bool copyLeft;
    };
    const Case cases[] = {
        {"before the first byte is overwritten", {SYS_pwrite64}, FileHolds::Old, true},
        {"after the new bytes, before the old tail is cut", {SYS_ftruncate}, FileHolds::Torn, true},
        {"once the new bytes are synced, before the copy goes", unlinkCalls(), FileHolds::New,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFolder();
        writeBytes(closedFile(), oldBytes);
        closeFolder();
        const ChildEnd end =
            inChild([&] { return asOrdinaryUser() && dieAtSyscall(c.endAt); },
                    [&] { return writeFileSafely(closedFile(), newBytes, copies()); });
        openFolder();
        ASSERT_FALSE(end.setUpRefused);
        EXPECT_TRUE(end.killed) << end.code << " " << end.detail;

        const std::string inFile = bytesOf(closedFile());
        switch (c.file) {
        case FileHolds::Old:
            EXPECT_TRUE(sameBytes(inFile, oldBytes));
            break;
        case FileHolds::New:
            EXPECT_TRUE(sameBytes(inFile, newBytes));
            break;
        case FileHolds::Torn:
            EXPECT_EQ(inFile, newBytes + oldBytes.substr(newBytes.size()));
            break;
        }
        const QStringList left = copiesOf(closedFile());
        ASSERT_EQ(left.size(), c.copyLeft ? 1 : 0) << entriesOf(copies());
        EXPECT_TRUE(sameBytes(bytesOf(left.value(0)), oldBytes));
        EXPECT_EQ(entriesOf(copies()),
                  QDir(copies()).relativeFilePath(left.value(0)).toStdString());
        EXPECT_EQ(entriesOf(closed()), "memo.qxd");
        for (const QString& copy : left)
            QFile::remove(copy);
    }
}

// A copy left by an earlier save is never overwritten: the file may be torn, the copy
// the only whole old text. A save that ends well removes only the copy it made.
TEST_F(InPlaceSaveTest, ACopyLeftEarlierIsKeptAndASavedFileLeavesNoCopy) {
    writeBytes(closedFile(), "the text on disk");
    const std::string target =
        QFile::encodeName(QDir(closed()).canonicalPath()).toStdString() + "/memo.qxd";
    const QString kept =
        copies() + QLatin1Char('/') + QString::fromStdString(SavingCopy::nameFor(target));
    writeBytes(kept, "the text before the crash");
    closeFolder();
    for (const char* text : {"first save", "second, longer save"}) {
        SCOPED_TRACE(text);
        const ChildEnd end =
            inChild(asOrdinaryUser, [&] { return writeFileSafely(closedFile(), text, copies()); });
        EXPECT_EQ(end.code, -1) << end.detail;
        EXPECT_EQ(bytesOf(closedFile()), text);
        EXPECT_EQ(copiesOf(closedFile()), QStringList{kept});
        EXPECT_EQ(bytesOf(kept), "the text before the crash");
        EXPECT_EQ(entriesOf(closed()), "memo.qxd");
    }
}

// Where the copy cannot be written anywhere, nothing is saved: a crash then could
// leave neither the old bytes nor the new ones.
TEST_F(InPlaceSaveTest, NoCopyNoSave) {
    writeBytes(closedFile(), "old");
    closeFolder();
    ASSERT_EQ(::chmod(native(copies()).constData(), 0555), 0);
    const QString stateHome = path(QStringLiteral("state"));
    ASSERT_TRUE(QDir().mkdir(stateHome));
    ASSERT_EQ(::chmod(native(stateHome).constData(), 0555), 0);
    const ChildEnd end = inChild(
        [&] {
            return asOrdinaryUser() &&
                   ::setenv("XDG_STATE_HOME", native(stateHome).constData(), 1) == 0;
        },
        [&] { return writeFileSafely(closedFile(), "new", copies()); });
    ::chmod(native(copies()).constData(), 0755);
    ::chmod(native(stateHome).constData(), 0755);
    EXPECT_EQ(end.code, static_cast<int>(ErrorCode::WriteFailed));
    EXPECT_EQ(end.detail, std::strerror(EACCES));
    EXPECT_EQ(bytesOf(closedFile()), "old");
    EXPECT_EQ(entriesOf(copies()), "");
    EXPECT_EQ(entriesOf(stateHome), "");
}

// Without a folder of the caller's the copy goes to the user's state folder.
TEST_F(InPlaceSaveTest, TheCopyFallsBackToTheStateFolder) {
    writeBytes(closedFile(), "old");
    closeFolder();
    const QString stateHome = path(QStringLiteral("state"));
    const QString stateFolder = stateHome + QStringLiteral("/quillbox");
    const ChildEnd end = inChild(
        [&] {
            return asOrdinaryUser() &&
                   ::setenv("XDG_STATE_HOME", native(stateHome).constData(), 1) == 0 &&
                   dieAtSyscall({SYS_ftruncate});
        },
        [&] { return writeFileSafely(closedFile(), "new", path(QStringLiteral("missing"))); });
    ASSERT_TRUE(end.killed);
    EXPECT_EQ(statOf(stateFolder).st_mode & 07777, mode_t(0700));
    const QByteArray ownStateHome = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", native(stateHome));
    const QStringList left = savingCopiesOf(closedFile(), path(QStringLiteral("missing")));
    qputenv("XDG_STATE_HOME", ownStateHome);
    ASSERT_EQ(left.size(), 1) << entriesOf(stateFolder);
    EXPECT_TRUE(left[0].startsWith(stateFolder + QStringLiteral("/memo.qxd.")))
        << left[0].toStdString();
    EXPECT_EQ(bytesOf(left[0]), "old");
}

// A copy is found from the path it was made for, also through a link to it, and from
// no other path.
TEST_F(InPlaceSaveTest, ACopyIsFoundFromItsFilesPathOnly) {
    const QString file = path(QStringLiteral("memo.qxd"));
    writeBytes(file, "memo");
    const QString symLink = path(QStringLiteral("link.qxd"));
    ASSERT_EQ(::symlink("memo.qxd", native(symLink).constData()), 0);
    const std::string target =
        QFile::encodeName(QDir(folder()).canonicalPath()).toStdString() + "/memo.qxd";
    const std::string otherTarget =
        QFile::encodeName(QDir(closed()).canonicalPath()).toStdString() + "/memo.qxd";
    const QString first =
        copies() + QLatin1Char('/') + QString::fromStdString(SavingCopy::nameFor(target));
    const QString third =
        copies() + QLatin1Char('/') + QString::fromStdString(SavingCopy::nameFor(target, 3));
    for (const QString& made :
         {third, first,
          copies() + QLatin1Char('/') + QString::fromStdString(SavingCopy::nameFor(otherTarget)),
          copies() + QStringLiteral("/memo.qxd.qxsave")})
        writeBytes(made, "copy");
    EXPECT_NE(SavingCopy::nameFor(target), SavingCopy::nameFor(otherTarget));
    EXPECT_EQ(QString::fromStdString(SavingCopy::nameFor(target)).size(),
              QStringLiteral("memo.qxd..qxsave").size() + 16);

    struct Case {
        const char* name;
        QString path;
        QStringList expected;
    };
    const Case cases[] = {
        {"the file", file, {first, third}},
        {"a link to it", symLink, {first, third}},
        {"another spelling", folder() + QStringLiteral("/./memo.qxd"), {first, third}},
        {"a file without copies", path(QStringLiteral("other.qxd")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(copiesOf(c.path), c.expected);
    }
}

// A folder that has no inode left takes no new file: the file there is saved in place;
// a new file there is refused with the platform's reason, not as a closed folder.
TEST_F(InPlaceSaveTest, AFolderOutOfInodesGetsTheFileSavedInPlace) {
    const QString mounted = path(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkdir(mounted));
    const QString file = mounted + QStringLiteral("/memo.qxd");
    std::string report;
    const ChildEnd end = inChild(
        [&] {
            if (!ownMountNamespace() || ::mount("tmpfs", native(mounted).constData(), "tmpfs", 0,
                                                "nr_inodes=8,size=16m,mode=0755") != 0)
                return false;
            writeBytes(file, "the old text");
            for (int i = 0; ::open(native(mounted + QStringLiteral("/fill%1").arg(i)).constData(),
                                   O_CREAT | O_WRONLY | O_CLOEXEC, 0600) >= 0;
                 ++i) {
            }
            if (errno != ENOSPC)
                ::_exit(3); // a failure, not a refusal
            return true;
        },
        [&]() -> Result<void> {
            const ino_t inode = statOf(file).st_ino;
            const Result<void> saved = writeFileSafely(file, "new", copies());
            if (!saved)
                return saved;
            if (bytesOf(file) != "new" || statOf(file).st_ino != inode)
                return Error{ErrorCode::Malformed, "not saved in place: " + bytesOf(file)};
            if (!entriesOf(copies()).empty())
                return Error{ErrorCode::Malformed, "copy left: " + entriesOf(copies())};
            return writeFileSafely(mounted + QStringLiteral("/new.qxd"), "new", copies());
        });
    if (end.setUpRefused)
        GTEST_SKIP() << "this system lets no test mount a file system of its own";
    EXPECT_EQ(end.code, static_cast<int>(ErrorCode::WriteFailed)) << end.detail;
    EXPECT_EQ(end.detail, std::strerror(ENOSPC));
}

// Kills the saving child at random moments of in-place saves, each round beginning with
// the old bytes, and sorts what each kill left. Nothing may be lost: the old bytes are
// whole in the file or in the saving copy, or the new bytes are whole in the file.
struct KillRounds {
    int oldInFile = 0;
    int newInFile = 0;
    int oldInCopyOnly = 0; // the file itself torn
    int copiesLeft = 0;    // also counted above: a kill once the copy was there
    int lost = 0;
    long long oneSaveMilliseconds = 0; // the time the kills spread over
};

class KillRoundsTest : public InPlaceSaveTest {
protected:
    KillRounds killInPlaceSaves(int rounds, size_t byteCount) {
        const std::string oldBytes = offsetPattern(byteCount);
        const std::string newBytes(byteCount - byteCount / 8, 'n');
        const auto saveOnce = [&] { return writeFileSafely(closedFile(), newBytes, copies()); };
        prepare(oldBytes);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(inChild(asOrdinaryUser, saveOnce).code, -1);
        const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        const unsigned seed = std::random_device{}();
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // The kills spread over the whole save.
        std::uniform_int_distribution<long long> delay(0, oneSave.count());
        KillRounds counts;
        counts.oneSaveMilliseconds = static_cast<long long>(oneSave.count() / 1000);
        for (int round = 0; round < rounds; ++round) {
            prepare(oldBytes);
            const long long after = delay(random);
            SCOPED_TRACE("round " + std::to_string(round) + ", killed after " +
                         std::to_string(after) + " us");
            const pid_t pid = ::fork();
            if (pid == 0) {
                if (!asOrdinaryUser())
                    ::_exit(SetUpRefused);
                ::_exit(saveOnce() ? 0 : 1);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(after));
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "the save failed";
            openFolder();
            sort(bytesOf(closedFile()), oldBytes, newBytes, counts);
            EXPECT_EQ(entriesOf(closed()), "memo.qxd");
        }
        return counts;
    }

private:
    void prepare(const std::string& oldBytes) {
        openFolder();
        writeBytes(closedFile(), oldBytes);
        for (const QString& copy : copiesOf(closedFile()))
            QFile::remove(copy);
        closeFolder();
    }

    void sort(const std::string& inFile, const std::string& oldBytes, const std::string& newBytes,
              KillRounds& counts) {
        const QStringList left = copiesOf(closedFile());
        EXPECT_LE(left.size(), 1) << entriesOf(copies());
        const bool copyHoldsOld = left.size() == 1 && bytesOf(left[0]) == oldBytes;
        EXPECT_TRUE(left.isEmpty() || copyHoldsOld) << "a copy that is not the old text";
        // No file half made in the copy folder either: only whole copies have a name.
        EXPECT_EQ(entriesOf(copies()),
                  left.isEmpty() ? "" : QDir(copies()).relativeFilePath(left[0]).toStdString());
        counts.copiesLeft += copyHoldsOld ? 1 : 0;
        if (inFile == oldBytes)
            ++counts.oldInFile;
        else if (inFile == newBytes)
            ++counts.newInFile;
        else if (copyHoldsOld)
            ++counts.oldInCopyOnly;
        else
            ++counts.lost;
    }
};

std::string summary(int rounds, size_t byteCount, const KillRounds& c) {
    return std::to_string(rounds) + " kills during in-place saves of " +
           std::to_string(byteCount >> 20) + " MB: old bytes in the file " +
           std::to_string(c.oldInFile) + ", new bytes in the file " + std::to_string(c.newInFile) +
           ", file torn but old bytes in the copy " + std::to_string(c.oldInCopyOnly) + ", lost " +
           std::to_string(c.lost) + " (a copy left in " + std::to_string(c.copiesLeft) +
           "; kills within the " + std::to_string(c.oneSaveMilliseconds) + " ms of one save)";
}

TEST_F(KillRoundsTest, AKilledInPlaceSaveLosesNothing) {
    constexpr int Rounds = 8;
    constexpr size_t ByteCount = size_t(4) << 20;
    const KillRounds counts = killInPlaceSaves(Rounds, ByteCount);
    EXPECT_EQ(counts.lost, 0) << summary(Rounds, ByteCount, counts);
}

// The heavy rounds, run by hand: --gtest_also_run_disabled_tests --gtest_filter=*Large*;
// QUILLBOX_KILL_ROUNDS sets how many.
TEST_F(KillRoundsTest, DISABLED_AKilledInPlaceSaveOfALargeDocumentLosesNothing) {
    const int rounds = qEnvironmentVariableIntValue("QUILLBOX_KILL_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("QUILLBOX_KILL_ROUNDS")
                           : 13;
    constexpr size_t ByteCount = size_t(108) << 20;
    const KillRounds counts = killInPlaceSaves(rounds, ByteCount);
    std::cout << summary(rounds, ByteCount, counts) << std::endl;
    EXPECT_EQ(counts.lost, 0);
}

} // namespace
