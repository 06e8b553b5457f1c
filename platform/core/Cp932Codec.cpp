/*
 * Converts between CP932 bytes and QString through lookup tables built once from iconv: one for
 * single bytes, one indexed by lead << 8 | trail for two-byte pairs, and a reverse table from each
 * BMP code unit to its one- or two-byte code. decode walks the bytes and reads a pair whenever the
 * lead byte has a mapped trail. It turns any byte that maps to nothing into a raw-byte code point,
 * which encode writes back as the same byte. encode, filterInput and byteCountOf all look up
 * single UTF-16 units, and each surrogate pair becomes one "?".
 */
#include "Cp932Codec.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Built once from glibc's "CP932" table, which is the Windows one.
struct Tables {
    std::array<char16_t, 256> single{};     // 0: not a single-byte character
    std::vector<char16_t> pair;              // lead << 8 | trail, 0: not a character
    std::vector<uint16_t> unicodeToBytes;    // 0: CP932 cannot hold it (U+0000 is special)

    // Both vectors hold 0x10000 entries, so any 16-bit index is in range, whether a packed pair
    // such as 0x82A0 or a BMP unit.
    Tables() : pair(0x10000, 0), unicodeToBytes(0x10000, 0) {
        iconv_t toUnicode = iconv_open("UTF-16LE", "CP932");
        iconv_t fromUnicode = iconv_open("CP932", "UTF-16LE");
        if (toUnicode == reinterpret_cast<iconv_t>(-1) || fromUnicode == reinterpret_cast<iconv_t>(-1))
            return; // every byte then stays a raw byte: lossless, if unreadable
        // Starts at 1: single[0] stays 0, and decode handles byte 0 itself.
        for (int b = 1; b < 0x100; ++b) {
            const unsigned char in[1] = {static_cast<unsigned char>(b)};
            single[b] = decodeOne(toUnicode, in, 1);
        }
        // Only lead bytes with trails 0x40..0xFC are filled; every other pair slot stays 0, which
        // decode treats as not a character.
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!Cp932Codec::isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const unsigned char in[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
                pair[lead << 8 | trail] = decodeOne(toUnicode, in, 2);
            }
        }
        // Lone surrogate halves are no valid UTF-16LE input, so they are skipped and stay 0.
        // U+0000 is skipped too: bytesOf reports NUL through its isNul flag instead.
        for (uint32_t u = 1; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            unicodeToBytes[u] = encodeOne(fromUnicode, static_cast<char16_t>(u));
        }
        iconv_close(toUnicode);
        iconv_close(fromUnicode);
    }

    static char16_t decodeOne(iconv_t cd, const unsigned char* in, size_t byteCount) {
        // Resets the converter's state so nothing carries over from the previous character.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(in));
        size_t inLeft = byteCount;
        char out[8];
        char* outPtr = out;
        size_t outLeft = sizeof out;
        // Anything but exactly one UTF-16 unit of output counts as no character, including a
        // result that needs a surrogate pair.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
            sizeof out - outLeft != 2)
            return 0;
        char16_t unit;
        std::memcpy(&unit, out, 2);
        return unit;
    }

    static uint16_t encodeOne(iconv_t cd, char16_t unit) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[2];
        std::memcpy(in, &unit, 2);
        char* inPtr = in;
        size_t inLeft = 2;
        unsigned char out[8];
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return 0;
        const size_t written = sizeof out - outLeft;
        // Packs lead before trail, so output 0x82 0xA0 gives 0x82A0. A one-byte result stays below
        // 0x100, which is how callers tell the length.
        if (written == 1)
            return out[0];
        if (written == 2)
            return static_cast<uint16_t>(out[0] << 8 | out[1]);
        return 0;
    }
};

const Tables& tables() {
    // Function-local static: the tables are built on the first call, and C++ makes that
    // initialisation thread-safe.
    static const Tables instance;
    return instance;
}

// The bytes of one code unit that is not part of a surrogate pair; 0 when CP932 cannot hold it.
uint16_t bytesOf(const Tables& t, char16_t unit, bool& isNul) {
    // isNul separates a real byte 0 from 0 meaning "cannot hold". Both U+0000 and RawByteBase
    // itself yield byte 0.
    isNul = unit == 0;
    if (Cp932Codec::isRawByte(unit)) {
        isNul = unit == Cp932Codec::RawByteBase;
        // Example: U+EE85 gives back byte 0x85.
        return unit - Cp932Codec::RawByteBase;
    }
    return t.unicodeToBytes[unit];
}

