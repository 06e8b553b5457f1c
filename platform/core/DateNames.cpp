/*
 * Builds a DateNames from the system locale with each name encoded to CP932. It keeps one
 * process-wide copy that is built on the first dateNames() call and can be changed through the
 * reference it returns.
 */
#include "DateNames.h"

#include "Cp932Codec.h"

#include <QLocale>

DateNames localeDateNames() {
    const QLocale locale = QLocale::system();
    DateNames names;
    for (int m = 0; m < 12; ++m) {
        names.longMonthNames[m] = Cp932Codec::encode(locale.monthName(m + 1, QLocale::LongFormat));
        names.shortMonthNames[m] = Cp932Codec::encode(locale.monthName(m + 1, QLocale::ShortFormat));
    }
    for (int d = 0; d < 7; ++d) {
        // Index 0 is Sunday, which is Qt's 7. Indices 1 to 6 already equal Qt's Monday 1 to
        // Saturday 6.
        const int qtDay = d == 0 ? 7 : d; // Qt counts from Monday = 1
        names.longDayNames[d] = Cp932Codec::encode(locale.dayName(qtDay, QLocale::LongFormat));
        names.shortDayNames[d] = Cp932Codec::encode(locale.dayName(qtDay, QLocale::ShortFormat));
    }
    names.timeAMString = Cp932Codec::encode(locale.amText());
    names.timePMString = Cp932Codec::encode(locale.pmText());
    return names;
}

DateNames& dateNames() {
    static DateNames names = localeDateNames();
    return names;
}
