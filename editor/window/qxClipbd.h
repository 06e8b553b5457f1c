#pragma once

#include <QByteArray>
#include <QString>

// Raw blocks of one named format on the system clipboard, nothing else beside them.
class TQXClipboard {
public:
    // Empty when the clipboard holds no block of the format.
    QByteArray GetFormatData(const QString& format) const;
    bool HasFormat(const QString& format) const;
    // Replaces everything on the clipboard by the one block.
    void SetFormatData(const QString& format, const QByteArray& block);
};
