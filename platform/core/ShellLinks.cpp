/*
 * Writes and removes desktop entries that link to a target program from the desktop, autostart or
 * applications folder. linkPath picks the file, linkEntry fills the fields every link shares, and
 * CreateShellLink adds the SendTo keys before handing the entry to DesktopEntry::write. Only a
 * Desktop link is written with the executable flag.
 */
#include "ShellLinks.h"

#include "ProgramPaths.h"
#include "ShippedDesktopEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ShellLinks {

QString folderPath(Folder folder) {
    switch (folder) {
    case Folder::Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case Folder::Startup:
        // Startup is the autostart subfolder of the user's config location; a value outside the
        // three cases gives an empty folder.
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/autostart");
    case Folder::SendTo:
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    }
    return {};
}

QString linkPath(const QString& name, Folder folder) {
    // In SendTo the name is ignored, so every SendTo link lands on the one file under
    // ApplicationId and replaces the previous one.
    const QString file = folder == Folder::SendTo ? QString::fromLatin1(ApplicationId)
                                                  : name + QStringLiteral(".desktop");
    return folderPath(folder) + u'/' + file;
}

QString iconName() {
    // When the scalable icon is found in any data folder, the bare theme name is returned for the
    // desktop to resolve; otherwise the shipped file's path is used.
    if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                QStringLiteral("icons/hicolor/scalable/apps/quillbox.svg"))
             .isEmpty())
        return QStringLiteral("quillbox");
    return ProgramPaths::shippedFile(QStringLiteral("icons/quillbox.svg"));
}

DesktopEntry::Entry linkEntry(const QString& name, const QString& target, bool minimizedNew) {
    DesktopEntry::Entry entry;
    entry.name = name;
    entry.command << target;
    // There is no minimised start: -N alone is what remains of show command 6.
    if (minimizedNew)
        entry.command << QStringLiteral("-N");
    // The folder holding the target; a relative target is resolved against the current folder.
    entry.workingFolder = QFileInfo(target).absolutePath();
    entry.icon = iconName();
    entry.comment = QStringLiteral("Outline Text Editor - Quillbox");
    return entry;
}

Result<void> CreateShellLink(const QString& name, const QString& target, Folder folder,
                             bool minimizedNew) {
    const QFileInfo link(linkPath(name, folder));
    DesktopEntry::Entry entry = linkEntry(name, target, minimizedNew);
    if (folder == Folder::SendTo) {
        // Under the installed entry's id it hides that entry, so it keeps all of its keys;
        // a file manager hands it the document sent to it.
        entry.fileArgument = true;
        entry.keptFrom = ShippedDesktopEntry;
    }
    // The last argument is true only for Desktop, the one folder whose links get the executable
    // bit.
    return DesktopEntry::write(link.absolutePath(), link.fileName(), entry,
                               folder == Folder::Desktop);
}

Result<void> DeleteStartupShortcut() {
    return DesktopEntry::remove(linkPath(QStringLiteral("Quillbox Startup"), Folder::Startup));
}

} // namespace ShellLinks
