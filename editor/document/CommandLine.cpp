/*
 * Turns the argument list into a CommandLine in one pass, each parameter being either a switch
 * letter or a candidate path; the path is then made absolute against currentFolder, and -R is
 * dropped without one.
 */
#include "CommandLine.h"

#include <QDir>

namespace {

// Returns the null QChar for anything but a two-character parameter led by - or /, so longer
// parameters never match a switch letter.
QChar switchLetter(const QString& parameter) {
    if (parameter.size() != 2 || (parameter[0] != QLatin1Char('-') && parameter[0] != QLatin1Char('/')))
        return {};
    return parameter[1].toUpper();
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments, const QString& currentFolder) {
    CommandLine line;
    QString pathParameter;
    for (const QString& parameter : arguments) {
        const QChar letter = switchLetter(parameter);
        if (letter == QLatin1Char('R'))
            line.readOnly = true;
        else if (letter == QLatin1Char('N'))
            line.newWindow = true;
        else if (letter == QLatin1Char('S'))
            line.obsoleteS = true;
        else if (pathParameter.isEmpty() && !parameter.isEmpty() && !parameter.startsWith(QLatin1Char('-')))
            pathParameter = parameter;
    }
    const bool switched = line.readOnly || line.newWindow;
    if (switched && arguments.size() < 2)
        pathParameter.clear();
    if (!pathParameter.isEmpty())
        line.path = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(pathParameter));
    // Read-only needs a document: with no path, -R is dropped.
    line.readOnly = line.readOnly && !line.path.isEmpty();
    return line;
}
