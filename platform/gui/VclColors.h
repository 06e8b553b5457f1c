#pragma once

#include "IniValues.h"

#include <QColor>
#include <QIcon>

// A stored colour as the screen shows it: RGB as is, a system colour from the
// application's palette; clNone and clDefault give an invalid colour.
QColor toQColor(IniValues::TColor color);

// The stored form of a screen colour: BGR as the settings keep it; an invalid colour
// gives clNone.
IniValues::TColor fromQColor(const QColor& color);

// A small framed sample of a colour, for the entries of colour lists.
QIcon colorSwatch(IniValues::TColor color);
