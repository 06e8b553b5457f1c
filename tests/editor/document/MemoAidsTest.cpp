/*
 * Table tests for three MemoAids helpers that work on CP932 bytes: joining lines by removing CR LF
 * pairs, measuring leading indentation in bytes, and splitting a help list into phrases. sj turns
 * UTF-8 literals into CP932, so double-byte characters sit right next to breaks and spaces.
 */
#include "MemoAids.h"

#include "Cp932Codec.h"

#include <gtest/gtest.h>

namespace {

using namespace MemoAids;

std::string sj(const char* utf8) {
    return Cp932Codec::fromUtf8(utf8);
}

TEST(EraseLineBreaks, RemovesPairsUntilNoneIsLeft) {
    struct Case {
        const char* name;
        std::string selected;
        std::string expected;
    };
    // Pairs formed by a removal are removed in the next round. In CR CR LF LF the middle pair goes
    // first, and then the outer CR and LF meet and go too. A break that ends the selection is kept
    // as one CR LF.
    const Case cases[] = {
        {"a selection ending with a break keeps one", "a\r\nb\r\n", "ab\r\n"},
        {"a selection without a final break", "a\r\nb", "ab"},
        {"a lone CR stays", "a\rb\r\nc", "a\rbc"},
        {"a lone LF stays", "a\nb", "a\nb"},
        {"LF CR is no pair", "a\n\rb", "a\n\rb"},
        {"CR CR LF LF goes in two rounds", "a\r\r\n\nb", "ab"},
        {"CR CR LF LF at the end keeps one break", "a\r\r\n\n", "a\r\n"},
        {"a lead byte never takes the CR", std::string("\x82\r\nb"), std::string("\x82") + "b"},
        {"double-byte text around the break", sj("あ\r\nい"), sj("あい")},
        {"only a break", "\r\n", "\r\n"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eraseLineBreaks(c.selected), c.expected);
    }
}

TEST(LeadingIndentBytes, CountsSpacesTabsAndFullWidthSpaces) {
    struct Case {
        const char* name;
        std::string line;
        size_t expected;
    };
    // A full-width space counts as two bytes: three of them give 6, and space, tab and full-width
    // space give 1 + 1 + 2 = 4.
    const Case cases[] = {
        {"two spaces", "  abc", 2},
        {"two tabs", "\t\tabc", 2},
        {"full-width spaces", sj("　　　あ"), 6},
        {"mixed", sj(" \t　x"), 4},
        {"no indent", "abc", 0},
        {"all indent", "\t ", 2},
        {"a lead byte 81 not followed by 40", sj("＝"), 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(leadingIndentBytes(c.line), c.expected);
    }
}

TEST(ParseHelpList, EndsLinesAsAStringListDoes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> expected;
    };
    // Unlike eraseLineBreaks, a lone CR or LF ends a line here and LF CR counts as two breaks. A
    // final break adds no empty phrase.
    const Case cases[] = {
        {"CR LF lines", "a\r\nb\r\n", {"a", "b"}},
        {"no break after the last line", "a\r\nb", {"a", "b"}},
        {"CR and LF alone end lines too", "a\rb\nc", {"a", "b", "c"}},
        {"an empty line is an empty phrase", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"only a break", "\r\n", {""}},
        {"empty file", "", {}},
        {"bytes kept as they are",
         sj("お世話になります\r\n") + std::string("\x82\xff\r\n"),
         {sj("お世話になります"), std::string("\x82\xff")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseHelpList(c.bytes), c.expected);
    }
}

} // namespace
