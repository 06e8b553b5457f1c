/*
 * Makes folders and writes whole files for the user, judging write access by permission bits when
 * running as root, so a read-only folder refuses even root. replaceFile runs makeFolders, checks
 * the folder again, then fills a ReplacementFile and commits it.
 */
#include "FileAccess.h"

#include "PosixFile.h"
#include "ReplacementFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool isWritableByUser(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::geteuid() != 0)
        return ::access(native.constData(), W_OK) == 0;
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

Result<void> makeFolders(const QString& folder) {
    QString existing = QDir::cleanPath(folder);
    // Walks up to the nearest path that exists, stopping at "/"; for "/a/b/c" with only "/a"
    // present, existing ends as "/a".
    while (!QFileInfo::exists(existing) && existing != QStringLiteral("/"))
        existing = QFileInfo(existing).absolutePath();
    if (!QFileInfo(existing).isDir() || !isWritableByUser(existing)) {
        // A folder that already exists counts as made even when its nearest existing ancestor
        // cannot be written.
        if (QFileInfo(folder).isDir())
            return {};
        return Error{ErrorCode::CannotCreate, "cannot write in " + existing.toStdString()};
    }
    if (!QDir().mkpath(folder))
        return Error{ErrorCode::CannotCreate, "cannot make the folder " + folder.toStdString()};
    return {};
}

Result<void> replaceFile(const QString& folder, const QString& name, const std::string& bytes,
                         mode_t mode) {
    if (Result<void> made = makeFolders(folder); !made)
        return made;
    const QString path = folder + QLatin1Char('/') + name;
    const auto failed = [&path](const char* what) {
        return Error{ErrorCode::WriteFailed,
                     std::string(what) + " " + path.toStdString() + ": " + std::strerror(errno)};
    };
    if (!isWritableByUser(folder))
        return Error{ErrorCode::CannotCreate, "cannot write in " + folder.toStdString()};
    ReplacementFile temp;
    if (!temp.create(QFile::encodeName(folder).toStdString(),
                     QFile::encodeName(name).toStdString()))
        return failed("cannot create a file for");
    // The mode is set and the bytes flushed to disk before commit; the first failing step stops
    // the chain, and the errno it left goes into the message.
    if (::fchmod(temp.fd(), mode) != 0 || !PosixFile::writeAll(temp.fd(), bytes) ||
        !PosixFile::fsyncRetrying(temp.fd()) || !temp.commit())
        return failed("cannot write");
    return {};
}
