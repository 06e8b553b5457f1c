#pragma once

#include <QString>
#include <QStringList>

// What the editor's command line asks for.
struct CommandLine {
    bool readOnly = false;    // -R
    bool newWindow = false;   // -N: no splash; alone, a new document
    bool obsoleteS = false;   // -S: no splash, then the notice that the switch is gone
    QString path;             // empty: a new document

    bool showSplash() const { return !newWindow && !obsoleteS; }
};

// A switch is a whole parameter of "-" or "/" and the letter, any case ("-NR" is none).
// The document is the first other parameter not starting with "-", a bare name taken
// from the current folder, and only when there are at least two parameters if -R or -N
// is present; it is made absolute without resolving symbolic links.
CommandLine parseCommandLine(const QStringList& arguments, const QString& currentFolder);
