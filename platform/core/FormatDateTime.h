#pragma once

#include "DateNames.h"

#include <string>
#include <string_view>
#include <vector>

// A moment of the local calendar, as the date and time insertion formats it.
struct DateTimeParts {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;
    int hour = 0; // 0..23
    int minute = 0;
    int second = 0;
};

// One era of the Japanese calendar: its name in CP932 and its first day.
struct JapaneseEra {
    std::string name;
    int year, month, day;
};

// The eras from 明治 on, oldest first.
const std::vector<JapaneseEra>& japaneseEras();

// The date or time in the format's letters ("yyyy", "m", "mmmm", "d", "dddd", "h", "nn",
// "ss", "ampm", "ggg", "e", quoted text), CP932 bytes in and out; the month and day names
// and the AM/PM strings come from `names`.
std::string FormatDateTime(std::string_view format, const DateTimeParts& when,
                           const DateNames& names);
inline std::string FormatDateTime(std::string_view format, const DateTimeParts& when) {
    return FormatDateTime(format, when, dateNames());
}
