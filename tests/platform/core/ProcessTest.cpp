/*
 * Tests Process. startDetached starts a program without waiting, startWatched starts one and can
 * report whether it still runs, and run waits within a bound for its exit code. While a
 * ScriptedLauncher or ScriptedRunner exists it replaces the real start and records each call; the
 * real behaviour returns when it goes. Real starts use touch, sleep, true and false found on the
 * path, and appearsWithin polls for the file a started program leaves.
 */
#include "Process.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A started program runs on its own; give it a moment to leave its mark.
bool appearsWithin(const QString& path, std::chrono::milliseconds limit) {
    // Polls every 20 ms and gives up once the limit has passed, so a program that never makes the
    // file costs about the limit rather than hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!QFile::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class ProcessTest : public ::testing::Test {
protected:
    // Tests that need touch are skipped on a system without it rather than failing.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
        if (m_touch.isEmpty())
            GTEST_SKIP() << "no touch program to start";
    }

    QTemporaryDir m_dir;
    QString m_touch;
};

TEST_F(ProcessTest, TheScriptedLauncherRecordsCallsAndStartsNothing) {
    const QString marker = m_dir.filePath(QStringLiteral("started"));
    {
        Process::ScriptedLauncher launcher;
        // While the launcher exists, every call returns true, even for a program that does not
        // exist, and nothing runs.
        EXPECT_TRUE(Process::startDetached(m_touch, {marker}));
        EXPECT_TRUE(Process::startDetached(QStringLiteral("/no/such/program"), {}));
        EXPECT_TRUE(Process::startDetached(QStringLiteral("lp"),
                                           {QStringLiteral("-d"), QStringLiteral("x y")},
                                           QStringLiteral("/opt/q")));

        ASSERT_EQ(launcher.calls.size(), 3u);
        EXPECT_EQ(launcher.calls[0].program, m_touch);
        EXPECT_EQ(launcher.calls[0].arguments, QStringList{marker});
        EXPECT_EQ(launcher.calls[0].workingFolder, QString());
        EXPECT_EQ(launcher.calls[1].program, QStringLiteral("/no/such/program"));
        EXPECT_EQ(launcher.calls[1].arguments, QStringList());
        EXPECT_EQ(launcher.calls[2].arguments,
                  (QStringList{QStringLiteral("-d"), QStringLiteral("x y")}));
        EXPECT_EQ(launcher.calls[2].workingFolder, QStringLiteral("/opt/q"));
        // The marker must still be missing after 300 ms, which shows touch was recorded but never
        // started.
        EXPECT_FALSE(appearsWithin(marker, std::chrono::milliseconds(300)));
    }
    // Once the launcher's scope ends, a missing program fails again, so the scripted launcher
    // lasts only as long as its object.
    EXPECT_FALSE(Process::startDetached(QStringLiteral("/no/such/program"), {}))
        << "the real launcher is back once the scripted one is gone";
}

TEST_F(ProcessTest, ArgumentsReachTheProgramUntouchedByAnyShell) {
    // Under a shell, each name would do something else: the command substitution and backticks
    // would run, the quotes would be stripped and "*" would expand to the folder's files. Passed
    // straight as arguments, they make exactly these four files.
    const QStringList names = {
        QStringLiteral("two words"),
        QStringLiteral("$(touch injected);`x`"),
        QStringLiteral("'quoted' \"twice\""),
        QStringLiteral("*"),
    };
    QStringList paths;
    for (const QString& name : names)
        paths << m_dir.filePath(name);
    ASSERT_TRUE(Process::startDetached(m_touch, paths));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(appearsWithin(m_dir.filePath(name), std::chrono::seconds(5)));
    }
    // A count above four would mean a shell ran something, such as making a file named injected.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), names.size())
        << "nothing but the named files was made";
}

TEST_F(ProcessTest, AProgramRunsInTheWorkingFolderGivenElseInOurs) {
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // A given working folder makes the relative name land there.
    ASSERT_TRUE(Process::startDetached(m_touch, {QStringLiteral("given")}, other.path()));
    EXPECT_TRUE(appearsWithin(other.filePath(QStringLiteral("given")), std::chrono::seconds(5)));
    const QString ours = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const bool started = Process::startDetached(m_touch, {QStringLiteral("inherited")});
    // The current folder is put back before ASSERT_TRUE, because a failed assert returns at once
    // and would leave later tests running in the temporary folder.
    QDir::setCurrent(ours);
    ASSERT_TRUE(started);
    EXPECT_TRUE(
        appearsWithin(m_dir.filePath(QStringLiteral("inherited")), std::chrono::seconds(5)));
    // The file is missing from the folder given to the earlier start, so this child took the
    // current folder at the time of its own call.
    EXPECT_FALSE(QFile::exists(other.filePath(QStringLiteral("inherited"))));
}

} // namespace

