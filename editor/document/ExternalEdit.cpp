/*
 * Prepares a memo for another program's editor: the caret's line, the editor's argument list with
 * that line put in, a work file name made from the document and the node, and a new work file
 * holding the memo's bytes. The functions share no state and each works from its arguments alone.
 */
#include "ExternalEdit.h"

#include "PosixFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ExternalEdit {

int caretLineNumber(std::string_view text, int selStart) {
    int line = 1;
    const size_t end = selStart < 0 ? 0 : std::min(text.size(), static_cast<size_t>(selStart));
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++line;
    return line;
}

QStringList editorArguments(const QString& option, int line, const QString& workFile) {
    QString withLine = option;
    withLine.replace(QLatin1String("%LN%"), QString::number(line));
    QStringList arguments = QProcess::splitCommand(withLine);
    // The file goes last as one argument, so blanks in its path are never split.
    arguments.push_back(workFile);
    return arguments;
}

QString workFileName(const QString& documentPath, int nodeIndex) {
    const QString base = documentPath.isEmpty() ? QStringLiteral("Untitled")
                                                : QFileInfo(documentPath).completeBaseName();
    QString name = base + u'_' + QString::number(nodeIndex);
    // The last dot may lie inside the base: "a.b" and 5 make "a.b_5", which is cut to "a", so the
    // index goes too.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name + QStringLiteral(".qxw");
}

Result<QString> createWorkFile(const QString& folder, const QString& name,
                               const std::string& bytes) {
    if (!QDir().mkpath(folder))
        return Error{ErrorCode::CannotCreate, "cannot make the folder " + folder.toStdString()};
    const QString stem = QFileInfo(name).completeBaseName();
    const QString suffix = QFileInfo(name).suffix();
    // Attempt 1 uses the name as given and later ones add "-2" up to "-999". O_EXCL makes taking a
    // name and creating the file one step, and 0600 leaves the file to the user alone.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString candidate = folder + u'/' + stem +
                                  (attempt > 1 ? QStringLiteral("-%1").arg(attempt) : QString()) +
                                  (suffix.isEmpty() ? QString() : u'.' + suffix);
        const QByteArray native = QFile::encodeName(candidate);
        PosixFile::Descriptor file(
            ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (file.get() < 0) {
            if (errno == EEXIST)
                continue;
            return Error{ErrorCode::CannotCreate,
                         "cannot create " + candidate.toStdString() + ": " + std::strerror(errno)};
        }
        if (!PosixFile::writeAll(file.get(), bytes)) {
            // The reason is taken before unlink, which may set errno anew.
            const std::string reason = std::strerror(errno);
            ::unlink(native.constData());
            return Error{ErrorCode::WriteFailed,
                         "cannot write " + candidate.toStdString() + ": " + reason};
        }
        return candidate;
    }
    return Error{ErrorCode::CannotCreate,
                 "no free name for " + name.toStdString() + " in " + folder.toStdString()};
}

} // namespace ExternalEdit
