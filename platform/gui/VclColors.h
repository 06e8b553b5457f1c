#pragma once

#include "IniValues.h"

#include <QColor>

// A stored colour as the screen shows it: RGB as is, a system colour from the
// application's palette; clNone and clDefault give an invalid colour.
QColor toQColor(IniValues::TColor color);
