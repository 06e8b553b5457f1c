#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Starts other programs, detached, with the arguments handed over as they are: no
// shell ever sees them. Tests install a launcher that records the calls instead.
namespace Process {

// An empty working folder leaves the program in ours.
bool startDetached(const QString& program, const QStringList& arguments,
                   const QString& workingFolder = QString());

// A detached program whose end can be asked for. It is no child of ours, so it is
// watched by a pidfd: kill(pid, 0) would take an unreaped zombie for running.
class Watched {
public:
    Watched() = default;
    Watched(int64_t pid, int pidfd) : m_pid(pid), m_pidfd(pidfd) {}
    ~Watched();
    Watched(Watched&& other) noexcept;
    Watched& operator=(Watched&& other) noexcept;
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

    int64_t pid() const { return m_pid; }
    // False once the program has ended (also when nothing was started).
    bool running() const;

private:
    int64_t m_pid = -1;
    int m_pidfd = -1;
};

// Starts the program detached; a test launcher's start gives a program already ended.
// nullopt when it could not be started.
std::optional<Watched> startWatched(const QString& program, const QStringList& arguments);

using Launcher = std::function<bool(const QString& program, const QStringList& arguments,
                                    const QString& workingFolder)>;
// Replaces the real start; an empty launcher restores it.
void setLauncher(Launcher launcher);

// For tests: records every start and reports success, while it lives.
class ScriptedLauncher {
public:
    ScriptedLauncher();
    ~ScriptedLauncher();
    ScriptedLauncher(const ScriptedLauncher&) = delete;
    ScriptedLauncher& operator=(const ScriptedLauncher&) = delete;

    struct Call {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };
    std::vector<Call> calls;
};

// Runs a program to its end and returns its exit code. An error when it cannot be
// started, when it crashes, or when it outlives the bound (it is killed then).
Result<int> run(const QString& program, const QStringList& arguments,
                std::chrono::milliseconds bound);

using Runner = std::function<Result<int>(const QString& program, const QStringList& arguments)>;
// Replaces the real run; an empty runner restores it.
void setRunner(Runner runner);

// For tests: records every run and answers the queued results in order (exit code 0
// when the queue is empty), while it lives. Nothing is run.
class ScriptedRunner {
public:
    ScriptedRunner();
    ~ScriptedRunner();
    ScriptedRunner(const ScriptedRunner&) = delete;
    ScriptedRunner& operator=(const ScriptedRunner&) = delete;

    void queue(const Result<int>& answer) { m_answers.push_back(answer); }
    struct Call {
        QString program;
        QStringList arguments;
    };
    std::vector<Call> calls;

private:
    std::deque<Result<int>> m_answers;
};

} // namespace Process
