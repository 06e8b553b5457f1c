#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// The one conversion between CP932 (Windows Shift-JIS) bytes and QString.
// Decoding never fails: a byte that does not decode becomes a code point of
// RawByteBase..RawByteBase+0xFF, which encodes back to the same byte, so text
// that is shown and not edited keeps its bytes.
class Cp932Codec {
public:
    // Outside CP932's own user-defined area (U+E000-U+E757).
    static constexpr char16_t RawByteBase = 0xEE00;

    static bool isLeadByte(unsigned char byte) {
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    }
    static bool isTrailByte(unsigned char byte) {
        return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
    }
    static bool isRawByte(char16_t unit) {
        return unit >= RawByteBase && unit <= RawByteBase + 0xFF;
    }
    // Whether decode() reads these two bytes as one character.
    static bool isPair(unsigned char lead, unsigned char trail);

    static QString decode(std::string_view bytes);
    // A character CP932 cannot hold becomes "?" (a surrogate pair, one "?").
    static std::string encode(QStringView text);
    // UTF-8 source literal to CP932 bytes.
    static std::string fromUtf8(std::string_view utf8);
    static std::string toUtf8(std::string_view bytes);

    // What the keyboard or clipboard may put into a text: each character as
    // CP932 gives it back, "?" for one it cannot hold (and for raw-byte code points).
    static QString filterInput(QStringView text);
    // Whether the text comes back whole from encode() and decode().
    static bool holds(QStringView text) { return decode(encode(text)) == text; }

    // Bytes that encode() writes for one UTF-16 unit (a surrogate half counts as the
    // "?" of its pair on the high half and 0 on the low half).
    static int byteCountOf(QStringView text, qsizetype index);
};
