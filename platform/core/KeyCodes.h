#pragma once

#include <QKeyCombination>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The 16-bit shortcut value: a Windows virtual-key code in the low byte, plus
// $2000 Shift, $4000 Ctrl, $8000 Alt; 0 is none. Converts to and from Qt keys and
// the text form "Shift+Ctrl+B". The QKeySequence form is in KeySequences.h.
namespace KeyCodes {

using ShortCut = uint16_t;
constexpr ShortCut scShift = 0x2000;
constexpr ShortCut scCtrl = 0x4000;
constexpr ShortCut scAlt = 0x8000;
constexpr ShortCut scModifiers = scShift | scCtrl | scAlt;

constexpr int virtualKey(ShortCut shortCut) { return shortCut & 0xFF; }

// The virtual-key code of a Qt key; 0 when it has none. With nothing but the Qt key
// to go by, a symbol reached with Shift counts as its key on the Japanese layout, so
// Shift+1 is VK '1' whether Qt reports "!" or "1". `keypad` selects the pad's codes.
int virtualKeyFromQtKey(int qtKey, bool keypad = false);
// 0 when the key has no virtual-key code.
ShortCut fromQt(int qtKey, Qt::KeyboardModifiers modifiers);
ShortCut fromQt(QKeyCombination combination);

// The X keysyms of one key: what it gives without Shift and with it.
struct KeySyms {
    uint32_t unshifted = 0;
    uint32_t shifted = 0;
};

// The virtual-key code of a character key, taken from what the key gives without
// Shift, so that no layout's Shift symbols decide it. 0 for a character without a
// code (US "'" or "="); nullopt for a key that gives no character (pad, function and
// editing keys), which its Qt key names instead.
std::optional<int> virtualKeyFromKeySyms(KeySyms keySyms);
// fromQt for a key whose keysyms are known.
ShortCut fromQt(int qtKey, Qt::KeyboardModifiers modifiers, KeySyms keySyms);

// Qt::Key_unknown for 0 or a code Qt has no key for.
QKeyCombination toQt(ShortCut shortCut);

// "Shift+Ctrl+Alt+" then the key's name; "" for 0 or a key without a name.
std::string shortCutToText(ShortCut shortCut);
// The reverse; 0 when the text names no key.
ShortCut textToShortCut(std::string_view text);

// A stored value as a system-wide hot key: a key with at least two of Shift, Ctrl and Alt,
// since a grab of a plain or one-modifier key takes it from every program. Anything else
// (fewer modifiers, no key, a value past 16 bits, stray bits) is none: 0.
ShortCut hotKeyOf(int64_t stored);

} // namespace KeyCodes
