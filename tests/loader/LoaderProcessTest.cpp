/*
 * Runs the built loader as real child processes, each test in its own temporary home, config and
 * runtime folders with the offscreen Qt platform, and checks what the loader leaves in its lock
 * file and its settings file. SetUp builds one environment for every loader of a test. startLoader
 * keeps each QProcess so TearDown can kill any still running. Tests poll with within until the
 * settings show Loaded=1 before they read either file.
 */
#include "FileBytes.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Checks done every 20 ms and gives up only once the deadline has passed with done still false; a
// predicate already true returns at once without sleeping, and a 10 s limit allows about 500
// checks.
template <typename Predicate> bool within(std::chrono::milliseconds limit, Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Real loaders, offscreen, each test with a home and a runtime folder of its own.
class LoaderProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* sub : {"home", "config", "runtime"})
            ASSERT_TRUE(QDir(m_dir.path()).mkdir(QString::fromLatin1(sub)));
        // The runtime folder is made owner-only before any loader sees it, as an XDG runtime
        // folder is expected to be.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // With DISPLAY and the session bus address removed, the loader cannot reach the tester's X
        // server or desktop bus, and the offscreen platform needs neither.
        m_env.remove(QStringLiteral("DISPLAY"));
        m_env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    }

    void TearDown() override {
        for (auto& loader : m_loaders) {
            if (loader->state() != QProcess::NotRunning) {
                loader->kill();
                loader->waitForFinished();
            }
        }
    }

    QProcess& startLoader() {
        auto loader = std::make_unique<QProcess>();
        loader->setProcessEnvironment(m_env);
        // The loader's output goes straight to the test's own output, so nothing ever needs to be
        // read from it.
        loader->setProcessChannelMode(QProcess::ForwardedChannels);
        loader->start(QStringLiteral(QUILLBOX_LOADER), {});
        m_loaders.push_back(std::move(loader));
        // The reference stays valid as the vector grows, because each QProcess lives on the heap
        // behind its unique_ptr.
        return *m_loaders.back();
    }

    QString settingsPath() const {
        return m_dir.filePath(QStringLiteral("config/quillbox/Quillbox.ini"));
    }
    QString lockPath() const { return m_dir.filePath(QStringLiteral("runtime/qxLoader.lock")); }
    std::string key(const char* name) const {
        return IniFile(settingsPath()).readString("Quillbox", name);
    }
    // True only when Loaded reads exactly "1"; a missing file or key gives false, so polling
    // simply waits.
    bool announced() const { return key("Loaded") == "1"; }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    std::vector<std::unique_ptr<QProcess>> m_loaders;
};

TEST_F(LoaderProcessTest, ASecondLoaderEndsAtOnceAndTouchesNothing) {
    QProcess& first = startLoader();
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(within(10s, [this] { return announced(); }));
    const QByteArray lock = bytesOf(lockPath());
    const QByteArray settings = bytesOf(settingsPath());
    // The lock holds the running loader's pid in decimal followed by one newline.
    EXPECT_EQ(lock, QByteArray::number(first.processId()) + "\n");

    QProcess& second = startLoader();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(bytesOf(lockPath()), lock);
    EXPECT_EQ(bytesOf(settingsPath()), settings);
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(LoaderProcessTest, OfLoadersStartedTogetherOneStaysAndTheLockNamesIt) {
    for (int i = 0; i < 4; ++i)
        startLoader();
    ASSERT_TRUE(within(10s, [this] { return announced(); }));
    QProcess* staying = nullptr;
    ASSERT_TRUE(within(10s, [&] {
        int running = 0;
        for (auto& loader : m_loaders) {
            // A zero wait lets QProcess notice an exit without an event loop, so state() below is
            // current.
            loader->waitForFinished(0);
            if (loader->state() == QProcess::Running) {
                ++running;
                staying = loader.get();
            }
        }
        return running == 1;
    }));
    for (auto& loader : m_loaders) {
        if (loader.get() != staying) {
            EXPECT_EQ(loader->exitCode(), 0);
        }
    }
    // staying is the last loader seen running in the final check, the one whose count was 1.
    EXPECT_EQ(bytesOf(lockPath()), QByteArray::number(staying->processId()) + "\n");
}

TEST_F(LoaderProcessTest, TheEndOfTheSessionWritesZeroAndZero) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(signal);
        QProcess& loader = startLoader();
        ASSERT_TRUE(within(10s, [this] { return announced(); }));
        // While loaded, Handle names a window, so it must differ from "0".
        EXPECT_NE(key("Handle"), "0");
        ::kill(static_cast<pid_t>(loader.processId()), signal);
        ASSERT_TRUE(loader.waitForFinished(10000));
        EXPECT_EQ(loader.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(loader.exitCode(), 0);
        EXPECT_EQ(key("Loaded"), "0");
        EXPECT_EQ(key("Handle"), "0");
    }
}

} // namespace
