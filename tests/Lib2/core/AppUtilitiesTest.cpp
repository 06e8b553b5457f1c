/*
 * Checks the byte-string helpers on CP932 text made by sj: MbCopy and MbDelete must never split a
 * double-byte character. It also checks that the English date names switch in and back out over
 * one shared state.
 */
#include "AppUtilities.h"

#include "Cp932Codec.h"
#include "DateNames.h"

#include <gtest/gtest.h>

namespace {

using namespace AppUtilities;

std::string sj(const char* utf8) { return Cp932Codec::fromUtf8(utf8); }

TEST(MbCopy, CutsOnlyWholeCharacters) {
    struct Case {
        const char* name;
        std::string s;
        int index, count;
        std::string expected;
    };
    // index is 1-based, and the range covers bytes index to index+count-1, clipped to the string.
    // "あい" is four bytes, so index 1 with count 3 ends on the lead byte of い and keeps only あ;
    // index -3 with count 5 reaches byte 1 and gives "a".
    const Case cases[] = {
        {"end would cut after a lead byte", sj("あい"), 1, 3, sj("あ")},
        {"start on a trail byte leaves that character out", sj("あい"), 2, 2, ""},
        {"start on a trail byte, end inside the next", sj("あい"), 2, 3, sj("い")},
        {"single byte then double", sj("aあ"), 1, 2, "a"},
        {"whole string", sj("aあb"), 1, 4, sj("aあb")},
        {"index 0 starts at the first byte", "abc", 0, 2, "a"},
        {"index 0 and 96 bytes give at most 95", std::string(100, 'x'), 0, 96, std::string(95, 'x')},
        {"index past the end", "abc", 4, 1, ""},
        {"count 0", "abc", 1, 0, ""},
        {"negative count", "abc", 1, -5, ""},
        {"negative index", "abc", -3, 5, "a"},
        {"count past the end", sj("あい"), 3, 100, sj("い")},
        {"huge count does not overflow", "abc", 2, 2147483647, "bc"},
        {"empty string", "", 1, 1, ""},
        {"lone lead byte at the end", std::string("a\x82", 2), 1, 2, "a"},
        {"half-width katakana are single bytes", sj("ｱｲｳ"), 2, 1, sj("ｲ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MbCopy(c.s, c.index, c.count), c.expected);
    }
}

TEST(MbDelete, DeletesOnlyWholeCharacters) {
    struct Case {
        const char* name;
        std::string s;
        int index, count;
        std::string after;
        int deleted;
    };
    // Unlike MbCopy, index 0 deletes nothing. The result is the number of bytes removed: 4 for
    // both characters after "a" in the last case.
    const Case cases[] = {
        {"end would cut after a lead byte", sj("あい"), 1, 3, sj("い"), 2},
        {"start on a trail byte deletes nothing", sj("あい"), 2, 2, sj("あい"), 0},
        {"index 0 deletes nothing", "abc", 0, 2, "abc", 0},
        {"CR LF goes whole", "a\r\nb", 2, 2, "ab", 2},
        {"index past the end", "abc", 4, 1, "abc", 0},
        {"negative count", "abc", 1, -1, "abc", 0},
        {"count past the end", sj("aあい"), 2, 50, "a", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string s = c.s;
        EXPECT_EQ(MbDelete(s, c.index, c.count), c.deleted);
        EXPECT_EQ(s, c.after);
    }
}

TEST(MaxMin, PickTheLargerAndTheSmaller) {
    EXPECT_EQ(Max(3, -4), 3);
    EXPECT_EQ(Min(3, -4), -4);
    // Equal arguments give that same value from both.
    EXPECT_EQ(Max(2, 2), 2);
}

// One process-wide state, so one test walks it through its whole life.
TEST(DateNames, EnglishNamesAndBackToTheLocale) {
    const DateNames locale = dateNames();
    RestoreDateNames(); // before any switch: nothing changes
    EXPECT_EQ(dateNames().longMonthNames, locale.longMonthNames);

    // Writes through the reference dateNames() returns, so the names the switch saves differ from
    // English and the restore can be told apart.
    dateNames().longMonthNames[0] = sj("1月"); // as a Japanese locale has it
    const DateNames japanese = dateNames();
    SetEnglishDateNames();
    EXPECT_EQ(dateNames().longMonthNames[0], "January");
    EXPECT_EQ(dateNames().shortMonthNames[8], "Sep");
    EXPECT_EQ(dateNames().longDayNames[0], "Sunday");
    EXPECT_EQ(dateNames().shortDayNames[6], "Sat");

    SetEnglishDateNames(); // a second switch must not save the English names
    RestoreDateNames();
    // The restore brings back the names from before the first switch, the changed month name
    // included.
    EXPECT_EQ(dateNames().longMonthNames, japanese.longMonthNames);
    EXPECT_EQ(dateNames().shortDayNames, japanese.shortDayNames);
}

} // namespace
