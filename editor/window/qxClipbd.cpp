/*
 * Reads and writes one named MIME format on the application clipboard. A clipboard with no data
 * counts as lacking the format. A write replaces the clipboard's whole content with the one block.
 */
#include "qxClipbd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QByteArray TQXClipboard::GetFormatData(const QString& format) const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(format) ? data->data(format) : QByteArray();
}

bool TQXClipboard::HasFormat(const QString& format) const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(format);
}

void TQXClipboard::SetFormatData(const QString& format, const QByteArray& block) {
    auto* data = new QMimeData;
    data->setData(format, block);
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
}
