/*
 * Checks the IniValues parsers and writers against fixed tables: integers in decimal, "$" and "0x"
 * hex with 32-bit limits, booleans, colours as names or any integer form, the colour text forms
 * written back, and comma text split and joined. Each table row has a name that SCOPED_TRACE
 * attaches to a failure, so one loop reports which row broke. The colour rows reuse the hex and
 * wrap cases of the integer rows.
 */
#include "IniValues.h"

#include <gtest/gtest.h>

namespace {

using namespace IniValues;

TEST(IniValues, ParsesIntegersAsTheClassLibraryDid) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<int32_t> expected;
    };
    // Decimal must fit int32_t, so "2147483648" is refused. Hex takes up to 8 digits and keeps the
    // bit pattern, so "$80000005" becomes the negative int32_t with those bits. A prefix with no
    // digits, empty text or any trailing character gives nullopt.
    const Case cases[] = {
        {"decimal", "300", 300},
        {"negative", "-12", -12},
        {"plus sign", "+7", 7},
        {"dollar hex", "$1F", 31},
        {"0x hex", "0x1f", 31},
        {"hex wraps to 32 bits", "$80000005", static_cast<int32_t>(0x80000005u)},
        {"largest decimal", "2147483647", 2147483647},
        {"smallest decimal", "-2147483648", INT32_MIN},
        {"decimal out of range", "2147483648", std::nullopt},
        {"hex past 8 digits", "$100000000", std::nullopt},
        {"empty", "", std::nullopt},
        {"prefix only", "$", std::nullopt},
        {"trailing garbage", "12px", std::nullopt},
        {"not a number", "yes", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseInteger(c.text), c.expected);
    }
    // parseBoolean uses its second argument only when the text is no integer: any nonzero number,
    // "-1" included, is true, and "0" is false even with a true default.
    EXPECT_TRUE(parseBoolean("1", false));
    EXPECT_TRUE(parseBoolean("-1", false));
    EXPECT_FALSE(parseBoolean("0", true));
    EXPECT_TRUE(parseBoolean("on", true)); // not a number: the default
}

TEST(IniValues, ReadsColoursAsNamesOrAnyIntegerForm) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<TColor> expected;
    };
    // Colours accept wider decimals than parseInteger and keep the low 32 bits. 2147483653 minus
    // 2^32 is -2147483643, and both carry the bit pattern 0x80000005, the same value as clWindow.
    // Names match in any case; "teal" lacks the "cl" prefix and is no number either.
    const Case cases[] = {
        {"name", "clTeal", 0x808000},
        {"name in any case", "CLTEAL", 0x808000},
        {"the same colour as hex", "$00808000", 0x808000},
        {"system colour as hex", "$80000005", clWindow},
        {"system colour by name", "clWindowText", clWindowText},
        {"decimal past 31 bits wraps", "2147483653", clWindow},
        {"negative decimal wraps", "-2147483643", clWindow},
        {"0x form", "0xFF", 0xFF},
        {"neither name nor number", "teal", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseColor(c.text), c.expected);
    }
}

TEST(IniValues, WritesColoursInTheFileForms) {
    // colorToString writes a name when the value has one, else "$" and eight hex digits.
    // formatHexColor pads to six digits but keeps all eight when the high byte is set, as clWindow
    // shows. The colour word form has no "$", is read back in either case and rejects non-hex
    // characters.
    EXPECT_EQ(colorToString(0x808000), "clTeal");
    EXPECT_EQ(colorToString(0xC0C0C0), "clSilver");
    EXPECT_EQ(colorToString(clWindow), "clWindow");
    EXPECT_EQ(colorToString(0x123456), "$00123456");
    EXPECT_EQ(formatHexColor(0xFF0000), "$FF0000");
    EXPECT_EQ(formatHexColor(0x80), "$000080");
    EXPECT_EQ(formatHexColor(clWindow), "$80000005");
    EXPECT_EQ(formatColorWord(0xFFFFFF), "00FFFFFF");
    EXPECT_EQ(parseColorWord("00ffffff"), 0xFFFFFFu);
    EXPECT_EQ(parseColorWord("G0"), std::nullopt);
}

TEST(IniValues, SplitsAndJoinsCommaText) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> items;
    };
    // Unquoted items end at a comma or a blank. Quotes keep both inside one item, and a doubled
    // quote stands for one quote. A comma at the very end adds no empty item, and empty text gives
    // no items.
    const Case cases[] = {
        {"three titles", "Category,Memo,Result", {"Category", "Memo", "Result"}},
        {"blanks separate unquoted items", "My Idea,Memo", {"My", "Idea", "Memo"}},
        {"quotes keep blanks and commas", "\"My Idea\",\"a,b\",c", {"My Idea", "a,b", "c"}},
        {"doubled quote inside quotes", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"empty items between commas", "a,,b", {"a", "", "b"}},
        {"a trailing comma adds nothing", "a,", {"a"}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitCommaText(c.text), c.items);
    }
    const std::vector<std::string> titles{"My Idea", "Memo", "say \"hi\""};
    // Joining quotes the items with a blank or a quote, leaves Memo bare and doubles inner quotes,
    // so splitting the joined text gives the titles back.
    EXPECT_EQ(joinCommaText(titles), "\"My Idea\",Memo,\"say \"\"hi\"\"\"");
    EXPECT_EQ(splitCommaText(joinCommaText(titles)), titles);
}

} // namespace
