/*
 * Starts and runs external programs through QProcess. startDetached and startWatched go through a
 * replaceable launcher, and run through a replaceable runner. Each is a function-local static
 * holding an empty function until a scripted test object installs its lambda in its constructor;
 * its destructor clears it again. Watched follows a detached program through a pidfd when one was
 * obtained, else through the state letter in its /proc stat file.
 */
#include "Process.h"

#include <QFile>
#include <QProcess>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace Process {
namespace {

// Built on first use; an empty function means the real QProcess start is used.
Launcher& launcher() {
    static Launcher instance;
    return instance;
}

Runner& runner() {
    static Runner instance;
    return instance;
}

} // namespace

bool startDetached(const QString& program, const QStringList& arguments,
                   const QString& workingFolder) {
    if (launcher())
        return launcher()(program, arguments, workingFolder);
    return QProcess::startDetached(program, arguments, workingFolder);
}

Watched::~Watched() {
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

// The source is left with -1 in both fields, so its destructor closes nothing.
Watched::Watched(Watched&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_pidfd(std::exchange(other.m_pidfd, -1)) {}

Watched& Watched::operator=(Watched&& other) noexcept {
    if (this != &other) {
        if (m_pidfd >= 0)
            ::close(m_pidfd);
        m_pid = std::exchange(other.m_pid, -1);
        m_pidfd = std::exchange(other.m_pidfd, -1);
    }
    return *this;
}

bool Watched::running() const {
    // A default Watched, as a test launcher returns, reports not running.
    if (m_pid <= 0)
        return false;
    if (m_pidfd >= 0) {
        // Readable once the process has ended, reaped or not.
        pollfd watch{m_pidfd, POLLIN, 0};
        int ready;
        do
            ready = ::poll(&watch, 1, 0);
        while (ready < 0 && errno == EINTR);
        // A zero timeout makes this a poll that does not wait. 0 means not yet readable, so still
        // running; a failed poll counts as ended.
        return ready == 0;
    }
    // No pidfd (an old kernel): the process table, where a zombie shows as "Z".
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may itself contain ')' or spaces, so the state letter is
    // taken two past the last ')'. Example: "42 (a) b) S ..." gives 'S'. An unreadable file counts
    // as ended.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line[close + 2] != 'Z' &&
           line[close + 2] != 'X';
}

std::optional<Watched> startWatched(const QString& program, const QStringList& arguments) {
    if (launcher()) {
        if (!launcher()(program, arguments, QString()))
            return std::nullopt;
        return Watched();
    }
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QString(), &pid) || pid <= 0)
        return std::nullopt;
    int pidfd = -1;
#ifdef SYS_pidfd_open
    // A failed pidfd_open returns -1, and without the syscall number pidfd stays -1; either way
    // running() falls back to /proc.
    pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#endif
    return Watched(pid, pidfd);
}

void setLauncher(Launcher l) {
    launcher() = std::move(l);
}

ScriptedLauncher::ScriptedLauncher() {
    setLauncher(
        [this](const QString& program, const QStringList& arguments, const QString& workingFolder) {
            calls.push_back(Call{program, arguments, workingFolder});
            return true;
        });
}

ScriptedLauncher::~ScriptedLauncher() {
    setLauncher({});
}

Result<int> run(const QString& program, const QStringList& arguments,
                std::chrono::milliseconds bound) {
    if (runner())
        return runner()(program, arguments);
    const std::string name = program.toStdString();
    QProcess process;
    // Nothing reads the child's output, so stdout and stdin use the null device while stderr goes
    // to ours.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // The bound applies to starting and to finishing separately, so a 5000 ms bound can wait up to
    // 5 s for each.
    if (!process.waitForStarted(static_cast<int>(bound.count())))
        return Error{ErrorCode::NotFound, "cannot start " + name};
    if (!process.waitForFinished(static_cast<int>(bound.count()))) {
        process.kill();
        // Waits up to a second after the kill so the process is collected before the QProcess is
        // destroyed.
        process.waitForFinished(1000);
        return Error{ErrorCode::Unsupported, name + " did not finish in time"};
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return Error{ErrorCode::Unsupported, name + " crashed"};
    return process.exitCode();
}

void setRunner(Runner r) {
    runner() = std::move(r);
}

ScriptedRunner::ScriptedRunner() {
    setRunner([this](const QString& program, const QStringList& arguments) -> Result<int> {
        calls.push_back(Call{program, arguments});
        if (m_answers.empty())
            return 0;
        Result<int> answer = std::move(m_answers.front());
        m_answers.pop_front();
        return answer;
    });
}

ScriptedRunner::~ScriptedRunner() {
    setRunner({});
}

} // namespace Process
