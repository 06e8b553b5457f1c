#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

// Icons and type names for the file dialogs' lists from a file's name and its stat alone.
// Qt's own provider reads a file's first bytes to name its type, on the window's thread,
// and a file whose read waits (/proc/kmsg) held the dialog and the window for good.
class FileNameIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeType mimeTypeOf(const QFileInfo& info) const;

    QMimeDatabase m_mimeTypes;
};
