/*
 * Exercises InstanceLock, a lock on a file that is taken in the constructor and reported by
 * state() as Taken, HeldElsewhere or Unavailable. The holder writes its process id and a newline
 * into the file, a refused taker leaves that text alone, and the lock ends with its object. isHeld
 * asks about a path without taking it or creating the file. loaderLockPath builds the file name
 * from XDG_RUNTIME_DIR and DISPLAY. Each fixture test works in its own temporary folder, so tests
 * don't see each other's locks.
 */
#include "InstanceLock.h"

#include "FileBytes.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    // The lock path sits in a fresh QTemporaryDir; if the folder can't be made, the test stops
    // before any lock is tried.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("qxLoader.lock"));
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(InstanceLockTest, TheFirstTakesItAndNamesItselfASecondIsRefusedAndChangesNothing) {
    const InstanceLock first(m_path);
    ASSERT_EQ(first.state(), InstanceLock::State::Taken);
    // bytesOf reads the whole file, so the comparison covers exactly the pid digits and one
    // newline.
    const QByteArray named = bytesOf(m_path);
    EXPECT_EQ(named, QByteArray::number(::getpid()) + "\n");

    // Another open file description conflicts even inside one process, as a second process would.
    const InstanceLock second(m_path);
    EXPECT_EQ(second.state(), InstanceLock::State::HeldElsewhere);
    EXPECT_EQ(bytesOf(m_path), named);
    EXPECT_TRUE(InstanceLock::isHeld(m_path));
}

TEST_F(InstanceLockTest, ItIsFreeAgainOnceItsHolderIsGone) {
    {
        const InstanceLock first(m_path);
        ASSERT_EQ(first.state(), InstanceLock::State::Taken);
    }
    // Leaving the scope destroys the lock, after which both a query and a new taker find it free.
    EXPECT_FALSE(InstanceLock::isHeld(m_path));
    const InstanceLock next(m_path);
    EXPECT_EQ(next.state(), InstanceLock::State::Taken);
}

TEST_F(InstanceLockTest, AskingNeitherTakesItNorMakesTheFile) {
    EXPECT_FALSE(InstanceLock::isHeld(m_path));
    EXPECT_FALSE(QFile::exists(m_path));
    // An existing empty file is not a held lock; only a live holder counts.
    QFile(m_path).open(QIODevice::WriteOnly);
    EXPECT_FALSE(InstanceLock::isHeld(m_path));
    // Asked while free, it is still free for a loader that starts right then.
    const InstanceLock first(m_path);
    EXPECT_EQ(first.state(), InstanceLock::State::Taken);
}

TEST_F(InstanceLockTest, AStartedProgramDoesNotKeepIt) {
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleep.isEmpty())
        GTEST_SKIP() << "no sleep program to start";
    QProcess child;
    {
        const InstanceLock lock(m_path);
        ASSERT_EQ(lock.state(), InstanceLock::State::Taken);
        // The child starts while the lock is held and outlives the lock's object, yet the lock
        // must be free afterwards, so the child does not keep it. kill and waitForFinished stop
        // the sleep so it doesn't outlast the test.
        child.start(sleep, {QStringLiteral("10")});
        ASSERT_TRUE(child.waitForStarted());
    }
    EXPECT_FALSE(InstanceLock::isHeld(m_path));
    child.kill();
    child.waitForFinished();
}

TEST_F(InstanceLockTest, AFolderThatIsNotThereMakesItUnavailable) {
    // A missing parent folder is reported as Unavailable rather than HeldElsewhere, since no file
    // can be opened there.
    const InstanceLock lock(m_dir.filePath(QStringLiteral("no/such/folder/qxLoader.lock")));
    EXPECT_EQ(lock.state(), InstanceLock::State::Unavailable);
}

TEST(InstanceLockPath, TheLoadersLockIsInTheRuntimeFolder) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The runtime folder gets owner-only permissions, the form XDG_RUNTIME_DIR is meant to have.
    // Both variables are saved so they can be put back after the loop.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const struct {
        const char* display;
        const char* name;
    } cases[] = {
        {"", "qxLoader.lock"},
        {":0", "qxLoader-:0.lock"},
        {":0.1", "qxLoader-:0.lock"},
        {":1", "qxLoader-:1.lock"},
        {"localhost:10.0", "qxLoader-localhost:10.lock"},
        {"/tmp/launch-x/org.xquartz:0", "qxLoader-_tmp_launch-x_org.xquartz:0.lock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        qputenv("DISPLAY", c.display);
        EXPECT_EQ(InstanceLock::loaderLockPath().toStdString(),
                  (runtime.path() + QLatin1Char('/') + QLatin1String(c.name)).toStdString());
    }
    // DISPLAY is put back as it was, and unset if it had no value before.
    if (savedDisplay.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", savedDisplay);
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
