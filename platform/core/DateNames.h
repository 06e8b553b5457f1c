#pragma once

#include <array>
#include <string>

// The month and day names that date formatting uses, process-wide, in CP932.
// They start as the user's locale's names.
struct DateNames {
    std::array<std::string, 12> longMonthNames;
    std::array<std::string, 12> shortMonthNames;
    std::array<std::string, 7> longDayNames; // Sunday first
    std::array<std::string, 7> shortDayNames;
};

DateNames& dateNames();
DateNames localeDateNames();
