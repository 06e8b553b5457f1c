#pragma once

#include <QString>

// An absolute path with every existing part in its full form. Linux has no short
// names and the expansion follows no links, so an existing path comes back lexically
// absolute; a missing one comes back as given, less one trailing "/".
QString ExpandLongPath(const QString& path);
