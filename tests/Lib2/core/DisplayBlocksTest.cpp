/*
 * Checks where DisplayBlocks cuts a long line into pieces of at most maxChars characters, both on
 * CP932 bytes and on decoded text. A blank late in a piece draws the cut, and no double-byte
 * character or surrogate pair is split.
 */
#include "DisplayBlocks.h"

#include "Cp932Codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A count of 0 or less gives an empty string.
std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

struct BytesCase {
    const char* name;
    std::string line;
    int maxChars;
    std::vector<size_t> cuts;
};

const std::string A = Cp932Codec::fromUtf8("あ"); // 82 A0

// In "abcde fgh" + "xxxxx" with 8 characters, the blank at byte 5 moves the cut to 6, just past
// it, instead of 8. "a" plus six あ fits four characters into 7 bytes, so the cut is at 7.
const BytesCase BytesCases[] = {
    {"short line: no cut", "abcdefgh", 8, {}},
    {"letters: every maxChars", repeated("a", 20), 8, {8, 16}},
    {"a blank in the last quarter takes the cut", "abcde fgh" + repeated("x", 5), 8, {6}},
    {"a blank before the last quarter does not", "ab cdefghijk", 8, {8}},
    {"double-byte characters count once", repeated(A, 10), 4, {8, 16}},
    {"an odd start keeps the pairs whole", "a" + repeated(A, 6), 4, {7}},
    {"an unassigned pair stays whole", "abc\x85\x40" "def", 4, {3, 7}},
    {"a lead byte before ASCII stays with it", "abc\x81" "1def", 4, {3, 7}},
    {"an ideographic space is a blank", Cp932Codec::fromUtf8("ああ　あああ"), 4, {6}},
};

TEST(DisplayBlocks, CutsInBytes) {
    for (const BytesCase& c : BytesCases) {
        SCOPED_TRACE(c.name);
        const std::vector<size_t> cuts = DisplayBlocks::cutsInBytes(c.line, c.maxChars);
        EXPECT_EQ(cuts, c.cuts);
        // Each piece decodes to its part of the whole: no character is split.
        QString pieces;
        size_t start = 0;
        // i runs up to cuts.size() inclusive, so the tail after the last cut is checked too; with
        // no cuts, the whole line is the one piece.
        for (size_t i = 0; i <= cuts.size(); ++i) {
            const size_t end = i < cuts.size() ? cuts[i] : c.line.size();
            const QString piece = Cp932Codec::decode(std::string_view(c.line).substr(start, end - start));
            EXPECT_LE(piece.size(), c.maxChars);
            pieces += piece;
            start = end;
        }
        EXPECT_EQ(pieces, Cp932Codec::decode(c.line));
    }
}

struct TextCase {
    const char* name;
    QString line;
    int maxChars;
    std::vector<int> cuts;
};

const QChar RawLead(char16_t(Cp932Codec::RawByteBase + 0x85));

// Cuts here are QChar indices. The emoji takes units 3 and 4, so the cuts at 3 and 7 give "abc",
// the pair with "de", and then "f".
const TextCase TextCases[] = {
    {"short line: no cut", QStringLiteral("abcd"), 4, {}},
    {"letters: every maxChars", QString(10, QLatin1Char('a')), 4, {4, 8}},
    {"a blank in the last quarter takes the cut", QStringLiteral("abcde fghxxxxx"), 8, {6}},
    {"a surrogate pair stays whole", QStringLiteral("abc\U0001F600def"), 4, {3, 7}},
    {"a raw lead byte stays with what follows", QStringLiteral("abc") + RawLead + QStringLiteral("@def"), 4, {3, 7}},
    {"kanji count one each", QStringLiteral("漢字漢字漢字"), 4, {4}},
};

TEST(DisplayBlocks, CutsInText) {
    for (const TextCase& c : TextCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayBlocks::cutsInText(c.line, c.maxChars), c.cuts);
    }
}

} // namespace
