/*
 * Reads whether Caps Lock is locked. A probe set by tests answers first; otherwise XKB is asked
 * over the application's X connection. The answer is off when not on X11, with no connection, or
 * without XKB.
 */
#include "KeyboardState.h"

#include "Application.h"

#include <QGuiApplication>

#include <cstdlib>
#include <xcb/xcb.h>
// xkb.h names a field 'explicit', a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace KeyboardState {
namespace {

std::function<bool()>& probe() {
    static std::function<bool()> instance;
    return instance;
}

xcb_connection_t* connection() {
    return Application::x11Connection();
}

bool xkbReady(xcb_connection_t* c) {
    // XKB is negotiated once per process and the answer is cached, so a failed negotiation is
    // never retried.
    static bool asked = false;
    static bool ready = false;
    if (!asked) {
        asked = true;
        xcb_xkb_use_extension_reply_t* reply =
            xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
        ready = reply && reply->supported;
        // xcb replies are allocated with malloc, so they are released with free; a null reply is
        // harmless here.
        std::free(reply);
    }
    return ready;
}

} // namespace

bool capsLockOn() {
    if (probe())
        return probe()();
    if (!Application::isX11())
        return false;
    xcb_connection_t* c = connection();
    if (!c || !xkbReady(c))
        return false;
    xcb_xkb_get_state_reply_t* state =
        xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    // Only the locked modifiers count, so a Caps key held down without locking reads as off.
    const bool on = state && (state->lockedMods & XCB_MOD_MASK_LOCK);
    std::free(state);
    return on;
}

void setCapsLockProbe(std::function<bool()> p) { probe() = std::move(p); }

} // namespace KeyboardState
