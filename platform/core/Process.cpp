#include "Process.h"

#include <QProcess>

#include <utility>

namespace Process {
namespace {

Launcher& launcher() {
    static Launcher instance;
    return instance;
}

} // namespace

bool startDetached(const QString& program, const QStringList& arguments) {
    if (launcher())
        return launcher()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void setLauncher(Launcher l) { launcher() = std::move(l); }

ScriptedLauncher::ScriptedLauncher() {
    setLauncher([this](const QString& program, const QStringList& arguments) {
        calls.push_back(Call{program, arguments});
        return true;
    });
}

ScriptedLauncher::~ScriptedLauncher() { setLauncher({}); }

} // namespace Process
