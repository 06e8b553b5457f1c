/*
 * Answers icon and type-name queries for file lists from the file's name and stat data alone.
 * mimeTypeOf matches by extension only, and both icon and type build on it.
 */
#include "FileNameIconProvider.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMimeType>
#include <QStyle>

QMimeType FileNameIconProvider::mimeTypeOf(const QFileInfo& info) const {
    // MatchExtension keeps the database from opening the file to look at its contents.
    return m_mimeTypes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

QIcon FileNameIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir()) {
        if (info.isSymLink())
            return QApplication::style()->standardIcon(QStyle::SP_DirLinkIcon);
        // Only the exact home path gets the home icon; its subfolders fall through to the plain
        // folder icon.
        if (info.absoluteFilePath() == QDir::homePath())
            return QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon);
        return icon(Folder);
    }
    if (info.isSymLink())
        return QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon);
    // The icon theme's picture of the type where it has one, else the style's plain file.
    const QMimeType mime = mimeTypeOf(info);
    for (const QString& name : {mime.iconName(), mime.genericIconName()}) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return icon(File);
}

QString FileNameIconProvider::type(const QFileInfo& info) const {
    if (info.isRoot() || info.isDir())
        return QFileIconProvider::type(info);
    const QMimeType mime = mimeTypeOf(info);
    // Falls back to the MIME name when the database gives the type no description.
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}
