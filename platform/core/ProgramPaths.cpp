/*
 * Works out where the programs find their executable, settings and shipped files. programFolder
 * chooses between a portable copy beside the executable and a folder under the XDG config home,
 * and several other paths are built from it. It is recomputed on every call and may create that
 * folder. Only executablePath is cached, so later calls keep the path seen at the first one.
 */
#include "ProgramPaths.h"

#include "FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#ifndef QUILLBOX_SOURCE_RESOURCES
// An empty value is skipped by shippedFile's search.
#define QUILLBOX_SOURCE_RESOURCES ""
#endif
#ifndef QUILLBOX_SHARE_SUBDIR
#define QUILLBOX_SHARE_SUBDIR "share/quillbox"
#endif

namespace ProgramPaths {
namespace {

const QString SettingsName = QStringLiteral("Quillbox.ini");

QString configHome() {
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    // A relative or empty XDG value is ignored and the home-based default is used.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QFile::decodeName(xdg)))
        return QFile::decodeName(xdg);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString stateHome() {
    const QByteArray xdg = qgetenv("XDG_STATE_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QFile::decodeName(xdg)))
        return QFile::decodeName(xdg);
    return QDir::homePath() + QStringLiteral("/.local/state");
}

} // namespace

QString executablePath() {
    // canonicalFilePath is empty once the executable's file has been replaced, so the raw link
    // text is used instead.
    static const QString path = [] {
        const QString link = QStringLiteral("/proc/self/exe");
        const QString canonical = QFileInfo(link).canonicalFilePath();
        return canonical.isEmpty() ? executableOfLink(link) : canonical;
    }();
    return path;
}

QString executableOfLink(const QString& procExeLink) {
    const QString target = QFileInfo(procExeLink).symLinkTarget();
    const QString deletedMark = QStringLiteral(" (deleted)");
    // A file that is there under the name as read keeps it whole, mark and all.
    if (!target.endsWith(deletedMark) || QFileInfo::exists(target))
        return target;
    // Example: "/opt/q/prog (deleted)" gives "/opt/q/prog" unless a file with that whole name
    // exists.
    return target.chopped(deletedMark.size());
}

QString executableFolder() { return QFileInfo(executablePath()).absolutePath(); }

QString programFolderFor(const QString& exeFolder) {
    const QString portableIni = exeFolder + QLatin1Char('/') + SettingsName;
    // Portable only when both the settings file and its folder can be written by the user.
    if (QFileInfo(portableIni).isFile() && isWritableByUser(portableIni) && isWritableByUser(exeFolder))
        return exeFolder;
    const QString folder = configHome() + QStringLiteral("/quillbox");
    // The mode is set only for a newly made folder; an existing one keeps its own.
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    return folder;
}

QString programFolder() { return programFolderFor(executableFolder()); }

bool isPortable() { return programFolder() == executableFolder(); }

QString stateFolder() {
    return stateHome() + QStringLiteral("/quillbox");
}

// completeBaseName drops only the last suffix, so an executable "prog" gives "prog.ini".
QString editorSettingsPath() {
    return programFolder() + QLatin1Char('/') + QFileInfo(executablePath()).completeBaseName() +
           QStringLiteral(".ini");
}

QString sharedSettingsPath() { return programFolder() + QLatin1Char('/') + SettingsName; }

QString shippedFile(const QString& relativePath) {
    // The share root is taken relative to the executable: "/usr/bin" leads to "/usr/share/…". The
    // first root that holds the file wins.
    const QStringList roots{
        programFolder(),
        QDir::cleanPath(executableFolder() + QStringLiteral("/../") + QStringLiteral(QUILLBOX_SHARE_SUBDIR)),
        QStringLiteral(QUILLBOX_SOURCE_RESOURCES),
    };
    for (const QString& root : roots) {
        if (root.isEmpty())
            continue;
        const QString candidate = root + QLatin1Char('/') + relativePath;
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

QString userFolder() {
    if (isPortable())
        return programFolder();
    // The desktop's documents folder as it names it, but only one that is there: a fresh
    // account may have none, and no one chose to make it.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace ProgramPaths
