#pragma once

#include <QKeyCombination>

#include <cstdint>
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

// The virtual-key code of a Qt key; 0 when it has none. A symbol reached with Shift
// counts as its key (the Japanese layout), so Shift+1 is VK '1' whether Qt reports
// "!" or "1". `keypad` selects the numeric pad's codes.
int virtualKeyFromQtKey(int qtKey, bool keypad = false);
// 0 when the key has no virtual-key code.
ShortCut fromQt(int qtKey, Qt::KeyboardModifiers modifiers);
ShortCut fromQt(QKeyCombination combination);

// Qt::Key_unknown for 0 or a code Qt has no key for.
QKeyCombination toQt(ShortCut shortCut);

// "Shift+Ctrl+Alt+" then the key's name; "" for 0 or a key without a name.
std::string shortCutToText(ShortCut shortCut);
// The reverse; 0 when the text names no key.
ShortCut textToShortCut(std::string_view text);

} // namespace KeyCodes
