/*
 * Checks ReplacementFile under both of its kinds, one pass with the unnamed kind and one with the
 * named kind, in a temporary folder whose target memo.qxd starts out holding "old". Each test
 * creates a replacement beside the target, writes through its descriptor fd(), and then checks the
 * target's bytes and the folder listing before and after commit or destruction. After commit,
 * releaseLock hands the caller a descriptor that holds the lock on the new file until it is
 * closed.
 */
#include "ReplacementFile.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

// One parameter of the suite; name becomes the test-name suffix through the lambda at the
// instantiation, so it must be a valid identifier.
struct KindCase {
    const char* name;
    ReplacementFile::Kind kind;
};

class ReplacementFileTest : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // encodeName turns the QString path into local 8-bit bytes for the POSIX calls below;
        // decodeName in writeTarget and targetBytes turns it back for QFile.
        m_folder = QFile::encodeName(m_dir.path()).toStdString();
        m_target = m_folder + "/memo.qxd";
        writeTarget("old");
    }
    void writeTarget(const std::string& bytes) const {
        QFile file(QFile::decodeName(m_target.c_str()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string targetBytes() const {
        QFile file(QFile::decodeName(m_target.c_str()));
        // An unreadable or missing target reads as "<missing>", so a comparison fails with a
        // visible reason rather than matching empty content.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
    }
    // Hidden and system entries are listed too, so a dot-named temporary left behind would show;
    // "memo.qxd" alone means the folder holds nothing else.
    std::string entries() const {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
            .join(QStringLiteral(" "))
            .toStdString();
    }
    bool create(ReplacementFile& file) const { return file.create(m_folder, "memo.qxd", GetParam().kind); }
    static bool write(const ReplacementFile& file, const std::string& bytes) {
        // A short write counts as failure, as does -1.
        return ::write(file.fd(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Whether someone holds a lock on the file: an exclusive one cannot be had.
    static bool isLocked(const std::string& path) {
        // A fresh open gives a separate open file description, so flock here competes with any
        // lock the ReplacementFile holds; a file that cannot be opened counts as unlocked.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return locked;
    }

    QTemporaryDir m_dir;
    std::string m_folder;
    std::string m_target;
};

TEST_P(ReplacementFileTest, ReplacesTheTargetOnlyOnCommit) {
    ReplacementFile file;
    ASSERT_TRUE(create(file)) << std::strerror(errno);
    ASSERT_TRUE(write(file, "new"));
    // Only UnnamedWherePossible is expected to report isUnnamed(), so this pass relies on the
    // temporary folder's file system offering unnamed files.
    const bool unnamed = GetParam().kind == ReplacementFile::Kind::UnnamedWherePossible;
    EXPECT_EQ(file.isUnnamed(), unnamed);
    if (unnamed) {
        EXPECT_EQ(entries(), "memo.qxd") << "nothing to leave behind while it is written";
    } else {
        const std::string temporary = file.temporaryPath();
        // Strips the folder and its slash so isTemporaryName sees the bare name.
        EXPECT_TRUE(ReplacementFile::isTemporaryName(temporary.substr(m_folder.size() + 1), "memo.qxd")) << temporary;
        EXPECT_TRUE(isLocked(temporary));
        // Another writer's clean-up must leave a file that is still being written.
        ReplacementFile::removeStale(m_folder, "memo.qxd");
        EXPECT_TRUE(QFile::exists(QFile::decodeName(temporary.c_str())));
    }
    EXPECT_EQ(targetBytes(), "old");

    // errno is printed only on failure, so it is read right after the call.
    ASSERT_TRUE(file.commit()) << std::strerror(errno);
    EXPECT_EQ(targetBytes(), "new");
    EXPECT_EQ(entries(), "memo.qxd");
    // The ReplacementFile is still alive here, so it is the one holding the lock.
    EXPECT_TRUE(isLocked(m_target)) << "locked until the file is done with";
    // After the hand-over, closing the returned descriptor alone frees the file, which shows the
    // object kept no lock of its own.
    const int lock = file.releaseLock();
    ASSERT_GE(lock, 0);
    EXPECT_TRUE(isLocked(m_target)) << "the lock handed over holds the new file";
    ::close(lock);
    EXPECT_FALSE(isLocked(m_target));
}

TEST_P(ReplacementFileTest, AnAbandonedFileLeavesNothing) {
    {
        // The inner scope runs the destructor without commit before the checks below.
        ReplacementFile file;
        ASSERT_TRUE(create(file)) << std::strerror(errno);
        ASSERT_TRUE(write(file, "never used"));
    }
    EXPECT_EQ(targetBytes(), "old");
    EXPECT_EQ(entries(), "memo.qxd");
}

TEST_P(ReplacementFileTest, AMissingFolderTakesNoFile) {
    ReplacementFile file;
    EXPECT_FALSE(file.create(m_folder + "/missing", "memo.qxd", GetParam().kind));
    // errno is read straight after the failing create, before any other call can change it.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(entries(), "memo.qxd");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReplacementFileTest,
                         ::testing::Values(KindCase{"Unnamed", ReplacementFile::Kind::UnnamedWherePossible},
                                           KindCase{"NamedWhereTheFileSystemHasNoUnnamedFiles",
                                                    ReplacementFile::Kind::Named}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

} // namespace
