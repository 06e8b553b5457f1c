/*
 * An existing path, or a link whose target is gone, comes back absolute and cleaned; any other
 * path loses one trailing "/".
 */
#include "LongPath.h"

#include <QDir>
#include <QFileInfo>

QString ExpandLongPath(const QString& path) {
    const QFileInfo entry(path);
    if (!path.isEmpty() && (entry.exists() || entry.isSymLink()))
        return QDir::cleanPath(entry.absoluteFilePath());
    if (path.endsWith(u'/'))
        return path.chopped(1);
    return path;
}
