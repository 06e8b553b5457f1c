/*
 * Finds the desktop entry that opens a MIME type and turns an entry's Exec line into a command.
 * entryFor walks the mimeapps.list files in priority order, then each applications folder's
 * mimeinfo.cache, reading one group of each file with groupOf. firstUsable takes the first listed
 * id whose entry commandOf can turn into a command. commandOf reads the entry's [Desktop Entry]
 * group and resolves the program that splitExec yields. splitExec undoes the string escapes,
 * splits on unquoted blanks and drops field codes.
 */
#include "DefaultApplication.h"

#include <QFile>
#include <QHash>
#include <QStandardPaths>

namespace DefaultApplication {
namespace {

// The keys of one group of a key file (a desktop entry, a mimeapps.list); the first of
// two equal keys holds.
QHash<QString, QString> groupOf(const QString& path, const QString& group) {
    QHash<QString, QString> keys;
    QFile file(path);
    // A missing or unreadable file gives no keys, so callers simply pass over a missing list.
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    const QString header = u'[' + group + u']';
    bool inGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Trimming lets indented keys and headers count, and drops the trailing carriage return of
        // CRLF files.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Any header ends the group. A repeated header of the same group reopens it, and its
            // keys add to the earlier ones.
            inGroup = line == header;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // equals <= 0 drops lines with no '=' as well as lines that start with '=', which have no
        // key.
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

// The first of a ";"-separated list of desktop ids whose entry can be started.
QString firstUsable(const QString& ids) {
    // SkipEmptyParts drops the empty item after a trailing ';', so "a.desktop;b.desktop;" gives
    // two ids.
    for (const QString& id : ids.split(u';', Qt::SkipEmptyParts)) {
        const QString entry =
            QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id.trimmed());
        // An id that is listed but not installed, or whose entry commandOf rejects, is passed over
        // for the next one.
        if (!entry.isEmpty() && !commandOf(entry).isEmpty())
            return entry;
    }
    return {};
}

// Most important first: each configuration folder, then each applications folder; in
// each, the lists of the desktops named in XDG_CURRENT_DESKTOP before the common one.
QStringList mimeappsLists() {
    QStringList names;
    // For example, XDG_CURRENT_DESKTOP=KDE:GNOME gives kde-mimeapps.list, gnome-mimeapps.list and
    // then mimeapps.list, tried in that order in every folder.
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        names << desktop.toLower() + QStringLiteral("-mimeapps.list");
    names << QStringLiteral("mimeapps.list");
    // Qt orders each location list from high to low priority, so the user's own folders come
    // before the system ones.
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation) +
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    QStringList files;
    for (const QString& folder : folders)
        for (const QString& name : names)
            files << folder + u'/' + name;
    return files;
}

// The string escapes of a desktop entry value; other backslashes stay for the quoting rules.
QString unescaped(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        if (next == u's')
            out += u' ';
        else if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else if (next == u'\\')
            out += u'\\';
        else
            out += QString(c) + next;
    }
    return out;
}

// "%%" becomes "%"; every other field code goes, it stands for what we do not hand over.
QString withoutFieldCodes(const QString& argument) {
    QString out;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        // A '%' at the very end is dropped. "a%fb" gives "ab", because the code letter goes with
        // its '%'.
        if (argument[i] != u'%') {
            out += argument[i];
        } else if (i + 1 < argument.size()) {
            if (argument[++i] == u'%')
                out += u'%';
        }
    }
    return out;
}

} // namespace

QStringList splitExec(const QString& execValue) {
    const QString value = unescaped(execValue);
    QStringList arguments;
    QString current;
    // started marks an argument as begun even when it is empty, so '""' yields one empty argument
    // rather than nothing.
    bool started = false;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < value.size() &&
                     QStringLiteral("\"`$\\").contains(value[i + 1]))
                current += value[++i];
            else
                current += c;
        } else if (c == u' ' || c == u'\t') {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else if (c == u'"') {
            quoted = true;
            started = true;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments << current;
    QStringList kept;
    for (const QString& argument : arguments) {
        // A lone field code such as %f or %U is dropped as a whole argument, not left behind as an
        // empty string. "%%" is no field code and becomes "%" below.
        const bool fieldCode = argument.size() == 2 && argument[0] == u'%' && argument[1] != u'%';
        if (!fieldCode)
            kept << withoutFieldCodes(argument);
    }
    return kept;
}

QStringList commandOf(const QString& entryPath) {
    if (entryPath.isEmpty())
        return {};
    const QHash<QString, QString> keys = groupOf(entryPath, QStringLiteral("Desktop Entry"));
    // Hidden and Terminal count only when they are exactly "true". Any Type other than Application
    // makes the entry unusable.
    if (keys.value(QStringLiteral("Type")) != QLatin1String("Application") ||
        keys.value(QStringLiteral("Hidden")) == QLatin1String("true") ||
        keys.value(QStringLiteral("Terminal")) == QLatin1String("true"))
        return {};
    QStringList command = splitExec(keys.value(QStringLiteral("Exec")));
    if (command.isEmpty())
        return {};
    // findExecutable searches PATH for a bare name and checks that an absolute path is executable.
    // If neither finds a program, the entry gives no command.
    const QString program = QStandardPaths::findExecutable(command.front());
    if (program.isEmpty())
        return {};
    command.front() = program;
    return command;
}

QString entryFor(const QString& mimeType) {
    for (const QString& list : mimeappsLists()) {
        // The first list that names a usable entry wins, even when a lower-priority list names
        // another one.
        const QString ids = groupOf(list, QStringLiteral("Default Applications")).value(mimeType);
        if (const QString entry = firstUsable(ids); !entry.isEmpty())
            return entry;
    }
    // No default set: the first application that says it handles the type.
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString ids =
            groupOf(folder + QStringLiteral("/mimeinfo.cache"), QStringLiteral("MIME Cache"))
                .value(mimeType);
        if (const QString entry = firstUsable(ids); !entry.isEmpty())
            return entry;
    }
    return {};
}

} // namespace DefaultApplication
