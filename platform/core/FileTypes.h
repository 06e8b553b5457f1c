#pragma once

#include "Result.h"

#include <QString>

#include <string>

// The two document types as shared-mime-info packages of the user's own database, with
// their icons, and the editor as the data type's default application.
namespace FileTypes {

struct Type {
    const char* mimeType;
    const char* glob;
    const char* package; // the shipped package, under mime/
    const char* icon;    // the shipped picture, under icons/
};

inline constexpr Type DataType{"application/x-quillbox-data", "*.qxd", "quillbox-data.xml",
                               "quillbox.svg"};
inline constexpr Type TemplateType{"application/x-quillbox-template", "*.qxt",
                                   "quillbox-template.xml", "quillbox-template.svg"};

// Whether some type already claims the pattern, whatever it is: read from the globs2
// files of $XDG_DATA_HOME and $XDG_DATA_DIRS, as a running program's database learns
// of a new type only seconds later.
bool isClaimed(const QString& glob);

// $XDG_DATA_HOME/mime.
QString userDatabase();
// The package into $XDG_DATA_HOME/mime/packages, its icon into the user's hicolor
// theme under the type's icon name.
Result<void> install(const Type& type);
// update-mime-database on the user's database.
Result<void> updateDatabase();
// Whether the user's globs2 holds the type's glob: the tool exits 0 also when a package
// does not parse, and then leaves the database as it was.
bool isInUserDatabase(const Type& type);
// xdg-mime default <desktopId> <type>.
Result<void> setDefault(const QString& desktopId, const Type& type);

// What became of one type.
struct Outcome {
    enum Kind { Claimed, Registered, Failed } kind = Failed;
    std::string detail; // why it failed
};
struct Association {
    Outcome data;
    Outcome templ;
};
// Each type on its own: a claimed pattern is left alone, else the type is installed and
// the database updated; the editor (by absolute path) becomes the data type's default,
// through the applications entry, written first when none is installed. Templates get
// no default: the editor opens no template.
Association associate(const QString& editorPath);

} // namespace FileTypes
