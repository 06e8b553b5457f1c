#pragma once

#include "KeyCodes.h"

#include <cstdint>
#include <optional>

// The X server's keyboard map, read over Qt's own connection and read again when the
// server reports a new one (setxkbmap, xmodmap).
namespace X11KeyMap {

// The keysyms of an X keycode; nullopt off X11 or for a keycode that gives none.
std::optional<KeyCodes::KeySyms> keySymsOf(uint32_t keycode);

} // namespace X11KeyMap
