/*
 * Checks Cp932Codec's round-trip rules. decode turns bytes into text, encode turns text back,
 * byteCountOf gives each character's encoded length, and filterInput maps typed text to what
 * encode can keep. Bytes that no table holds decode to code points at RawByteBase plus the byte,
 * so such input still comes back unchanged. A character that has several byte forms may come back
 * in another form, and the tests check which one. Two tests walk every one-byte and every two-byte
 * input.
 */
#include "Cp932Codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes ints so byte values above 127 can be written plainly; each one is narrowed to char.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Sums byteCountOf over every index. The tests expect the total to equal the encoded length: 1 for
// a single byte and 2 for a pair, even when the pair decodes to two raw code points.
int byteCountOfAll(const QString& text) {
    int total = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        total += Cp932Codec::byteCountOf(text, i);
    return total;
}

TEST(Cp932Codec, EverySingleByteDecodesAndEncodesBack) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string in = bytes({b});
        const QString text = Cp932Codec::decode(in);
        // Every byte, assigned or not, must decode to exactly one character, either a real one or
        // a raw-byte code point.
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(Cp932Codec::encode(text), in);
        EXPECT_EQ(byteCountOfAll(text), 1);
    }
}

// Two sequences that decode to one character can only come back in one form:
// the one Windows writes.
TEST(Cp932Codec, EveryTwoByteSequenceComesBackOrAsItsWindowsForm) {
    int duplicates = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string in = bytes({a, b});
            const QString text = Cp932Codec::decode(in);
            const std::string out = Cp932Codec::encode(text);
            // A pair always encodes back to two bytes, whether it decoded to one character or to
            // two.
            ASSERT_EQ(out.size(), 2u) << std::hex << a << " " << b;
            ASSERT_EQ(byteCountOfAll(text), 2);
            // Identical round trips are skipped; only changed forms are counted and checked
            // further.
            if (out == in)
                continue;
            ++duplicates;
            // Only a real character may change form, never a raw byte.
            ASSERT_EQ(text.size(), 1) << std::hex << a << " " << b;
            ASSERT_FALSE(Cp932Codec::isRawByte(text[0].unicode()));
            // Decoding the changed form must give the same text, so the change of form loses no
            // character.
            ASSERT_EQ(Cp932Codec::decode(out), text);
        }
    }
    EXPECT_GT(duplicates, 300); // rows ED/EE and the NEC row 87 duplicates
    EXPECT_LT(duplicates, 500);
}

