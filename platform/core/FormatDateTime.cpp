/*
 * Formats a date and time by a letter pattern, scanning CP932 bytes one token at a time. Quoted
 * text and non-letters are copied, a two-byte character kept whole; a run of one letter, counted
 * without case, picks the field and its width. An "m" after an hour means minutes, an hour turns
 * twelve-hour when "ampm" comes later, and the era fields use the last Japanese era begun by the
 * date.
 */
#include "FormatDateTime.h"

#include "Cp932Codec.h"

#include <chrono>
#include <cstddef>

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool startsWithNoCase(std::string_view text, size_t at, std::string_view word) {
    // Callers keep at below text.size(); word must already be upper case, as only text is folded.
    if (text.size() - at < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (upper(text[at + i]) != word[i])
            return false;
    return true;
}

// Bytes of the character at `at`: a lead byte with a trail the codec pairs it with is two.
size_t charSize(std::string_view format, size_t at) {
    const auto lead = static_cast<unsigned char>(format[at]);
    // A lead byte at the very end has no trail and counts as one byte.
    if (at + 1 < format.size() &&
        Cp932Codec::isPair(lead, static_cast<unsigned char>(format[at + 1])))
        return 2;
    return 1;
}

// Whether an "ampm" stands anywhere after `at`, outside quoted text.
bool ampmFollows(std::string_view format, size_t at) {
    char quote = 0;
    while (at < format.size()) {
        const char c = format[at];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (startsWithNoCase(format, at, "AMPM")) {
            return true;
        }
        // Stepping by whole characters keeps a trail byte from being read as a quote or an "A".
        at += charSize(format, at);
    }
    return false;
}

std::string number(int value, bool twoDigits) {
    std::string digits = std::to_string(value);
    if (twoDigits && digits.size() < 2)
        digits.insert(0, 1, '0');
    return digits;
}

const JapaneseEra* eraOf(const DateTimeParts& when) {
    const JapaneseEra* found = nullptr;
    for (const JapaneseEra& era : japaneseEras()) {
        // Year, then month, then day decide, so an era has begun on its first day; the last begun
        // era in the oldest-first list wins, and a date before all of them gets null. 1989-01-07
        // still falls in the era begun 1926-12-25.
        const bool started = when.year != era.year     ? when.year > era.year
                             : when.month != era.month ? when.month > era.month
                                                       : when.day >= era.day;
        if (started)
            found = &era;
    }
    return found;
}

int dayOfWeek(const DateTimeParts& when) {
    using namespace std::chrono;
    const year_month_day date{year{when.year}, month{static_cast<unsigned>(when.month)},
                              day{static_cast<unsigned>(when.day)}};
    return static_cast<int>(weekday{sys_days{date}}.c_encoding()); // Sunday = 0
}

size_t runLength(std::string_view format, size_t at) {
    size_t end = at + 1;
    while (end < format.size() && upper(format[end]) == upper(format[at]))
        ++end;
    return end - at;
}

} // namespace

const std::vector<JapaneseEra>& japaneseEras() {
    static const std::vector<JapaneseEra> eras = {
        {Cp932Codec::fromUtf8("明治"), 1868, 1, 1},   {Cp932Codec::fromUtf8("大正"), 1912, 7, 30},
        {Cp932Codec::fromUtf8("昭和"), 1926, 12, 25}, {Cp932Codec::fromUtf8("平成"), 1989, 1, 8},
        {Cp932Codec::fromUtf8("令和"), 2019, 5, 1},
    };
    return eras;
}

std::string FormatDateTime(std::string_view format, const DateTimeParts& when,
                           const DateNames& names) {
    std::string out;
    // Months 1..12 map to 0..11: (1+11)%12 = 0 and (12+11)%12 = 11.
    const auto monthIndex = static_cast<size_t>((when.month + 11) % 12);
    const auto dayIndex = static_cast<size_t>(dayOfWeek(when));
    const JapaneseEra* era = eraOf(when);
    char lastLetter = 0; // "m" right after an hour is the minute
    size_t at = 0;
    while (at < format.size()) {
        const char c = format[at];
        if (c == '\'' || c == '"') {
            // An unclosed quote copies the rest of the format; a closed one copies what lies
            // between and skips both quotes, so two quotes in a row add nothing.
            const size_t close = format.find(c, at + 1);
            const size_t end = close == std::string_view::npos ? format.size() : close;
            out.append(format.substr(at + 1, end - at - 1));
            at = close == std::string_view::npos ? end : end + 1;
            continue;
        }
        if (!isLetter(c)) {
            const size_t size = charSize(format, at);
            out.append(format.substr(at, size));
            at += size;
            continue;
        }
        const size_t count = runLength(format, at);
        char token = upper(c);
        // lastLetter is not reset by non-letters or quoted text, so in "h:mm" the mm is still
        // minutes, while "mmm" stays a month name.
        if (token == 'M' && lastLetter == 'H' && count <= 2)
            token = 'N';
        size_t used = count;
        switch (token) {
        case 'Y':
            // One or two y's give the year mod 100 in two digits, 2024 giving "24"; more give the
            // full year.
            out += count <= 2 ? number(when.year % 100, true) : number(when.year, false);
            break;
        case 'M':
            if (count <= 2)
                out += number(when.month, count == 2);
            else
                out += count == 3 ? names.shortMonthNames[monthIndex]
                                  : names.longMonthNames[monthIndex];
            break;
        case 'D':
            if (count <= 2)
                out += number(when.day, count == 2);
            else
                out += count == 3 ? names.shortDayNames[dayIndex] : names.longDayNames[dayIndex];
            break;
        case 'H': {
            int hour = when.hour;
            if (ampmFollows(format, at + count)) {
                // With an "ampm" later, hours 0 and 12 show as 12, and 13 as 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += number(hour, count >= 2);
            break;
        }
        case 'N':
            out += number(when.minute, count >= 2);
            break;
        case 'S':
            out += number(when.second, count >= 2);
            break;
        case 'G':
            if (era)
                out += count == 1 ? era->name.substr(0, 2) : era->name;
            break;
        case 'E':
            // An era's first year counts as 1: 2019 in the era begun in 2019 gives 1, 2024 gives
            // 6; with no era the plain year is used.
            out += number(era ? when.year - era->year + 1 : when.year, count >= 2);
            break;
        case 'A':
            // An "a" that does not start "ampm" is copied as written, one byte only.
            if (startsWithNoCase(format, at, "AMPM")) {
                out += when.hour < 12 ? names.timeAMString : names.timePMString;
                used = 4;
            } else {
                out += c;
                used = 1;
            }
            break;
        default:
            // A letter with no field is copied as its whole run.
            out.append(format.substr(at, count));
            break;
        }
        lastLetter = token;
        at += used;
    }
    return out;
}
