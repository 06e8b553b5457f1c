#pragma once

#include <QString>
#include <QStringList>

// The desktop's default application of a MIME type, looked up in the files the desktop
// tools read: the mimeapps.list files of the configuration and data folders (a desktop's
// own list before the common one), then the applications folders' mimeinfo.cache.
namespace DefaultApplication {

// The desktop entry file of the first installed application set for the type; empty
// when none is.
QString entryFor(const QString& mimeType);

// The program of an entry's Exec line by absolute path, then its fixed arguments, with
// the field codes (%f, %U, ...) left out. Empty for an entry that is hidden, no
// application, needs a terminal, or names a program that is not there.
QStringList commandOf(const QString& entryPath);

// The arguments of an Exec value as the desktop entry rules split them: the string
// escapes undone, double-quoted arguments unquoted, field codes dropped, "%%" made "%".
QStringList splitExec(const QString& execValue);

} // namespace DefaultApplication
