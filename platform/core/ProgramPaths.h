#pragma once

#include <QString>

// Where the programs keep and find their files.
namespace ProgramPaths {

// The running executable, by absolute path. Worked out on the first call, which main()
// makes at once: the file may be replaced later while the program runs.
QString executablePath();
// The program a /proc/<pid>/exe link names. Once its file is replaced while it runs,
// the link reads "<path> (deleted)"; the path is what still names the program. Empty
// when the link cannot be read.
QString executableOfLink(const QString& procExeLink);
QString executableFolder();

// The executable's folder when it holds a writable "Quillbox.ini" (a portable copy),
// else $XDG_CONFIG_HOME/quillbox, created with mode 0700.
QString programFolder();
QString programFolderFor(const QString& executableFolder);
bool isPortable();

// Where the programs keep what only they need again after a crash:
// $XDG_STATE_HOME/quillbox, else ~/.local/state/quillbox. Not created here.
QString stateFolder();

// The editor's settings file: its program name with ".ini", in the program folder.
QString editorSettingsPath();
// The loader's: "Quillbox.ini" in the program folder.
QString sharedSettingsPath();

// A read-only file shipped with the program: the program folder first, then the
// install's share/quillbox, then the source tree's resources/. Empty when none has it.
QString shippedFile(const QString& relativePath);

// The default for the user's document folders: the documents folder, or the program
// folder in a portable copy.
QString userFolder();

} // namespace ProgramPaths
