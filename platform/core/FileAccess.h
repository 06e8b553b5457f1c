#pragma once

#include <QString>

// Whether this user may write the file or folder. For root, which the kernel lets
// write anything, a path without any write permission bit still counts as
// read-only, as a read-only attribute does on Windows.
bool isWritableByUser(const QString& path);
