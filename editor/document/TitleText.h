#pragma once

#include <QString>
#include <QStringView>

// What a typed or pasted title keeps: no line breaks, and only what CP932 can hold.
QString cleanTitle(QStringView typed);
