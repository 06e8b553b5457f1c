#include "DesktopEntry.h"

#include "FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace DesktopEntry {
namespace {

bool isReserved(QChar c) {
    static const QString Reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return Reserved.contains(c);
}

// A control character that no escape of a string value can write.
bool isUnwritable(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F ||
           c == QChar::ReplacementCharacter;
}

// The escapes of a string value: applied to the whole value, after the quoting.
QString escapedValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

Error invalid(const QString& what, const QString& value) {
    return Error{ErrorCode::InvalidArgument, (what + QStringLiteral(": ") + value).toStdString()};
}

Result<void> checkWritable(const QString& value) {
    for (const QChar c : value)
        if (isUnwritable(c))
            return invalid(QStringLiteral("not writable in a desktop entry"), value);
    return {};
}

} // namespace

QString quotedArgument(const QString& argument) {
    QString out;
    const bool quoted =
        argument.isEmpty() || std::any_of(argument.begin(), argument.end(), isReserved);
    if (quoted)
        out += u'"';
    for (const QChar c : argument) {
        if (quoted && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            out += u'\\';
        out += c;
        if (c == u'%')
            out += u'%';
    }
    if (quoted)
        out += u'"';
    return out;
}

Result<QString> execValue(const QStringList& command, bool fileArgument) {
    if (command.isEmpty())
        return invalid(QStringLiteral("no program"), QString());
    const QString& program = command.front();
    // Desktops look a relative program up in PATH: another program would start, or none.
    if (!QDir::isAbsolutePath(program))
        return invalid(QStringLiteral("the program path is not absolute"), program);
    // The program part may hold no "=". GLib looks for the program before it undoes
    // "%%", so a "%" in its path would never start either.
    if (program.contains(u'=') || program.contains(u'%'))
        return invalid(QStringLiteral("\"=\" or \"%\" in the program path"), program);
    QStringList parts;
    for (const QString& argument : command) {
        if (Result<void> writable = checkWritable(argument); !writable)
            return writable.error();
        parts << quotedArgument(argument);
    }
    if (QFile::decodeName(QFile::encodeName(program)) != program ||
        QString::fromUtf8(QFile::encodeName(program)) != program)
        return invalid(QStringLiteral("the program path is not UTF-8"), program);
    if (fileArgument)
        parts << QStringLiteral("%f");
    return escapedValue(parts.join(u' '));
}

Result<std::string> text(const Entry& entry) {
    const Result<QString> exec = execValue(entry.command, entry.fileArgument);
    if (!exec)
        return exec.error();
    for (const QString* value : {&entry.name, &entry.workingFolder, &entry.icon, &entry.comment})
        if (Result<void> writable = checkWritable(*value); !writable)
            return writable.error();
    QString out = QStringLiteral("[Desktop Entry]\nType=Application\n");
    out += QStringLiteral("Name=") + escapedValue(entry.name) + u'\n';
    if (!entry.comment.isEmpty())
        out += QStringLiteral("Comment=") + escapedValue(entry.comment) + u'\n';
    out += QStringLiteral("Exec=") + *exec + u'\n';
    if (!entry.workingFolder.isEmpty())
        out += QStringLiteral("Path=") + escapedValue(entry.workingFolder) + u'\n';
    if (!entry.icon.isEmpty())
        out += QStringLiteral("Icon=") + escapedValue(entry.icon) + u'\n';
    out += QStringLiteral("Terminal=false\n");
    if (!entry.mimeTypes.isEmpty())
        out += QStringLiteral("MimeType=") + entry.mimeTypes.join(u';') + QStringLiteral(";\n");
    return out.toStdString();
}

Result<std::string> withProgram(std::string_view shipped, const QStringList& command,
                                bool fileArgument, const QString& icon) {
    const Result<QString> exec = execValue(command, fileArgument);
    if (!exec)
        return exec.error();
    if (Result<void> writable = checkWritable(icon); !writable)
        return writable.error();
    std::string out;
    bool inMainGroup = false;
    while (!shipped.empty()) {
        const size_t end = shipped.find('\n');
        const std::string_view line = shipped.substr(0, end);
        shipped = end == std::string_view::npos ? std::string_view() : shipped.substr(end + 1);
        if (line.starts_with('['))
            inMainGroup = line == "[Desktop Entry]";
        if (inMainGroup && line.starts_with("Exec="))
            out += "Exec=" + exec->toStdString();
        else if (inMainGroup && line.starts_with("Icon="))
            out += "Icon=" + escapedValue(icon).toStdString();
        else
            out += line;
        out += '\n';
    }
    return out;
}

Result<void> write(const QString& folder, const QString& fileName, const Entry& entry,
                   bool executable) {
    const Result<std::string> bytes = text(entry);
    if (!bytes)
        return bytes.error();
    return replaceFile(folder, fileName, *bytes, executable ? 0755 : 0644);
}

Result<void> remove(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return Error{ErrorCode::WriteFailed,
                     "cannot remove " + path.toStdString() + ": " + std::strerror(errno)};
    return {};
}

} // namespace DesktopEntry
