#pragma once

#include "DesktopEntry.h"
#include "Result.h"

#include <QString>

// The editor's links to itself and to the loader, as desktop entries in the folders
// that stand in for the desktop, the Startup folder and the "Send To" menu.
namespace ShellLinks {

enum class Folder {
    Desktop, // the user's desktop folder, with the executable bit
    Startup, // $XDG_CONFIG_HOME/autostart
    SendTo,  // $XDG_DATA_HOME/applications, under the installed entry's id
};

// The entry's id that the installed desktop entry carries too, so ours shadows it.
inline constexpr const char* ApplicationId = "quillbox.desktop";
inline constexpr const char* DataMimeType = "application/x-quillbox-data";

QString folderPath(Folder folder);
// Name + ".desktop"; in SendTo always the application's id.
QString linkPath(const QString& name, Folder folder);
// The theme's icon when it is installed, else the shipped picture by absolute path.
QString iconName();

// What every link CreateShellLink writes says: the target by absolute path, its folder
// as working folder, our icon and description; "-N" when minimizedNew.
DesktopEntry::Entry linkEntry(const QString& name, const QString& target, bool minimizedNew);

// A second call replaces the file without asking. In SendTo the link is the applications
// entry: the installed entry's keys, with the link's over them, so that it takes the
// installed entry's place whole and opens the documents handed to it.
Result<void> CreateShellLink(const QString& name, const QString& target, Folder folder,
                             bool minimizedNew);
// Removes only the loader's "Quillbox Startup.desktop"; a missing one is no error.
Result<void> DeleteStartupShortcut();

} // namespace ShellLinks
