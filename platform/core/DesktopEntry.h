#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>

#include <string>

// A desktop entry (a .desktop file) that starts a program: the Linux counterpart of a
// shell link. Written whole beside its old self and renamed over it.
namespace DesktopEntry {

struct Entry {
    QString name;
    QStringList command;       // the program by absolute path, then its arguments, as given
    bool fileArgument = false; // "%f": the file a file manager or xdg-open hands over
    QString workingFolder;
    QString icon; // a theme name or an absolute path
    QString comment;
    QStringList mimeTypes;
    // Another entry's text whose other keys and groups this one keeps: the keys above
    // replace theirs in its [Desktop Entry] group, where the rest stays as it stands.
    std::string keptFrom;
};

// One argument of an Exec line: quoted only when it holds a reserved character, "%"
// doubled; the string escapes of the value are not applied yet.
QString quotedArgument(const QString& argument);
// The whole Exec value as written in the file. An error for a program the rules cannot
// carry: an empty or relative path, "=" or "%" in it, or a path that is not UTF-8.
Result<QString> execValue(const QStringList& command, bool fileArgument);
// The file's contents, UTF-8.
Result<std::string> text(const Entry& entry);

// Writes folder/fileName by a temporary file and a rename, making the folder when it
// is missing. Executable: the desktop copy, which file managers launch only then.
Result<void> write(const QString& folder, const QString& fileName, const Entry& entry,
                   bool executable);
// A missing file is no error.
Result<void> remove(const QString& path);

} // namespace DesktopEntry
