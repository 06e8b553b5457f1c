/*
 * Tests FormatDateTime, which turns a CP932 format string and a DateTimeParts into CP932 text,
 * taking month, day and AM/PM names from a DateNames. Each table case is converted from UTF-8 with
 * sj and formatted with Japanese or English names. The result is compared as CP932 bytes, and
 * SCOPED_TRACE names the failing case. The tables cover the dialog's formats, the letter rules and
 * the Japanese era boundaries.
 */
#include "FormatDateTime.h"

#include "Cp932Codec.h"
#include "DateNames.h"

#include <gtest/gtest.h>

namespace {

std::string sj(const char* utf8) {
    // Formats and expected texts are converted alike, so the comparison is of CP932 bytes on both
    // sides.
    return Cp932Codec::fromUtf8(utf8);
}

// The names of a Japanese desktop, set here: the tests run under LC_ALL=C.UTF-8.
DateNames japaneseNames() {
    // Long months are the number plus 月, e.g. "3月"; short months are the bare number. Day index 0
    // is Sunday, so Tuesday 2024-03-05 takes 火 at index 2.
    DateNames names;
    for (int m = 0; m < 12; ++m) {
        names.longMonthNames[m] = std::to_string(m + 1) + sj("月");
        names.shortMonthNames[m] = std::to_string(m + 1);
    }
    const char* days[] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int d = 0; d < 7; ++d) {
        names.longDayNames[d] = sj(days[d]) + sj("曜日");
        names.shortDayNames[d] = sj(days[d]);
    }
    names.timeAMString = sj("午前");
    names.timePMString = sj("午後");
    return names;
}

DateNames englishNames() {
    DateNames names;
    const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
    const char* days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                          "Thursday", "Friday", "Saturday"};
    for (int m = 0; m < 12; ++m) {
        names.longMonthNames[m] = months[m];
        // English short names are the first three letters: "Dec", "Wed".
        names.shortMonthNames[m] = std::string(months[m]).substr(0, 3);
    }
    for (int d = 0; d < 7; ++d) {
        names.longDayNames[d] = days[d];
        names.shortDayNames[d] = std::string(days[d]).substr(0, 3);
    }
    names.timeAMString = "AM";
    names.timePMString = "PM";
    return names;
}

struct Case {
    const char* name;
    const char* format; // UTF-8, converted to CP932
    DateTimeParts when;
    bool english;
    const char* expected;
};

// The fields are year, month, day, hour, minute, second: Morning gives "2024/3/5" and "9:7:4".
constexpr DateTimeParts Morning{2024, 3, 5, 9, 7, 4};      // a Tuesday
constexpr DateTimeParts Evening{2024, 12, 25, 21, 45, 30}; // a Wednesday

TEST(FormatDateTime, FormatsTheOptionsDialogsLists) {
    const Case cases[] = {
        {"yyyy/m/d", "yyyy/m/d", Morning, false, "2024/3/5"},
        {"yyyy/mm/dd", "yyyy/mm/dd", Morning, false, "2024/03/05"},
        {"mm/dd/yyyy", "mm/dd/yyyy", Morning, false, "03/05/2024"},
        {"short day name", "yyyy/m/d (ddd)", Morning, false, "2024/3/5 (火)"},
        {"quoted kanji and long month", "yyyy'年'mmmmd'日'", Morning, false, "2024年3月5日"},
        {"long day name", "yyyy'年'mmmmd'日'dddd", Evening, false, "2024年12月25日水曜日"},
        {"era", "ggge'年'mmmmd'日'", Morning, false, "令和6年3月5日"},
        {"era with day", "ggge'年'mmmmd'日'(ddd)", Evening, false, "令和6年12月25日(水)"},
        {"English long month", "mmmm d, yyyy", Morning, true, "March 5, 2024"},
        {"English short names", "ddd, mmm. d, yyyy", Evening, true, "Wed, Dec. 25, 2024"},
        {"English long names", "dddd, mmmm d, yyyy", Morning, true, "Tuesday, March 5, 2024"},
        {"h:m", "h:m", Morning, false, "9:7"},
        {"hh:mm", "hh:mm", Morning, false, "09:07"},
        {"h:m:s", "h:m:s", Morning, false, "9:7:4"},
        {"hh:mm:ss", "hh:mm:ss", Evening, false, "21:45:30"},
        {"ampm before the hour keeps 24 hours", "ampm h:mm", Evening, false, "午後 21:45"},
        {"ampm after the hour gives 12 hours", "h:mm ampm", Evening, true, "9:45 PM"},
        {"morning ampm", "hh:mm ampm", Morning, true, "09:07 AM"},
        {"midnight on the 12-hour clock", "h:mm ampm", DateTimeParts{2024, 1, 1, 0, 5, 0}, true,
         "12:05 AM"},
        {"noon on the 12-hour clock", "h ampm", DateTimeParts{2024, 1, 1, 12, 0, 0}, true, "12 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            FormatDateTime(sj(c.format), c.when, c.english ? englishNames() : japaneseNames()),
            sj(c.expected));
    }
}

