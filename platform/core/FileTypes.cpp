/*
 * Registers the editor's two document types in the user's shared-mime-info database. Each type's
 * pattern is first checked against the globs2 files; an unclaimed type gets its shipped package
 * and icon copied in, update-mime-database runs once, and the user's globs2 is read back to
 * confirm. Only a registered data type then gets the editor's entry and is made its default
 * through xdg-mime. The external tools are looked up on PATH and run with a time bound.
 */
#include "FileTypes.h"

#include "FileAccess.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "ShellLinks.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <chrono>
#include <utility>

namespace FileTypes {
namespace {

using namespace std::chrono_literals;

// A user database takes a tenth of a second; a busy machine gets some room.
constexpr auto ToolBound = 20s;

// "weight:type:glob[:flags]" lines; a glob compares without case unless flagged "cs".
bool globs2Claims(const QString& path, const QString& glob) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the third field is compared, as whole text, so "50:text/x-a:*.qxd" claims "*.qxd"
        // whatever its weight or type; lines of fewer than three fields are skipped.
        const QStringList fields = line.split(u':');
        if (fields.size() < 3)
            continue;
        // Flags are comma-separated in the fourth field, so "cs" counts among others, as in
        // "50:text/x-a:*.QXD:cs,x".
        const bool caseSensitive =
            fields.size() > 3 && fields[3].split(u',').contains(QStringLiteral("cs"));
        if (fields[2].compare(glob, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool globs2Has(const QString& path, const Type& type) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Looks for ":type:glob" anywhere in a line, so the weight before it and any flags after do
    // not matter; the bytes compare exactly, with case.
    const QByteArray wanted = QByteArray(":") + type.mimeType + ":" + type.glob;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.contains(wanted))
            return true;
    }
    return false;
}

QString iconName(const Type& type) {
    // An icon theme names a type's icon by the type with "/" turned into "-": "application/x-a"
    // becomes "application-x-a".
    return QString::fromLatin1(type.mimeType).replace(u'/', u'-');
}

Result<QByteArray> shipped(const QString& relativePath) {
    const QString path = ProgramPaths::shippedFile(relativePath);
    QFile file(path);
    // An empty path and a file that does not open both give NotFound.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return Error{ErrorCode::NotFound, "cannot read the shipped " + relativePath.toStdString()};
    return file.readAll();
}

Result<void> installShipped(const QString& relativePath, const QString& folder,
                            const QString& name) {
    const Result<QByteArray> bytes = shipped(relativePath);
    if (!bytes)
        return bytes.error();
    // Written with mode 0644, replacing whatever was there under that name.
    return replaceFile(folder, name, bytes->toStdString(), 0644);
}

QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

Result<void> runTool(const char* name, const QStringList& arguments) {
    const QString program = tool(name);
    if (program.isEmpty())
        return Error{ErrorCode::NotFound, std::string(name) + " is not installed"};
    // Errors from Process::run pass through unchanged; only a nonzero exit status is turned into
    // Unsupported here.
    const Result<int> code = Process::run(program, arguments, ToolBound);
    if (!code)
        return code.error();
    if (*code != 0)
        return Error{ErrorCode::Unsupported,
                     std::string(name) + " ended with " + std::to_string(*code)};
    return {};
}

} // namespace

bool isClaimed(const QString& glob) {
    // Every data root is read, the user's and the system's, and the first claim found ends the
    // search.
    for (const QString& root :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        if (globs2Claims(root + QStringLiteral("/mime/globs2"), glob))
            return true;
    return false;
}

QString userDatabase() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/mime");
}

Result<void> install(const Type& type) {
    // The icon is installed only once the package succeeded; a failing package stops here.
    if (Result<void> package = installShipped(QStringLiteral("mime/") + QLatin1String(type.package),
                                              userDatabase() + QStringLiteral("/packages"),
                                              QLatin1String(type.package));
        !package)
        return package;
    return installShipped(QStringLiteral("icons/") + QLatin1String(type.icon),
                          QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/icons/hicolor/scalable/mimetypes"),
                          iconName(type) + QStringLiteral(".svg"));
}

Result<void> updateDatabase() {
    return runTool("update-mime-database", {userDatabase()});
}

bool isInUserDatabase(const Type& type) {
    return globs2Has(userDatabase() + QStringLiteral("/globs2"), type);
}

Result<void> setDefault(const QString& desktopId, const Type& type) {
    return runTool("xdg-mime",
                   {QStringLiteral("default"), desktopId, QLatin1String(type.mimeType)});
}

Association associate(const QString& editorPath) {
    Association result;
    const std::pair<const Type*, Outcome*> types[] = {{&DataType, &result.data},
                                                      {&TemplateType, &result.templ}};
    // Claims are judged before anything is written.
    for (auto& [type, outcome] : types)
        outcome->kind =
            isClaimed(QLatin1String(type->glob)) ? Outcome::Claimed : Outcome::Registered;
    bool anyInstalled = false;
    for (auto& [type, outcome] : types) {
        if (outcome->kind != Outcome::Registered)
            continue;
        // A failed install marks only its own type, so the other can still be registered.
        if (Result<void> installed = install(*type); !installed)
            *outcome = Outcome{Outcome::Failed, installed.error().detail};
        else
            anyInstalled = true;
    }
    if (anyInstalled) {
        // One update covers both types; its failure fails every type still Registered, while a
        // success is checked per type against the user's globs2.
        const Result<void> updated = updateDatabase();
        for (auto& [type, outcome] : types) {
            if (outcome->kind != Outcome::Registered)
                continue;
            if (!updated)
                *outcome = Outcome{Outcome::Failed, updated.error().detail};
            else if (!isInUserDatabase(*type))
                *outcome = Outcome{Outcome::Failed, "the shared MIME database did not take " +
                                                        std::string(type->mimeType)};
        }
    }
    // A claimed or failed data type returns the outcomes as they stand, with no entry written and
    // no default set.
    if (result.data.kind != Outcome::Registered)
        return result;
    // Written every time: an entry found under our name may start another copy, one
    // moved or gone since.
    const QString id = QString::fromLatin1(ShellLinks::ApplicationId);
    // The entry is made before xdg-mime default, which refers to it by its id.
    if (Result<void> entry = ShellLinks::CreateShellLink(QStringLiteral("Quillbox"), editorPath,
                                                         ShellLinks::Folder::SendTo, false);
        !entry) {
        result.data = Outcome{Outcome::Failed, entry.error().detail};
        return result;
    }
    if (Result<void> chosen = setDefault(id, DataType); !chosen)
        result.data = Outcome{Outcome::Failed, chosen.error().detail};
    return result;
}

} // namespace FileTypes
