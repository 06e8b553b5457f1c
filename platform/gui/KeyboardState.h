#pragma once

#include <functional>

// Keyboard lock state read from the X server (XKB). Elsewhere (offscreen, Wayland)
// it reads as off unless a test installs its own probe.
namespace KeyboardState {

bool capsLockOn();
// Replaces the X11 query; an empty probe restores it.
void setCapsLockProbe(std::function<bool()> probe);

} // namespace KeyboardState