// The letter m is read as the minute after an hour, even across a quoted separator, and as the
// month otherwise. nn is always the minute. Quoted text and unknown letters are copied, capitals
// count as small letters, and an unclosed quote runs to the end.
TEST(FormatDateTime, ReadsItsOwnLettersAndCopiesTheRest) {
    const Case cases[] = {
        {"nn is the minute", "hh:nn", Morning, false, "09:07"},
        {"m after a quoted hour separator is the minute", "h'時'm'分'", Morning, false, "9時7分"},
        {"m after another letter is the month", "h x m", Morning, false, "9 x 3"},
        {"m alone is the month", "m", Evening, false, "12"},
        {"two-digit year", "yy", Morning, false, "24"},
        {"double quotes", "yyyy\"年\"", Morning, false, "2024年"},
        {"quoted letters are not read", "'yyyy'", Morning, false, "yyyy"},
        {"an unclosed quote runs to the end", "d'日 h", Morning, false, "5日 h"},
        {"ampm in quotes makes no 12-hour clock", "h 'ampm'", Evening, false, "21 ampm"},
        {"capitals read as small letters", "YYYY/MM/DD HH:NN", Evening, false, "2024/12/25 21:45"},
        {"other letters copied", "x q z", Morning, false, "x q z"},
        {"a lone a is copied", "a h", Morning, false, "a 9"},
        {"year's trail byte is no letter n", "h年n", Morning, false, "9年7"},
        {"a trail byte like m is not the month", "yyyyノ", Morning, false, "2024ノ"},
        {"two-digit era year", "gggee", DateTimeParts{2019, 5, 1, 0, 0, 0}, false, "令和01"},
        {"one g is the era's first character", "ge", DateTimeParts{1989, 1, 8, 0, 0, 0}, false,
         "平1"},
        {"empty format", "", Morning, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            FormatDateTime(sj(c.format), c.when, c.english ? englishNames() : japaneseNames()),
            sj(c.expected));
    }
}

TEST(FormatDateTime, EraChangesOnItsFirstDay) {
    // The era year is the Western year minus the era's first year plus one. For example,
    // 2019-04-30 is 2019 − 1989 + 1 = Heisei 31, and Reiwa begins the next day. Before Meiji there
    // is no era name, and e gives the Western year.
    const Case cases[] = {
        {"last day of Heisei", "ggge", DateTimeParts{2019, 4, 30, 0, 0, 0}, false, "平成31"},
        {"first day of Reiwa", "ggge", DateTimeParts{2019, 5, 1, 0, 0, 0}, false, "令和1"},
        {"last day of Showa", "ggge", DateTimeParts{1989, 1, 7, 0, 0, 0}, false, "昭和64"},
        {"first day of Heisei", "ggge", DateTimeParts{1989, 1, 8, 0, 0, 0}, false, "平成1"},
        {"Taisho", "ggge", DateTimeParts{1926, 12, 24, 0, 0, 0}, false, "大正15"},
        {"Showa", "ggge", DateTimeParts{1926, 12, 25, 0, 0, 0}, false, "昭和1"},
        {"Meiji", "ggge", DateTimeParts{1912, 7, 29, 0, 0, 0}, false, "明治45"},
        {"before the eras: no name, the Western year", "ggge", DateTimeParts{1867, 12, 31, 0, 0, 0},
         false, "1867"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatDateTime(sj(c.format), c.when, japaneseNames()), sj(c.expected));
    }
}

} // namespace
