#pragma once

#include "KeyCodes.h"

#include <QKeySequence>

// QKeySequence lives in QtGui, so this one conversion stays out of the plain key codes.
namespace KeyCodes {

// Empty for 0 or a code Qt has no key for.
QKeySequence toKeySequence(ShortCut shortCut);

} // namespace KeyCodes
