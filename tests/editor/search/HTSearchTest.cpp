/*
 * Checks the editor's byte-level search over CP932 text through three entry points: the one-shot
 * SearchText, a SearchPattern that is prepared once and reused on many texts, and ToFullWidth,
 * which turns half-width forms into full-width ones. Test strings are written in UTF-8 and
 * converted to CP932 bytes with sj, so every offset in an expectation is a byte offset. Each
 * result is reduced by shown to "start+length" or "none", so a whole table of cases can be
 * compared as strings. The tables cover direction and selection, case and width folding, whole
 * words, skipped breaks and spaces, and lead and trail byte boundaries.
 */
#include "HTSearch.h"

#include "Cp932Codec.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Converts a UTF-8 literal to CP932 bytes. Because of this, a full-width letter such as ａ takes
// two bytes, and expected lengths count bytes, not characters.
std::string sj(const char* utf8) { return Cp932Codec::fromUtf8(utf8); }

std::string shown(const SearchHit& hit) {
    // Formats a hit as start and length joined by '+'. For example, a hit at byte 1 of length 2
    // prints "1+2", and a miss prints "none", so a failing check shows both values at once.
    return hit.found ? std::to_string(hit.start) + "+" + std::to_string(hit.length) : "none";
}

// Short aliases keep the case rows on one line. A backward search is only the absence of
// hsForward, so Back is zero and never needs to be or-ed in.
constexpr unsigned Fwd = hsForward;
constexpr unsigned Back = 0;
constexpr unsigned Case = hsMatchCase;
constexpr unsigned Word = hsWholeWord;
constexpr unsigned Width = hsIgnoreWidth;
// Skip sets both skip options at once. The cases that set only one of them use the library names
// directly.
constexpr unsigned Skip = hsSkipLineBreaks | hsSkipSpaces;

// One row of the table: the pattern, the text, the option bits, the current selection given as a
// start and a length, and the hit that is expected.
struct SearchCase {
    const char* name;
    std::string pattern;
    std::string text;
    unsigned options;
    int selectionStart;
    int selectionLength;
    const char* expected; // "start+length" or "none"
};

