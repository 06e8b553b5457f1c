/*
 * Produces the UTF-8 text of a desktop entry that starts a program, and writes or removes such a
 * file. text gets the keys from keysOf, which builds Exec through execValue and quotedArgument and
 * checks that the other values can be written. With keptFrom set, over splices those keys into
 * that text; otherwise a fresh [Desktop Entry] group is written. write hands the bytes to
 * replaceFile with a mode chosen by executable.
 */
#include "DesktopEntry.h"

#include "FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace DesktopEntry {
namespace {

bool isReserved(QChar c) {
    // Any of these characters in an Exec argument makes quotedArgument wrap the argument in double
    // quotes.
    static const QString Reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return Reserved.contains(c);
}

// A control character that no escape of a string value can write.
bool isUnwritable(QChar c) {
    const char16_t u = c.unicode();
    // Tab, newline and carriage return pass because escapedValue writes them as \t, \n and \r.
    // Other C0 controls, DEL and U+FFFD are refused.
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

struct Key {
    const char* name;
    QString value; // as written

    // The parentheses are needed: name + '=' alone would be pointer arithmetic on the C string. A
    // result is, for example, "Terminal=false".
    std::string line() const { return name + ('=' + value.toStdString()); }
};

// An entry's keys in the order of a file of its own.
Result<std::vector<Key>> keysOf(const Entry& entry) {
    // Exec is checked first, so a bad command is reported before a bad name, folder, icon or
    // comment.
    const Result<QString> exec = execValue(entry.command, entry.fileArgument);
    if (!exec)
        return exec.error();
    for (const QString* value : {&entry.name, &entry.workingFolder, &entry.icon, &entry.comment})
        if (Result<void> writable = checkWritable(*value); !writable)
            return writable.error();
    std::vector<Key> keys{{"Type", QStringLiteral("Application")},
                          {"Name", escapedValue(entry.name)}};
    // Exec is stored as execValue returns it, already escaped, while the other strings are escaped
    // here. Empty Comment, Path, Icon and MimeType are left out.
    if (!entry.comment.isEmpty())
        keys.push_back({"Comment", escapedValue(entry.comment)});
    keys.push_back({"Exec", *exec});
    if (!entry.workingFolder.isEmpty())
        keys.push_back({"Path", escapedValue(entry.workingFolder)});
    if (!entry.icon.isEmpty())
        keys.push_back({"Icon", escapedValue(entry.icon)});
    keys.push_back({"Terminal", QStringLiteral("false")});
    if (!entry.mimeTypes.isEmpty())
        keys.push_back({"MimeType", entry.mimeTypes.join(u';') + u';'});
    return keys;
}

// "Name[ja]" is a key of its own: a look-alike of one we write is left alone.
std::string_view keyOf(std::string_view line) {
    // A line with no '=' has no key and is never replaced. Blanks before '=' are ignored, so "Name
    // =x" matches Name, but "Name[ja]" does not.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {};
    std::string_view key = line.substr(0, equals);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
        key.remove_suffix(1);
    return key;
}

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The keys in base's [Desktop Entry] group, each in its line's place; those the group
// lacks go after its last line. Every other line and group stays as it stands.
std::string over(std::string_view base, const std::vector<Key>& keys) {
    std::vector<std::string> lines;
    std::vector<bool> placed(keys.size(), false);
    bool inMainGroup = false;
    std::optional<size_t> groupEnd;
    // The text is cut at each '\n'. A last line without one is still taken, and every line is
    // written back ending in '\n'.
    while (!base.empty()) {
        const size_t end = base.find('\n');
        const std::string_view line = base.substr(0, end);
        base = end == std::string_view::npos ? std::string_view() : base.substr(end + 1);
        if (line.starts_with('[')) {
            // Only an exact "[Desktop Entry]" header opens the group whose keys are replaced.
            inMainGroup = line == "[Desktop Entry]";
            lines.emplace_back(line);
            if (inMainGroup)
                groupEnd = lines.size();
            continue;
        }
        const std::string_view name = keyOf(line);
        const auto key = inMainGroup ? std::find_if(keys.begin(), keys.end(),
                                                    [name](const Key& k) { return name == k.name; })
                                     : keys.end();
        if (key != keys.end()) {
            // Every line of a matching key is replaced, so a key repeated in the group stays
            // repeated, with the new value each time.
            lines.push_back(key->line());
            placed[size_t(key - keys.begin())] = true;
        } else {
            lines.emplace_back(line);
        }
        // Blank lines do not move groupEnd, so missing keys go before the blank line that
        // separates groups, not after it.
        if (inMainGroup && !isBlank(line))
            groupEnd = lines.size();
    }
    std::vector<std::string> missing;
    for (size_t i = 0; i < keys.size(); ++i)
        if (!placed[i])
            missing.push_back(keys[i].line());
    // When base has no [Desktop Entry] group, a new group holding all the keys is put at the very
    // top.
    if (!groupEnd) {
        missing.insert(missing.begin(), "[Desktop Entry]");
        groupEnd = 0;
    }
    lines.insert(lines.begin() + std::ptrdiff_t(*groupEnd), missing.begin(), missing.end());
    std::string out;
    for (const std::string& line : lines)
        out += line + '\n';
    return out;
}

} // namespace

QString quotedArgument(const QString& argument) {
    QString out;
    const bool quoted =
        argument.isEmpty() || std::any_of(argument.begin(), argument.end(), isReserved);
    if (quoted)
        out += u'"';
    for (const QChar c : argument) {
        // Only a quoted argument can hold ", `, $ or a backslash, since all four are reserved
        // characters.
        if (quoted && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            out += u'\\';
        out += c;
        // '%' is doubled whether or not the argument is quoted, so 50% becomes 50%%.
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
        // Every argument, the program included, is checked for unwritable characters before it is
        // quoted.
        if (Result<void> writable = checkWritable(argument); !writable)
            return writable.error();
        parts << quotedArgument(argument);
    }
    // The path's bytes in the local file name encoding must read back as the same name and also
    // match its UTF-8 form, since the file is written as UTF-8.
    if (QFile::decodeName(QFile::encodeName(program)) != program ||
        QString::fromUtf8(QFile::encodeName(program)) != program)
        return invalid(QStringLiteral("the program path is not UTF-8"), program);
    // %f goes unquoted after all the fixed arguments.
    if (fileArgument)
        parts << QStringLiteral("%f");
    // The string escapes come last, over the whole joined line. So the backslash in the quoted
    // a\"b becomes a\\\"b in the file.
    return escapedValue(parts.join(u' '));
}

Result<std::string> text(const Entry& entry) {
    const Result<std::vector<Key>> keys = keysOf(entry);
    if (!keys)
        return keys.error();
    // With keptFrom set, that text's other groups and keys survive; otherwise only the keys are
    // written.
    if (!entry.keptFrom.empty())
        return over(entry.keptFrom, *keys);
    std::string out = "[Desktop Entry]\n";
    for (const Key& key : *keys)
        out += key.line() + '\n';
    return out;
}

Result<void> write(const QString& folder, const QString& fileName, const Entry& entry,
                   bool executable) {
    const Result<std::string> bytes = text(entry);
    if (!bytes)
        return bytes.error();
    // The mode is 0755 when executable is set and 0644 otherwise.
    return replaceFile(folder, fileName, *bytes, executable ? 0755 : 0644);
}

Result<void> remove(const QString& path) {
    // ENOENT counts as success, so removing twice does no harm. Any other failure carries the
    // strerror text.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return Error{ErrorCode::WriteFailed,
                     "cannot remove " + path.toStdString() + ": " + std::strerror(errno)};
    return {};
}

} // namespace DesktopEntry
