#include "ImportedText.h"

#include "Cp932Codec.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>

ImportedText ImportedText::fromFile(std::string bytes) {
    ImportedText imported;
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        imported.bytes = std::move(bytes);
        return imported;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (utf8.hasError()) {
        imported.bytes = std::move(bytes);
        return imported;
    }
    // The input filter's rule: what CP932 cannot hold, a raw-byte code point too, is "?".
    // A byte-order mark is no character of the text.
    const QString held = Cp932Codec::filterInput(QStringView(decoded).mid(decoded.startsWith(QChar(0xFEFF)) ? 1 : 0));
    imported.bytes = Cp932Codec::encode(held);
    imported.converted = true;
    imported.unheldCount = static_cast<size_t>(std::max<qsizetype>(0, held.count(QLatin1Char('?')) - decoded.count(QLatin1Char('?'))));
    return imported;
}
