#pragma once

#include "Result.h"

#include <QString>

#include <string>
#include <sys/types.h>

// Whether this user may write the file or folder. For root, which the kernel lets
// write anything, a path without any write permission bit still counts as
// read-only, as a read-only attribute does on Windows.
bool isWritableByUser(const QString& path);

// Makes a folder and its missing parents. Asks the permission bits of the nearest
// folder that exists first, since mkpath succeeds for root below a read-only folder.
Result<void> makeFolders(const QString& folder);
// Writes folder/name whole with the given mode: a temporary file beside it, renamed
// over it. The folder is made when missing.
Result<void> replaceFile(const QString& folder, const QString& name, const std::string& bytes,
                         mode_t mode);
