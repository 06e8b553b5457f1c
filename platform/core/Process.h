#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Starts other programs, detached, with the arguments handed over as they are: no
// shell ever sees them. Tests install a launcher that records the calls instead.
namespace Process {

bool startDetached(const QString& program, const QStringList& arguments);

using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;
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
    };
    std::vector<Call> calls;
};

} // namespace Process
