/*
 * Table-driven checks of the CollectedText helpers on CP932 byte strings. withoutEofMark strips
 * one trailing 0x1A mark. collectedForm and instantMemoForm differ in which breaks they accept as
 * a text's end. lastLineIsEmpty decides whether a collected text's last line is empty. memoTitleOf
 * cuts a title from the first line. Each loop wraps its row in SCOPED_TRACE, so a failure names
 * the row that broke.
 */
#include "CollectedText.h"
#include "Cp932Codec.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace CollectedText;

// Turns a UTF-8 literal into the CP932 bytes the helpers work on, so that expected values for
// multibyte rows are built the same way as their inputs.
std::string sjis(const char* utf8) {
    return Cp932Codec::fromUtf8(utf8);
}

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

// Only the very last byte is looked at: of two trailing 0x1A marks one stays, a mark between
// characters is kept, and an empty input stays empty.
TEST(CollectedText, DropsOnlyAFinalEndOfFileMark) {
    const Case cases[] = {
        {"a final mark", "text\x1A", "text"},
        {"only the last of two", "text\x1A\x1A", "text\x1A"},
        {"one inside stays", "te\x1Axt", "te\x1Axt"},
        {"the mark alone", "\x1A", ""},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(withoutEofMark(c.input)), c.expected);
    }
}

// Only a final LF counts as a break here. "abc\r" ends in CR, so it still gets CR LF and becomes
// "abc\r\r\n", while "abc\n" is left alone. An empty input becomes a bare CR LF.
TEST(CollectedText, ACollectedTextEndsWithABreak) {
    const Case cases[] = {
        {"no break gets CR LF", "abc", "abc\r\n"},  {"CR LF stays", "abc\r\n", "abc\r\n"},
        {"a lone LF stays", "abc\n", "abc\n"},      {"a lone CR is no LF", "abc\r", "abc\r\r\n"},
        {"empty becomes a bare break", "", "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collectedForm(c.input), c.expected);
    }
}

// atLineStart says whether the text goes in where no characters stand before it. A bare "\r\n"
// leaves the last line empty only then. In "abc\r\r\n" the lone CR ends the line "abc", so the
// line before the final break is empty and the answer is true whatever atLineStart is.
TEST(CollectedText, TheLastLineOfACollectedTextIsEmptyOnlyWhenNothingStandsOnIt) {
    struct Row {
        const char* name;
        const char* collected;
        bool atLineStart;
        bool expected;
    };
    const Row rows[] = {
        {"a line of text", "abc\r\n", true, false},
        {"a bare break at a line start", "\r\n", true, true},
        {"a bare break after characters", "\r\n", false, false},
        {"an empty last line", "abc\r\n\r\n", false, true},
        {"a lone LF ends the text", "abc\n\n", true, true},
        {"a lone CR before the final break", "abc\r\r\n", false, true},
        {"text after an inner break", "abc\r\ndef\r\n", true, false},
        {"text after an inner break, put in after characters", "\r\ndef\n", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(lastLineIsEmpty(r.collected, r.atLineStart), r.expected);
    }
}

// Unlike collectedForm, a lone CR or LF at the end is accepted as the break, and an empty memo
// gets no break at all.
TEST(CollectedText, AnInstantMemoGetsABreakOnlyAfterCharacters) {
    const Case cases[] = {
        {"no break gets CR LF", "abc\r\ndef", "abc\r\ndef\r\n"},
        {"CR LF stays", "abc\r\n", "abc\r\n"},
        {"a lone CR is a break", "abc\r", "abc\r"},
        {"a lone LF is a break", "abc\n", "abc\n"},
        {"empty stays empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(instantMemoForm(c.input), c.expected);
    }
}

// The title is the first line, ended by CR or LF, with blanks, tabs and control bytes trimmed from
// both ends, then cut to at most 80 bytes without splitting a two-byte character.
TEST(CollectedText, TheTitleIsTheTrimmedFirstLineInWholeCharacters) {
    // With 79 single bytes before it, the lead byte of the first kanji would be byte 80 and its
    // trail byte byte 81. The whole character is dropped, so the title is the 79 bytes alone. With
    // 78 bytes before it, the first kanji ends exactly on byte 80 and is kept.
    const std::string seventyNine(79, 'a');
    const Case cases[] = {
        {"blanks around the words go", "  two words  \r\nmore\r\nlines", "two words"},
        {"tabs and control bytes go too", "\t\x01title\x1f\t\nrest", "title"},
        {"blanks inside stay", "a  b", "a  b"},
        {"a full-width space is no blank", sjis("　全角　"), sjis("　全角　")},
        {"the first line ends at a lone CR", "first\rsecond", "first"},
        {"the first line ends at a lone LF", "first\nsecond", "first"},
        {"an empty first line gives an empty title", "\r\nsecond", ""},
        {"blanks only", " \t ", ""},
        {"80 bytes are kept", std::string(80, 'b') + "c", std::string(80, 'b')},
        {"a character whose lead byte is the 80th is left out", seventyNine + sjis("漢字"),
         seventyNine},
        {"a character ending on the 80th byte is kept", std::string(78, 'a') + sjis("漢字"),
         std::string(78, 'a') + sjis("漢")},
        {"leading blanks do not count", "   " + std::string(80, 'x') + "y", std::string(80, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(memoTitleOf(c.input), c.expected);
    }
}

} // namespace
