/*
 * ImportedText::fromFile turns a file's bytes into CP932 bytes and reports whether it converted
 * and how many characters it could not hold. Only UTF-8 holding some non-ASCII character, with or
 * without a byte-order mark, is converted. ASCII, CP932 bytes and empty input go in unchanged.
 */
#include "ImportedText.h"

#include "Cp932Codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ImportedText, Utf8WithOtherThanAsciiIsConvertedAndEverythingElseGoesInAsItIs) {
    const std::string sjis = Cp932Codec::fromUtf8("日本語のメモ\r\n");
    const struct {
        const char* name;
        std::string file;
        std::string expected;
        bool converted;
        // Each character CP932 cannot hold becomes one '?' and counts once. In the third case that
        // gives 2; its last '?' was already in the text.
        size_t unheld;
    } cases[] = {
        {"UTF-8 kana and kanji", "日本語のメモ\r\n", sjis, true, 0},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF日本語のメモ\r\n", sjis, true, 0},
        {"UTF-8 characters CP932 cannot hold", "x² and 😀?\n", "x? and ??\n", true, 2},
        {"CP932 bytes go in as they are", sjis, sjis, false, 0},
        {"half-width katakana bytes are no UTF-8", "\xB1\xB2\xB3", "\xB1\xB2\xB3", false, 0},
        {"ASCII alone", "plain\r\ntext\x1A", "plain\r\ntext\x1A", false, 0},
        {"empty", "", "", false, 0},
        {"NEC forms kept as bytes", "\x87\x90\x87\x54", "\x87\x90\x87\x54", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedText imported = ImportedText::fromFile(c.file);
        EXPECT_EQ(imported.bytes, c.expected);
        EXPECT_EQ(imported.converted, c.converted);
        EXPECT_EQ(imported.unheldCount, c.unheld);
    }
}

} // namespace
