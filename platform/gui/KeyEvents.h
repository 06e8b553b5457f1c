#pragma once

#include "KeyCodes.h"

class QKeyEvent;

// The key of a key event as our codes name it. A real key under X11 is named by its
// X keycode's keysyms, so Shift+digit and Shift+punctuation keep their key on every
// layout; other events (offscreen, synthetic) by Qt's key.
namespace KeyCodes {

int virtualKeyOf(const QKeyEvent& event);
ShortCut fromKeyEvent(const QKeyEvent& event);

} // namespace KeyCodes
