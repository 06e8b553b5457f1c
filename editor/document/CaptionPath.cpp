/*
 * Fits a path into a caption width by trying ever shorter forms and measuring each one with the
 * caller's widthOf.
 */
#include "CaptionPath.h"

#include <QStringList>

QString shortenPath(const QString& path, int maxWidth, const std::function<int(const QString&)>& widthOf) {
    if (widthOf(path) <= maxWidth)
        return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // A path with no slash has no folder to drop and comes back whole, even when too wide.
    if (slash < 0)
        return path;
    const QString fileName = path.mid(slash + 1);
    const bool rooted = path.startsWith(QLatin1Char('/'));
    // SkipEmptyParts keeps the leading slash and any doubled slash from making empty folders; the
    // root is put back through rooted.
    QStringList folders = path.left(slash).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString dots = QStringLiteral("...");
    // A finite list of ever fewer folders, so the search always ends.
    while (!folders.isEmpty()) {
        folders.removeFirst();
        QString candidate = (rooted ? QStringLiteral("/") : QString()) + dots + QLatin1Char('/');
        for (const QString& folder : folders)
            candidate += folder + QLatin1Char('/');
        candidate += fileName;
        if (widthOf(candidate) <= maxWidth)
            return candidate;
    }
    const QString rootless = dots + QLatin1Char('/') + fileName;
    if (widthOf(rootless) <= maxWidth)
        return rootless;
    // The bare name is the last resort and is returned even when it is still too wide.
    return fileName;
}
