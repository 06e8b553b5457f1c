/*
 * Keeps what CP932 can hold of a typed title, then drops CR and LF.
 */
#include "TitleText.h"

#include "Cp932Codec.h"

QString cleanTitle(QStringView typed) {
    QString title = Cp932Codec::filterInput(typed);
    title.remove(QLatin1Char('\r'));
    title.remove(QLatin1Char('\n'));
    return title;
}