char16_t decodeBytes(const Tables& t, uint16_t bytes) {
    // Codes below 0x100 are single bytes; larger ones are packed pairs.
    return bytes < 0x100 ? t.single[bytes] : t.pair[bytes];
}

} // namespace

bool Cp932Codec::isPair(unsigned char lead, unsigned char trail) {
    return isLeadByte(lead) && tables().pair[lead << 8 | trail] != 0;
}

QString Cp932Codec::decode(std::string_view bytes) {
    const Tables& t = tables();
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    const size_t size = bytes.size();
    for (size_t i = 0; i < size;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A lead byte that is the last byte falls through to the single-byte path.
        if (isLeadByte(b) && i + 1 < size) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            if (const char16_t unit = t.pair[b << 8 | trail]) {
                text.append(QChar(unit));
                i += 2;
                continue;
            }
            // The lead byte of an unassigned pair is kept as its raw code point.
            text.append(QChar(char16_t(RawByteBase + b)));
            if (isTrailByte(trail)) {
                // An unassigned pair stays one two-byte character, as the byte walk sees it.
                text.append(QChar(char16_t(RawByteBase + trail)));
                i += 2;
            } else {
                ++i; // keep a following CR, LF or ASCII byte as itself
            }
            continue;
        }
        // single[0] is 0, meaning "not a character", so NUL is kept explicitly here.
        const char16_t unit = b == 0 ? u'\0' : t.single[b];
        // Example: if byte 0x80 maps to nothing, it becomes U+EE80.
        text.append(QChar(unit != 0 || b == 0 ? unit : char16_t(RawByteBase + b)));
        ++i;
    }
    return text;
}

std::string Cp932Codec::encode(QStringView text) {
    const Tables& t = tables();
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()) * 2);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        // Both halves of the pair are consumed for a single "?".
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes.push_back('?');
            ++i;
            continue;
        }
        bool isNul = false;
        const uint16_t code = QChar::isSurrogate(unit) ? 0 : bytesOf(t, unit, isNul);
        // Code 0 without isNul is a character CP932 cannot hold.
        if (code == 0 && !isNul)
            bytes.push_back('?');
        else if (code < 0x100)
            bytes.push_back(static_cast<char>(code));
        else {
            // Lead byte first, then trail.
            bytes.push_back(static_cast<char>(code >> 8));
            bytes.push_back(static_cast<char>(code & 0xFF));
        }
    }
    return bytes;
}

std::string Cp932Codec::fromUtf8(std::string_view utf8) {
    return encode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string Cp932Codec::toUtf8(std::string_view bytes) {
    return decode(bytes).toStdString();
}

QString Cp932Codec::filterInput(QStringView text) {
    const Tables& t = tables();
    QString filtered;
    filtered.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            filtered.append(u'?');
            ++i;
            continue;
        }
        // NUL is kept as itself, since table value 0 would otherwise turn it into "?".
        if (unit == 0) {
            filtered.append(QChar(u'\0'));
            continue;
        }
        // Raw-byte code points give 0 here and so become "?". Every other unit is encoded and
        // decoded again, so the text gets the character decode would later show, which can differ
        // from the one typed.
        const uint16_t code = (QChar::isSurrogate(unit) || isRawByte(unit)) ? 0 : t.unicodeToBytes[unit];
        const char16_t back = code == 0 ? 0 : decodeBytes(t, code);
        filtered.append(QChar(back != 0 ? back : u'?'));
    }
    return filtered;
}

int Cp932Codec::byteCountOf(QStringView text, qsizetype index) {
    const char16_t unit = text[index].unicode();
    // The low half of a pair adds nothing; its high half stands for the pair's "?" and counts 1 at
    // the next check, as does a lone half.
    if (QChar::isLowSurrogate(unit) && index > 0 && QChar::isHighSurrogate(text[index - 1].unicode()))
        return 0;
    if (QChar::isSurrogate(unit))
        return 1;
    bool isNul = false;
    // A code of 0, either NUL or a "?" for an unholdable character, counts 1 byte, as do codes
    // below 0x100.
    const uint16_t code = bytesOf(tables(), unit, isNul);
    return code >= 0x100 ? 2 : 1;
}
