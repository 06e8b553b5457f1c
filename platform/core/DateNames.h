#pragma once

#include <array>
#include <string>

// The month and day names and the AM/PM strings that date formatting uses, process-wide, in CP932.
// They start as the user's locale's names.
struct DateNames {
    std::array<std::string, 12> longMonthNames;
    std::array<std::string, 12> shortMonthNames;
    std::array<std::string, 7> longDayNames; // Sunday first
    std::array<std::string, 7> shortDayNames;
    std::string timeAMString; // what "ampm" shows before and after noon
    std::string timePMString;
};

DateNames& dateNames();
DateNames localeDateNames();