// The selection acts as the cursor. Going forward, the search starts at selectionStart +
// selectionLength. Going backward, a hit must end at or before selectionStart. With "ab" in
// "abab", a forward search with selection 0,1 starts at byte 1 and finds 2+2, and a backward
// search from 3 finds 0+2.
TEST(SearchText, FindsWhatTheOptionsAllow) {
    // Rows are grouped by the feature they exercise. Each row's name is used as the failure trace,
    // so names must stay distinct enough to point to one row.
    const SearchCase cases[] = {
        // Selection and direction.
        {"forward from the start", "ab", "xab", Fwd, 0, 0, "1+2"},
        {"backward from the end", "ab", "xab", Back, 3, 0, "1+2"},
        {"forward from a selected hit finds the next", "ab", "ab ab ab", Fwd, 3, 2, "6+2"},
        {"backward from a selected hit finds the previous", "ab", "ab ab ab", Back, 3, 2, "0+2"},
        {"forward starts after the selection", "ab", "abab", Fwd, 0, 1, "2+2"},
        {"backward finds hits that end by the selection start", "ab", "abab", Back, 3, 0, "0+2"},
        {"forward reaches the last position", "ab", "xxab", Fwd, 0, 0, "2+2"},
        {"forward with fewer bytes left than the pattern", "ab", "xab", Fwd, 2, 0, "none"},
        {"forward from the end of the text", "ab", "xab", Fwd, 3, 0, "none"},
        {"backward from the start of the text", "ab", "abx", Back, 0, 0, "none"},
        {"selection start beyond the text", "ab", "xab", Fwd, 4, 0, "none"},
        {"selection start beyond the text, backward", "ab", "xab", Back, 4, 0, "none"},
        {"negative selection start", "ab", "xab", Fwd, -1, 0, "none"},
        {"negative selection length", "ab", "xab", Fwd, 0, -1, "none"},
        {"selection end beyond the text", "ab", "xab", Fwd, 1, 5, "none"},
        {"huge selection length does not overflow", "ab", "xab", Fwd, 1, INT_MAX, "none"},
        {"empty pattern", "", "xab", Fwd, 0, 0, "none"},
        {"empty text", "ab", "", Fwd, 0, 0, "none"},
        {"pattern longer than the text", "abc", "ab", Fwd, 0, 0, "none"},
        {"hsWholePage is the caller's", "ab", "xab", Fwd | hsWholePage, 0, 0, "1+2"},
        {"unknown option bits are ignored", "ab", "xAb", Fwd | 0xFC70, 0, 0, "1+2"},

        // Case.
        {"case is folded by default", "ABC", "xabc", Fwd, 0, 0, "1+3"},
        {"the pattern is upper-cased too", "abc", "xABC", Fwd, 0, 0, "1+3"},
        {"hsMatchCase keeps case apart", "abc", "ABC", Fwd | Case, 0, 0, "none"},
        {"hsMatchCase finds the same case", "aBc", "ABC aBc", Fwd | Case, 0, 0, "4+3"},
        {"full-width letters fold case", sj("ａｂｃ"), sj("ＡＢＣ"), Fwd, 0, 0, "0+6"},
        {"full-width letters with hsMatchCase", sj("ａｂｃ"), sj("ＡＢＣ"), Fwd | Case, 0, 0, "none"},
        {"upper-casing leaves a trail byte 'a' alone", sj("ヂ"), sj("アヂ"), Fwd, 0, 0, "2+2"},
        {"so ヂ does not find ア", sj("ヂ"), sj("ア"), Fwd, 0, 0, "none"},
        {"Greek letters keep their case", sj("α"), sj("Α"), Fwd, 0, 0, "none"},

        // Width folding.
        {"ABC finds ａｂｃ", "ABC", sj("ａｂｃ"), Fwd | Width, 0, 0, "0+6"},
        {"ABC finds ＡＢＣ", "ABC", sj("ＡＢＣ"), Fwd | Width, 0, 0, "0+6"},
        {"ＡＢＣ finds ASCII", sj("ＡＢＣ"), "xabc", Fwd | Width, 0, 0, "1+3"},
        {"without hsIgnoreWidth the widths differ", "ABC", sj("ＡＢＣ"), Fwd, 0, 0, "none"},
        {"width folding with hsMatchCase, other case", "abc", sj("ＡＢＣ"), Fwd | Width | Case, 0, 0, "none"},
        {"width folding with hsMatchCase, same case", "abc", sj("ａｂｃ"), Fwd | Width | Case, 0, 0, "0+6"},
        {"mixed widths in one text", "abc", sj("aｂC"), Fwd | Width, 0, 0, "0+4"},
        {"space and full-width space", "a b", sj("a　b"), Fwd | Width, 0, 0, "0+4"},
        {"digits", sj("０１"), "x01", Fwd | Width, 0, 0, "1+2"},
        {"double quote is ”", "\"", sj("”"), Fwd | Width, 0, 0, "0+2"},
        {"apostrophe is ’", "'", sj("’"), Fwd | Width, 0, 0, "0+2"},
        {"backslash is ￥", "\\", sj("￥"), Fwd | Width, 0, 0, "0+2"},
        {"tilde is ￣", "~", sj("￣"), Fwd | Width, 0, 0, "0+2"},
        {"￥ finds a backslash", sj("￥"), "x\\", Fwd | Width, 0, 0, "1+1"},
        {"backslash is not ＼", "\\", sj("＼"), Fwd | Width, 0, 0, "none"},
        {"tilde is not ～", "~", sj("～"), Fwd | Width, 0, 0, "none"},
        {"half-width kana find full-width ones", sj("ｱｲｳ"), sj("アイウ"), Fwd | Width, 0, 0, "0+6"},
        {"full-width kana find half-width ones", sj("アイウ"), sj("xｱｲｳ"), Fwd | Width, 0, 0, "1+3"},
        {"･ finds ・", sj("･"), sj("・"), Fwd | Width, 0, 0, "0+2"},
        {"・ finds ･", sj("・"), sj("･"), Fwd | Width, 0, 0, "0+1"},
        {"ｶﾞ finds ガ", sj("ｶﾞ"), sj("ガ"), Fwd | Width, 0, 0, "0+2"},
        {"ｶﾞ finds ｶﾞ", sj("ｶﾞ"), sj("xｶﾞ"), Fwd | Width, 0, 0, "1+2"},
        {"ガ finds the two bytes ｶﾞ", sj("ガ"), sj("xｶﾞ"), Fwd | Width, 0, 0, "1+2"},
        {"ﾊﾟ finds パ", sj("ﾊﾟ"), sj("パ"), Fwd | Width, 0, 0, "0+2"},
        {"パ finds ﾊﾟ", sj("パ"), sj("ﾊﾟ"), Fwd | Width, 0, 0, "0+2"},
        {"ｶﾟ is the next kana of the row", sj("キ"), sj("ｶﾟ"), Fwd | Width, 0, 0, "0+2"},
        {"ｳﾞ finds ヴ", sj("ｳﾞ"), sj("ヴ"), Fwd | Width, 0, 0, "0+2"},
        {"ヴ finds ｳﾞ", sj("ヴ"), sj("ｳﾞ"), Fwd | Width, 0, 0, "0+2"},
        {"カ does not find the voiced unit ｶﾞ", sj("カ"), sj("ｶﾞ"), Fwd | Width, 0, 0, "none"},
        {"ｶ does not find the voiced unit ｶﾞ", sj("ｶ"), sj("ｶﾞ"), Fwd | Width, 0, 0, "none"},
        {"without hsIgnoreWidth ｶ finds itself in ｶﾞ", sj("ｶ"), sj("ｶﾞ"), Fwd, 0, 0, "0+1"},
        {"a mark after a kana that takes none stands alone", sj("ア゛"), sj("ｱﾞ"), Fwd | Width, 0, 0, "0+2"},
        {"a lone voicing mark", sj("゛"), sj("ﾞ"), Fwd | Width, 0, 0, "0+1"},
        {"a tab that is not the last pattern character", "a\tb", "xa\tb", Fwd | Width, 0, 0, "1+3"},
        {"backward counts pattern characters, not bytes", sj("Ａ"), "xa", Back | Width, 2, 0, "1+1"},
        {"backward steps over a voiced unit as one character", sj("゛"), sj("ｶﾞｶﾞ"), Back | Width, 4, 0, "1+1"},

        // Whole words.
        {"a word that only ends with the pattern", "ab", "xab ab", Fwd | Word, 0, 0, "4+2"},
        {"no whole word forward", "ab", "xab", Fwd | Word, 0, 0, "none"},
        {"no whole word backward", "ab", "xab", Back | Word, 3, 0, "none"},
        {"a word that only begins with the pattern, backward", "ab", "abx", Back | Word, 3, 0, "none"},
        {"the end of the text is a delimiter", "ab", "ab", Fwd | Word, 0, 0, "0+2"},
        {"punctuation delimits", "ab", "(ab),", Fwd | Word, 0, 0, "1+2"},
        {"a digit is a word byte", "ab", "ab1", Fwd | Word, 0, 0, "none"},
        {"a pattern beginning with a delimiter never matches", "(a", "x (a", Fwd | Word, 0, 0, "none"},
        {"backward from the end, the last word", "ab", "ab xab abc ab", Back | Word, 13, 0, "11+2"},
        {"backward over words that only contain the pattern", "ab", "ab xab abc ab", Back | Word, 11, 0, "0+2"},
        {"a Japanese word between spaces", sj("メモ"), sj(" メモ "), Fwd | Word, 0, 0, "1+4"},
        {"a double-byte character after the word", "ab", sj("abア"), Fwd | Word, 0, 0, "none"},
        {"before the word, a trail byte that is a letter", "ab", sj("アab"), Fwd | Word, 0, 0, "none"},
        {"before the word, a trail byte that is a delimiter", "ab", sj("ソab"), Fwd | Word, 0, 0, "2+2"},
        {"the same backward", "ab", sj("ソab"), Back | Word, 4, 0, "2+2"},
        {"a full-width space is no delimiter", "ab", sj("ab　"), Fwd | Word, 0, 0, "none"},
        {"half-width kana are word bytes", "ab", sj("abｱ"), Fwd | Word, 0, 0, "none"},
        {"half-width punctuation delimits", "ab", sj("ab｡"), Fwd | Word, 0, 0, "0+2"},
        {"whole word with width folding", "ab", sj("ａｂ"), Fwd | Word | Width, 0, 0, "0+4"},

        // Skipped line breaks and spaces.
        {"a line break inside the match", "ab", "a\r\nb", Fwd | Skip, 0, 0, "0+4"},
        {"a full-width space inside the match", "ab", sj("a　b"), Fwd | Skip, 0, 0, "0+4"},
        {"a line break before the match is not in it", "ab", "\r\nab", Fwd | Skip, 0, 0, "2+2"},
        {"nothing is skipped after the last character", "ab", "ab\r\n", Fwd | Skip, 0, 0, "0+2"},
        {"tabs and spaces", "ab", "a \t b", Fwd | Skip, 0, 0, "0+5"},
        {"line breaks alone", "ab", "a\r\nb", Fwd | hsSkipLineBreaks, 0, 0, "0+4"},
        {"line breaks alone keep spaces", "ab", "a b", Fwd | hsSkipLineBreaks, 0, 0, "none"},
        {"spaces alone keep line breaks", "ab", "a\nb", Fwd | hsSkipSpaces, 0, 0, "none"},
        {"spaces alone, full-width space", "ab", sj("a　b"), Fwd | hsSkipSpaces, 0, 0, "0+4"},
        {"no skipping without the options", "ab", "a\r\nb", Fwd, 0, 0, "none"},
        {"a skip cannot run through the end of the text", "ab", "xa\r\n", Fwd | Skip, 0, 0, "none"},
        {"a space in the pattern is matched, not skipped", "a b", "a b", Fwd | Skip, 0, 0, "0+3"},
        {"skipping with width folding", sj("ａｂ"), "a\r\nb", Fwd | Skip | Width, 0, 0, "0+4"},
        {"skipping inside a Japanese word", sj("メモ"), sj("メ\r\nモ"), Fwd | Skip, 0, 0, "0+6"},
        {"the delimiter after a whole word follows the skipped bytes", "ab", "a\r\nb c", Fwd | Skip | Word, 0, 0,
         "0+4"},
        {"a whole word with skips still needs its delimiter", "ab", "a\r\nbc", Fwd | Skip | Word, 0, 0, "none"},
        {"backward with skipping", "ab", "xa\r\nb", Back | Skip, 5, 0, "1+4"},

        // Character boundaries and the ends of text and pattern.
        {"a trail byte is never a hit", "\\", sj("ソ"), Fwd, 0, 0, "none"},
        {"a trail byte is never a hit backward", "\\", sj("ソ"), Back, 2, 0, "none"},
        {"a backslash after ソ", "\\", sj("ソ") + "\\", Fwd, 0, 0, "2+1"},
        {"A is not the trail byte of ア", "A", sj("ア"), Fwd, 0, 0, "none"},
        {"a folded letter is not the trail byte of ヂ", "a", sj("ヂ"), Fwd, 0, 0, "none"},
        {"A after ア", "A", sj("アA"), Fwd, 0, 0, "2+1"},
        {"forward from a trail byte starts at the next character", "\\", sj("ソ") + "\\", Fwd, 1, 0, "2+1"},
        {"a character made of two trail bytes inside a run", sj("烽"), sj("もももも"), Fwd, 0, 0, "none"},
        {"the same character after the run", sj("烽"), sj("もももも烽"), Fwd, 0, 0, "8+2"},
        {"the same character before the run, backward", sj("烽"), sj("烽もももも"), Back, 10, 0, "0+2"},
        {"a lone lead byte at the end of the text is a character", "\x82", "ab\x82", Fwd, 0, 0, "2+1"},
        {"a hit before a lone lead byte", "b", "ab\x82", Fwd, 0, 0, "1+1"},
        {"a lone lead byte is a word byte", "ab", "ab\x82", Fwd | Word, 0, 0, "none"},
        {"a lone lead byte at the end of the pattern", "a\x82", "a\x82", Fwd, 0, 0, "0+2"},
        {"it does not take a trail byte of the text", "a\x82", sj("aあ"), Fwd, 0, 0, "none"},
        {"it stays alone with width folding", "a\x82", "A\x82", Fwd | Width, 0, 0, "0+2"},
        {"a double-byte pattern is not a lone lead byte", sj("あ"), "x\x82", Fwd | Width, 0, 0, "none"},
        {"width folding cannot run through the end of the text", sj("ａｂ"), sj("xａ"), Fwd | Width, 0, 0, "none"},
        {"a zero byte in the text is a byte like others", std::string("b\0c", 3), std::string("ab\0c", 4), Fwd, 0, 0,
         "1+3"},
    };
    // Every row goes through the same SearchText call, so a new row needs no new code.
    for (const SearchCase& c : cases) {
        // SCOPED_TRACE adds the row's name to any failure raised inside this loop iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(SearchText(c.text, c.selectionStart, c.selectionLength, c.pattern, c.options)), c.expected);
    }
}