TEST(Cp932Codec, DuplicateFormsEncodeAsWindowsWritesThem) {
    struct Case {
        const char* name;
        std::string in, out;
    };
    const Case cases[] = {
        {"NEC-selected IBM row to IBM row", bytes({0xED, 0x40}), bytes({0xFA, 0x5C})},
        {"IBM roman numeral to NEC row 87", bytes({0xFA, 0x4A}), bytes({0x87, 0x54})},
        {"IBM not sign to JIS row", bytes({0xEE, 0xF9}), bytes({0x81, 0xCA})},
        {"NEC approximately equal to JIS row", bytes({0x87, 0x90}), bytes({0x81, 0xE0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case decodes and then encodes, so the output shows which form encode chooses for a
        // duplicated character.
        EXPECT_EQ(Cp932Codec::encode(Cp932Codec::decode(c.in)), c.out);
    }
}

TEST(Cp932Codec, DecodesTheWindowsTable) {
    struct Case {
        const char* name;
        std::string in;
        QString expected;
    };
    const Case cases[] = {
        {"0x5C is the backslash", bytes({0x5C}), QStringLiteral("\\")},
        {"815F is the full-width backslash", bytes({0x81, 0x5F}), QString(QChar(0xFF3C))},
        {"hiragana", bytes({0x82, 0xA0, 0x82, 0xA2}), QStringLiteral("あい")},
        {"half-width katakana", bytes({0xB1}), QString(QChar(0xFF71))},
        {"wave dash row", bytes({0x81, 0x60}), QString(QChar(0xFF5E))},
        {"user-defined area", bytes({0xF0, 0x40}), QString(QChar(0xE000))},
        {"CR LF", bytes({'a', 0x0D, 0x0A}), QStringLiteral("a\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cp932Codec::decode(c.in), c.expected);
        // Encoding the expected text must give the input back, so each of these entries has a
        // single byte form.
        EXPECT_EQ(Cp932Codec::encode(c.expected), c.in);
    }
}

TEST(Cp932Codec, UndecodableBytesBecomeRawCodePoints) {
    // A raw code point is RawByteBase plus the byte's value; byte 0x80 becomes RawByteBase + 0x80.
    const QChar raw80(char16_t(Cp932Codec::RawByteBase + 0x80));
    const QChar raw82(char16_t(Cp932Codec::RawByteBase + 0x82));
    struct Case {
        const char* name;
        std::string in;
        QString expected;
    };
    // A lead byte with no partner, or with one that cannot follow it, stays raw, and the next byte
    // is decoded on its own, so a following CR LF survives as text. A pair the table lacks becomes
    // two raw code points, one per byte.
    const Case cases[] = {
        {"a byte no table holds", bytes({0x80}), QString(raw80)},
        {"lead byte at the very end", bytes({'x', 0x82}), QStringLiteral("x") + raw82},
        {"lead byte before a line break keeps the break",
         bytes({0x82, 0x0D, 0x0A}), QString(raw82) + QStringLiteral("\r\n")},
        {"unassigned pair stays two raw bytes", bytes({0x85, 0x40}),
         QString(QChar(char16_t(Cp932Codec::RawByteBase + 0x85))) + QChar(char16_t(Cp932Codec::RawByteBase + 0x40))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = Cp932Codec::decode(c.in);
        EXPECT_EQ(text, c.expected);
        // Raw code points encode back to their own byte, so every undecodable input comes back
        // byte for byte.
        EXPECT_EQ(Cp932Codec::encode(text), c.in);
    }
}

TEST(Cp932Codec, EncodesWhatItCannotHoldAsQuestionMarks) {
    // The emoji is a surrogate pair in the QString yet gives one question mark, and a lone
    // surrogate gives one as well.
    EXPECT_EQ(Cp932Codec::encode(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), "a?b");
    EXPECT_EQ(Cp932Codec::encode(QString(QChar(0x0E01))), "?"); // Thai
    EXPECT_EQ(Cp932Codec::encode(QString(QChar(0xD800))), "?"); // a lone surrogate
}

TEST(Cp932Codec, InputFilterKeepsWhatCp932Keeps) {
    struct Case {
        const char* name;
        QString typed;
        QString kept;
    };
    // A typed character with a CP932 look-alike becomes that look-alike. A character without one,
    // a typed raw-byte code point included, becomes one question mark, while Japanese text, the
    // user-defined area and control whitespace are kept.
    const Case cases[] = {
        {"yen sign comes back as backslash", QString(QChar(0x00A5)), QStringLiteral("\\")},
        {"overline comes back as tilde", QString(QChar(0x203E)), QStringLiteral("~")},
        {"wave dash comes back as full-width tilde", QString(QChar(0x301C)), QString(QChar(0xFF5E))},
        {"minus sign comes back as full-width hyphen-minus", QString(QChar(0x2212)), QString(QChar(0xFF0D))},
        {"emoji is one question mark", QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("?")},
        {"a character CP932 lacks", QString(QChar(0x20AC)), QStringLiteral("?")},
        {"a raw-byte code point cannot be typed", QString(QChar(char16_t(Cp932Codec::RawByteBase + 0x80))),
         QStringLiteral("?")},
        {"Japanese stays", QStringLiteral("漢字かなカナ"), QStringLiteral("漢字かなカナ")},
        {"user-defined character stays", QString(QChar(0xE000)), QString(QChar(0xE000))},
        {"line breaks and tabs stay", QStringLiteral("a\tb\r\nc"), QStringLiteral("a\tb\r\nc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cp932Codec::filterInput(c.typed), c.kept);
    }
}

} // namespace
