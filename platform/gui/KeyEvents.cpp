#include "KeyEvents.h"

#include "X11KeyMap.h"

#include <QKeyEvent>

namespace KeyCodes {
namespace {

// On xcb the native scan code is the X keycode; events Qt makes up carry 0.
std::optional<KeySyms> keySymsOf(const QKeyEvent& event) {
    const quint32 keycode = event.nativeScanCode();
    return keycode != 0 ? X11KeyMap::keySymsOf(keycode) : std::nullopt;
}

} // namespace

int virtualKeyOf(const QKeyEvent& event) {
    if (const std::optional<KeySyms> keySyms = keySymsOf(event))
        if (const std::optional<int> vk = virtualKeyFromKeySyms(*keySyms))
            return *vk;
    return virtualKeyFromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

ShortCut fromKeyEvent(const QKeyEvent& event) {
    if (const std::optional<KeySyms> keySyms = keySymsOf(event))
        return fromQt(event.key(), event.modifiers(), *keySyms);
    return fromQt(event.key(), event.modifiers());
}

} // namespace KeyCodes