// Each character of a CP932 string of the given widths (bytes), in order.
std::vector<std::string> splitChars(const std::string& text) {
    // Cuts a CP932 string into its characters. A lead byte starts a two-byte character, and any
    // other byte stands alone.
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        // If a lead byte is the last byte, substr clamps the length to what is left, so the last
        // piece is one byte long.
        const std::size_t n = Cp932Codec::isLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

// For every half-width form, the full-width form must find it, it must find the full-width form,
// and ToFullWidth must produce the full-width form. Each row pairs the two lists by index.
TEST(SearchText, EveryHalfWidthFormMatchesItsFullWidthForm) {
    struct Row {
        const char* name;
        std::vector<std::string> half;
        std::vector<std::string> full;
    };
    std::vector<std::string> ascii;
    std::vector<std::string> fullAscii;
    // Walks the printable ASCII range from '!' to '~'. The space is checked in its own row, since
    // it is not part of this range.
    for (char c = '!'; c <= '~'; ++c) {
        if (c == '"' || c == '\'' || c == '\\' || c == '~')
            continue; // forms of their own, tested above
        ascii.push_back(std::string(1, c));
        // Full-width ASCII forms sit in the same order starting at U+FF01. For example, 'A' - '!'
        // is 32, and 0xFF01 + 32 is 0xFF21, which is Ａ.
        const char16_t fullWidth = static_cast<char16_t>(0xFF01 + (c - '!'));
        fullAscii.push_back(Cp932Codec::encode(QStringView(&fullWidth, 1)));
    }
    std::vector<std::string> voiced;
    // Each voiced or semi-voiced half-width unit is a single-byte kana followed by a single-byte
    // mark, so the string is cut into two-byte pairs rather than by splitChars.
    const std::string voicedHalf = sj("ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟｳﾞ");
    for (std::size_t i = 0; i < voicedHalf.size(); i += 2)
        voiced.push_back(voicedHalf.substr(i, 2));
    const Row rows[] = {
        {"ASCII", ascii, fullAscii},
        {"space", {" "}, {sj("　")}},
        {"half-width katakana",
         splitChars(sj("｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ")),
         splitChars(sj("。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜"))},
        {"voiced katakana", voiced, splitChars(sj("ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヴ"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A length mismatch would pair the wrong forms, so the loop stops this row here before it
        // compares anything.
        ASSERT_EQ(row.half.size(), row.full.size());
        for (std::size_t i = 0; i < row.half.size(); ++i) {
            const std::string& half = row.half[i];
            const std::string& full = row.full[i];
            SCOPED_TRACE(Cp932Codec::toUtf8(half) + " / " + Cp932Codec::toUtf8(full));
            // The leading byte \x01 matches neither form. Because of it every hit starts at 1,
            // which also proves that a match is found after the start of the text and not only at
            // byte 0.
            const std::string halfHit = "1+" + std::to_string(half.size());
            // A full-width pattern finds the half-width form, and the hit covers the half-width
            // bytes: 1 byte for a plain kana or ASCII character, 2 for a kana with its mark.
            EXPECT_EQ(shown(SearchText("\x01" + half, 0, 0, full, hsForward | hsIgnoreWidth)), halfHit);
            // Every full-width form in these rows is a double-byte character, so a half-width
            // pattern always finds two bytes here.
            EXPECT_EQ(shown(SearchText("\x01" + full, 0, 0, half, hsForward | hsIgnoreWidth)), "1+2");
            // Without hsIgnoreWidth, the two forms must not match each other.
            EXPECT_EQ(shown(SearchText("\x01" + full, 0, 0, half, hsForward)), "none");
            EXPECT_EQ(ToFullWidth(half), full);
        }
    }
}

// ToFullWidth joins a kana and a following mark into one character only when that kana has a
// voiced or semi-voiced form. Otherwise the mark becomes a full-width mark of its own. Double-byte
// characters and bytes with no full-width form pass through unchanged.
TEST(ToFullWidth, JoinsVoicingMarksAndKeepsDoubleByteCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"ASCII", "Ab1", sj("Ａｂ１")},
        {"the four quirks", "\"'\\~", sj("”’￥￣")},
        {"double-byte characters stay", sj("漢ア"), sj("漢ア")},
        {"voiced and semi-voiced kana", sj("ｶﾞﾊﾟｶﾟ"), sj("ガパキ")},
        {"ｳﾞ is ヴ", sj("ｳﾞ"), sj("ヴ")},
        {"ｳﾟ keeps its mark apart", sj("ｳﾟ"), sj("ウ゜")},
        {"a mark on a kana that takes none", sj("ｱﾞ"), sj("ア゛")},
        {"ｰ is no kana of its row", sj("ｰﾞ"), sj("ー゛")},
        {"control bytes and bytes without a form stay", std::string("\t\x7F\xA0\xFD", 4), std::string("\t\x7F\xA0\xFD", 4)},
        {"a lone lead byte at the end stays alone", "a\x82", sj("ａ") + "\x82"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The UTF-8 comparison is there to give a readable failure message. The byte comparison on
        // the next line is the one that pins down the exact CP932 output, including the lone lead
        // byte.
        EXPECT_EQ(Cp932Codec::toUtf8(ToFullWidth(c.text)), Cp932Codec::toUtf8(c.expected));
        EXPECT_EQ(ToFullWidth(c.text), c.expected);
    }
}

// Scanning goes by blocks of bytes: hits next to every block edge, among near misses.
TEST(SearchPattern, FindsHitsAtEveryOffset) {
    // The filler must consist of whole characters that contain no hit. That way the only hit is
    // the inserted one, and its expected start is known exactly.
    struct Case {
        const char* name;
        std::string pattern;
        std::string hit;
        std::string filler; // whole characters that hold no hit
        unsigned options;
    };
    const Case cases[] = {
        {"one byte", "q", "q", "p", hsForward},
        {"one byte, other case", "q", "Q", "pP", hsForward},
        {"a word among its first letter", "needle", "needle", "n", hsForward},
        {"a word among near misses", "needle", "NeeDle", "needl", hsForward},
        {"case-sensitive", "Ab", "Ab", "aAB", hsForward | hsMatchCase},
        {"double-byte", sj("メモ"), sj("メモ"), sj("メ"), hsForward},
        {"full-width letters, other case", sj("ｍｅｍｏ"), sj("ＭＥＭＯ"), sj("ｍｅｍ"), hsForward},
        {"a trail byte among trail bytes", "\\", "\\", sj("ソ"), hsForward},
        {"a kanji among two-trail runs", sj("烽"), sj("烽"), sj("も"), hsForward},
        {"width folding", "memo", sj("ｍｅｍｏ"), "mem", hsForward | hsIgnoreWidth},
        {"skipping", "ab", "a\r\nb", "a\r\n", hsForward | hsSkipLineBreaks | hsSkipSpaces},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pattern is built once per case. The backward one clears hsForward and keeps every
        // other option.
        const SearchPattern forward(c.pattern, c.options);
        const SearchPattern backward(c.pattern, c.options & ~hsForward);
        // Prefixes of 0 to 39 fillers shift the hit across many byte offsets, so it lands next to
        // each edge of the block-wise scan. Near-miss fillers such as "needl" also test that a
        // partial match is rejected.
        for (int repeats = 0; repeats < 40; ++repeats) {
            std::string before;
            for (int k = 0; k < repeats; ++k)
                before += c.filler;
            // Zero, 7 or 14 fillers after the hit make sure that text following the hit neither
            // hides it nor adds a second hit.
            for (int after = 0; after < 3; ++after) {
                std::string text = before + c.hit;
                for (int k = 0; k < after * 7; ++k)
                    text += c.filler;
                SCOPED_TRACE(std::to_string(repeats) + " fillers before, " + std::to_string(after * 7) + " after");
                // The hit always starts right after the prefix. For example, "needle" after 5
                // fillers "n" gives "5+6".
                const std::string expected =
                    std::to_string(before.size()) + "+" + std::to_string(c.hit.size());
                EXPECT_EQ(shown(forward.find(text, 0, 0)), expected);
                // The backward search starts from the end of the text, so the same single hit must
                // be found from the other side.
                EXPECT_EQ(shown(backward.find(text, static_cast<int>(text.size()), 0)), expected);
            }
        }
    }
}

// Feeding each hit back in as the new selection must step through the hits in order, with no
// overlap and no repeats. With "aa" in "aaaaa", going forward gives 0 and then 2, since the
// remaining single byte cannot match. Going backward from 5 gives 3, and then 1.
TEST(SearchPattern, RepeatedFindsVisitEachHitOnce) {
    struct Case {
        const char* name;
        std::string pattern;
        std::string text;
        unsigned options;
        std::vector<int> starts;
    };
    const Case cases[] = {
        {"forward", "ab", "ab xab\r\nAB", hsForward, {0, 4, 8}},
        {"forward, hits do not overlap", "aa", "aaaaa", hsForward, {0, 2}},
        {"backward", "ab", "ab xab\r\nAB", 0, {8, 4, 0}},
        {"backward, hits do not overlap", "aa", "aaaaa", 0, {3, 1}},
        {"forward over double-byte text", sj("メモ"), sj("メモ帳のメモ、メモ"), hsForward, {0, 8, 14}},
        {"whole words", "ab", "ab xab ab", hsForward | hsWholeWord, {0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // prepare builds the pattern once. Each find call below reuses it with a new selection.
        const SearchPattern pattern = SearchPattern::prepare(c.pattern, c.options);
        const bool forward = c.options & hsForward;
        std::vector<int> starts;
        // Starts with an empty selection at the far end of the chosen direction. The fields are
        // found, start and length.
        SearchHit hit{false, forward ? 0 : static_cast<int>(c.text.size()), 0};
        // Passing the previous hit as the selection makes the next search start past it. The cap
        // of 10 stops the loop if a search keeps returning a hit, so the comparison below fails
        // instead of hanging.
        while ((hit = pattern.find(c.text, hit.start, hit.length)).found && starts.size() < 10)
            starts.push_back(hit.start);
        EXPECT_EQ(starts, c.starts);
    }
}

// A prepared pattern holds no state tied to one text. For every text, its result must equal a
// fresh SearchText with the same pattern and options, including the empty text.
TEST(SearchPattern, OnePreparedPatternServesManyTexts) {
    const SearchPattern pattern = SearchPattern::prepare("memo", hsForward | hsIgnoreWidth);
    const std::string texts[] = {sj("ＭＥＭＯ"), "no hit here", sj("メモ memo"), ""};
    for (const std::string& text : texts) {
        SCOPED_TRACE(Cp932Codec::toUtf8(text));
        EXPECT_EQ(shown(pattern.find(text, 0, 0)), shown(SearchText(text, 0, 0, "memo", hsForward | hsIgnoreWidth)));
    }
    // Four full-width letters take two bytes each, hence the length of 8.
    EXPECT_EQ(shown(pattern.find(sj("ＭＥＭＯ"), 0, 0)), "0+8");
    // The katakana take 4 bytes and the space 1, so the ASCII word starts at byte 5. The katakana
    // themselves do not fold to the Latin pattern.
    EXPECT_EQ(shown(pattern.find(sj("メモ memo"), 0, 0)), "5+4");
    // A default-constructed pattern finds nothing, even in a text that contains the word.
    EXPECT_EQ(shown(SearchPattern().find("memo", 0, 0)), "none");
}

} // namespace