TEST_F(ProcessTest, AWatchedProgramRunsUntilItEndsAndAZombieCountsAsEnded) {
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    // sleep 0.4 gives a child that ends soon; the loop waits up to 5 s for running() to turn
    // false.
    std::optional<Process::Watched> started = Process::startWatched(sleep, {QStringLiteral("0.4")});
    ASSERT_TRUE(started);
    EXPECT_GT(started->pid(), 0);
    EXPECT_TRUE(started->running());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (started->running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Ended, whether or not anyone has reaped it yet.
    EXPECT_FALSE(started->running());

    // A program that cannot start gives nullopt, and a default Watched has no process and never
    // runs.
    EXPECT_FALSE(Process::startWatched(QStringLiteral("/no/such/program"), {}));
    EXPECT_FALSE(Process::Watched().running());
    {
        // A test launcher's start has ended at once.
        Process::ScriptedLauncher launcher;
        // Under a scripted launcher, startWatched still returns a Watched, which reports ended at
        // once, and the call is recorded like a detached one.
        std::optional<Process::Watched> scripted = Process::startWatched(m_touch, {QStringLiteral("x")});
        ASSERT_TRUE(scripted);
        EXPECT_FALSE(scripted->running());
        EXPECT_EQ(launcher.calls.size(), 1u);
    }
}

namespace {

using namespace std::chrono_literals;

TEST(ProcessRun, GivesTheExitCodeOrAnErrorWhenItCannotEndWell) {
    const QString trueProgram = QStandardPaths::findExecutable(QStringLiteral("true"));
    const QString falseProgram = QStandardPaths::findExecutable(QStringLiteral("false"));
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (trueProgram.isEmpty() || falseProgram.isEmpty() || sleep.isEmpty())
        GTEST_SKIP() << "no true, false or sleep program";
    // run gives the exit code as a value, 0 for true and 1 for false. A program that cannot start,
    // or one that outlives the bound, gives an error instead.
    const Result<int> ok = Process::run(trueProgram, {}, 5s);
    ASSERT_TRUE(ok.hasValue());
    EXPECT_EQ(*ok, 0);
    const Result<int> failed = Process::run(falseProgram, {}, 5s);
    ASSERT_TRUE(failed.hasValue());
    EXPECT_EQ(*failed, 1);
    EXPECT_FALSE(Process::run(QStringLiteral("/no/such/program"), {}, 5s).hasValue());
    const auto start = std::chrono::steady_clock::now();
    // sleep 10 with a 300 ms bound must come back well under 5 s, so the child is killed at the
    // bound rather than waited for.
    EXPECT_FALSE(Process::run(sleep, {QStringLiteral("10")}, 300ms).hasValue());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "killed at the bound";
}

TEST(ProcessRun, TheScriptedRunnerRecordsAndAnswersInOrder) {
    {
        Process::ScriptedRunner runner;
        // Queued answers, each a value or an Error, are handed out one per call in order. Once the
        // queue is empty a call answers 0, as the third call shows, even for a missing program.
        runner.queue(3);
        runner.queue(Error{ErrorCode::NotFound, "gone"});
        const Result<int> first = Process::run(QStringLiteral("tool"), {QStringLiteral("a b")}, 1s);
        const Result<int> second = Process::run(QStringLiteral("other"), {}, 1s);
        const Result<int> third = Process::run(QStringLiteral("/no/such/program"), {}, 1s);
        ASSERT_TRUE(first.hasValue());
        EXPECT_EQ(*first, 3);
        EXPECT_FALSE(second.hasValue());
        ASSERT_TRUE(third.hasValue());
        EXPECT_EQ(*third, 0);
        ASSERT_EQ(runner.calls.size(), 3u);
        EXPECT_EQ(runner.calls[0].program, QStringLiteral("tool"));
        EXPECT_EQ(runner.calls[0].arguments, QStringList{QStringLiteral("a b")});
        EXPECT_EQ(runner.calls[2].program, QStringLiteral("/no/such/program"));
    }
    // With the runner gone, a missing program gives an error again.
    EXPECT_FALSE(Process::run(QStringLiteral("/no/such/program"), {}, 1s).hasValue())
        << "the real run is back once the scripted one is gone";
}

} // namespace
