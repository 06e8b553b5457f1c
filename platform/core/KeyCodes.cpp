/*
 * Converts between the 16-bit ShortCut, Qt key codes, X keysyms and the "Shift+Ctrl+B" text form.
 * Digits, letters, number-pad digits and function keys map by arithmetic on fixed code ranges.
 * Every other key goes through the Keys table, which each direction searches in order, taking the
 * first match. Entries 0x6A to 0x6F are the pad's and share Qt keys with main-keyboard entries, so
 * lookups from a Qt key filter on Qt's keypad flag, and toQt sets that flag for them. A known key
 * yields its code in the low byte with modifier bits above it; an unknown one yields 0.
 */
#include "KeyCodes.h"

#include <array>

namespace KeyCodes {
namespace {

// One key outside the arithmetic ranges. Lookups by vk read the first entry with that code;
// lookups by Qt key accept either column.
struct KeyEntry {
    int vk;
    int qtKey;      // the key Qt reports without Shift
    int shiftedKey; // with Shift on the Japanese layout, 0 when the same
    const char* name;
};

// Keys that are not letters, digits or function keys.
constexpr KeyEntry Keys[] = {
    {0x08, Qt::Key_Backspace, 0, "BkSp"},
    {0x09, Qt::Key_Tab, Qt::Key_Backtab, "Tab"},
    {0x0D, Qt::Key_Return, Qt::Key_Enter, "Enter"},
    {0x13, Qt::Key_Pause, 0, "Pause"},
    {0x14, Qt::Key_CapsLock, 0, "Caps Lock"},
    {0x1B, Qt::Key_Escape, 0, "Esc"},
    {0x20, Qt::Key_Space, 0, "Space"},
    {0x21, Qt::Key_PageUp, 0, "PgUp"},
    {0x22, Qt::Key_PageDown, 0, "PgDn"},
    {0x23, Qt::Key_End, 0, "End"},
    {0x24, Qt::Key_Home, 0, "Home"},
    {0x25, Qt::Key_Left, 0, "Left"},
    {0x26, Qt::Key_Up, 0, "Up"},
    {0x27, Qt::Key_Right, 0, "Right"},
    {0x28, Qt::Key_Down, 0, "Down"},
    {0x2C, Qt::Key_Print, 0, "Print Screen"},
    {0x2D, Qt::Key_Insert, 0, "Ins"},
    {0x2E, Qt::Key_Delete, 0, "Del"},
    {0x2F, Qt::Key_Help, 0, "Help"},
    {0x6A, Qt::Key_Asterisk, 0, "Num *"},
    {0x6B, Qt::Key_Plus, 0, "Num +"},
    {0x6D, Qt::Key_Minus, 0, "Num -"},
    {0x6E, Qt::Key_Period, 0, "Num Del"},
    {0x6F, Qt::Key_Slash, 0, "Num /"},
    {0x90, Qt::Key_NumLock, 0, "Num Lock"},
    {0x91, Qt::Key_ScrollLock, 0, "Scroll Lock"},
    {0xBA, Qt::Key_Colon, Qt::Key_Asterisk, ":"},
    {0xBB, Qt::Key_Semicolon, Qt::Key_Plus, ";"},
    {0xBC, Qt::Key_Comma, Qt::Key_Less, ","},
    {0xBD, Qt::Key_Minus, Qt::Key_Equal, "-"},
    {0xBE, Qt::Key_Period, Qt::Key_Greater, "."},
    {0xBF, Qt::Key_Slash, Qt::Key_Question, "/"},
    {0xC0, Qt::Key_At, Qt::Key_QuoteLeft, "@"},
    {0xDB, Qt::Key_BracketLeft, Qt::Key_BraceLeft, "["},
    {0xDC, Qt::Key_yen, Qt::Key_Bar, "\\"},
    {0xDD, Qt::Key_BracketRight, Qt::Key_BraceRight, "]"},
    {0xDE, Qt::Key_AsciiCircum, Qt::Key_AsciiTilde, "^"},
    {0xE2, Qt::Key_Backslash, Qt::Key_Underscore, "_"},
    {0x0C, Qt::Key_Clear, 0, "Clear"},
};

// Shift+digit on the Japanese layout.
constexpr std::array<int, 10> ShiftedDigits{0,
                                            Qt::Key_Exclam,
                                            Qt::Key_QuoteDbl,
                                            Qt::Key_NumberSign,
                                            Qt::Key_Dollar,
                                            Qt::Key_Percent,
                                            Qt::Key_Ampersand,
                                            Qt::Key_Apostrophe,
                                            Qt::Key_ParenLeft,
                                            Qt::Key_ParenRight};

// The pad's *, +, -, . and / keys. Their Qt keys also belong to main-keyboard entries, such as
// 0xBD for Key_Minus, so this decides which entry a lookup may return.
bool isPadShared(int vk) { return vk >= 0x6A && vk <= 0x6F; }

// Names are not unique per text: 0x35 and the pad's 0x65 both read "5", and textToShortCut,
// searching upward, returns 0x35. Function keys run from F1 at 0x70 to F24 at 0x87; an unknown
// code gives an empty name.
std::string keyName(int vk) {
    if (vk >= 0x30 && vk <= 0x39)
        return std::string(1, static_cast<char>('0' + vk - 0x30));
    if (vk >= 0x41 && vk <= 0x5A)
        return std::string(1, static_cast<char>('A' + vk - 0x41));
    if (vk >= 0x60 && vk <= 0x69) // the pad's digits read as plain digits
        return std::string(1, static_cast<char>('0' + vk - 0x60));
    if (vk >= 0x70 && vk <= 0x87)
        return std::string("F").append(std::to_string(vk - 0x6F));
    for (const KeyEntry& entry : Keys)
        if (entry.vk == vk)
            return entry.name;
    return {};
}

// Folds only ASCII letters; other bytes must match exactly. Callers that first check equal sizes
// get a case-blind equality.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = static_cast<char>(b - 'a' + 'A');
        if (a != b)
            return false;
    }
    return true;
}

// A vk of 0 gives 0 whatever the modifiers, so an unknown key never becomes a modifier-only value.
// Key_Backtab counts as Shift even when the Shift flag is missing.
ShortCut withModifiers(int vk, int qtKey, Qt::KeyboardModifiers modifiers) {
    if (vk == 0)
        return 0;
    ShortCut value = static_cast<ShortCut>(vk);
    if (modifiers.testFlag(Qt::ShiftModifier) || qtKey == Qt::Key_Backtab)
        value |= scShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        value |= scCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        value |= scAlt;
    return value;
}

// Keysyms of Latin-1 characters are their code points.
constexpr uint32_t XkSpace = 0x20;
constexpr uint32_t XkTilde = 0x7E;
constexpr uint32_t XkBackslash = 0x5C;
constexpr uint32_t XkUnderscore = 0x5F;
constexpr uint32_t XkYen = 0xA5;

} // namespace

int virtualKeyFromQtKey(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? 0x60 : 0x30) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 0x41 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    // Starts at 1 because slot 0 holds no symbol and would match a Qt key of 0. Example:
    // Key_QuoteDbl sits at index 2, giving 0x32.
    for (size_t d = 1; d < ShiftedDigits.size(); ++d)
        if (ShiftedDigits[d] == qtKey)
            return 0x30 + static_cast<int>(d);
    // Only entries whose pad-ness matches the flag are considered. Key_Minus gives 0xBD from the
    // main keyboard and 0x6D with keypad set; Key_Asterisk without it finds 0xBA through its Shift
    // column.
    for (const KeyEntry& entry : Keys) {
        if (entry.qtKey == 0 || isPadShared(entry.vk) != keypad)
            continue;
        if (entry.qtKey == qtKey || entry.shiftedKey == qtKey)
            return entry.vk;
    }
    // Example: Key_Enter with the keypad flag matches no pad entry, so the second pass finds 0x0D
    // through Enter's Shift column.
    if (keypad) // pad keys without a pad code of their own
        return virtualKeyFromQtKey(qtKey, false);
    return 0;
}

ShortCut fromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    return withModifiers(virtualKeyFromQtKey(qtKey, modifiers.testFlag(Qt::KeypadModifier)), qtKey, modifiers);
}

ShortCut fromQt(QKeyCombination combination) {
    return fromQt(static_cast<int>(combination.key()), combination.keyboardModifiers());
}

std::optional<int> virtualKeyFromKeySyms(KeySyms keySyms) {
    const uint32_t sym = keySyms.unshifted;
    // Keys that give neither printable ASCII nor the yen sign are left to the Qt-key path.
    if ((sym < XkSpace || sym > XkTilde) && sym != XkYen)
        return std::nullopt;
    if (sym >= '0' && sym <= '9')
        return 0x30 + static_cast<int>(sym - '0');
    if (sym >= 'a' && sym <= 'z')
        return 0x41 + static_cast<int>(sym - 'a');
    if (sym >= 'A' && sym <= 'Z')
        return 0x41 + static_cast<int>(sym - 'A');
    // The jp layout gives backslash on both the yen key and the ro key; only their
    // Shift symbols tell them apart. Elsewhere backslash is the yen key's code.
    if (sym == XkBackslash)
        return keySyms.shifted == XkUnderscore ? 0xE2 : 0xDC;
    // Qt's keys for these characters are their code points too. Only the unshifted
    // column: US "=" is the jp layout's Shift+"-", yet no key of ours.
    for (const KeyEntry& entry : Keys)
        if (!isPadShared(entry.vk) && entry.qtKey == static_cast<int>(sym))
            return entry.vk;
    // Example: ':' is 0x3A, the value of Qt::Key_Colon, giving 0xBA. "'" is in no entry's
    // unshifted column and falls through to 0.
    return 0;
}

ShortCut fromQt(int qtKey, Qt::KeyboardModifiers modifiers, KeySyms keySyms) {
    // Only nullopt falls back to the Qt key. A 0 reaches withModifiers and gives 0, so a codeless
    // character is never read through its Qt key.
    const std::optional<int> vk = virtualKeyFromKeySyms(keySyms);
    if (!vk)
        return fromQt(qtKey, modifiers);
    return withModifiers(*vk, qtKey, modifiers);
}

QKeyCombination toQt(ShortCut shortCut) {
    const int vk = virtualKey(shortCut);
    Qt::KeyboardModifiers modifiers;
    if (shortCut & scShift)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortCut & scAlt)
        modifiers |= Qt::AltModifier;
    int key = 0;
    // Each code maps back to its unshifted Qt key, so 0xBA with Shift gives Shift+Key_Colon, not
    // Key_Asterisk.
    if (vk >= 0x30 && vk <= 0x39)
        key = Qt::Key_0 + (vk - 0x30);
    else if (vk >= 0x41 && vk <= 0x5A)
        key = Qt::Key_A + (vk - 0x41);
    else if (vk >= 0x60 && vk <= 0x69) {
        key = Qt::Key_0 + (vk - 0x60);
        modifiers |= Qt::KeypadModifier;
    } else if (vk >= 0x70 && vk <= 0x87)
        key = Qt::Key_F1 + (vk - 0x70);
    else
        for (const KeyEntry& entry : Keys)
            if (entry.vk == vk) {
                key = entry.qtKey;
                if (isPadShared(vk))
                    modifiers |= Qt::KeypadModifier;
                break;
            }
    if (key == 0)
        return QKeyCombination(Qt::Key_unknown);
    return QKeyCombination(modifiers, static_cast<Qt::Key>(key));
}

std::string shortCutToText(ShortCut shortCut) {
    const std::string name = keyName(virtualKey(shortCut));
    if (name.empty())
        return {};
    std::string text;
    // Prefixes always come out in Shift, Ctrl, Alt order, whatever bits are set.
    if (shortCut & scShift)
        text += "Shift+";
    if (shortCut & scCtrl)
        text += "Ctrl+";
    if (shortCut & scAlt)
        text += "Alt+";
    return text + name;
}

ShortCut textToShortCut(std::string_view text) {
    ShortCut modifiers = 0;
    // Prefixes are accepted in any order, repeated and in any case: "alt+shift+b" and
    // "Shift+Alt+B" both give 0xA042.
    for (;;) {
        if (startsWithIgnoringCase(text, "Shift+"))
            modifiers |= scShift, text.remove_prefix(6);
        else if (startsWithIgnoringCase(text, "Ctrl+"))
            modifiers |= scCtrl, text.remove_prefix(5);
        else if (startsWithIgnoringCase(text, "Alt+"))
            modifiers |= scAlt, text.remove_prefix(4);
        else
            break;
    }
    if (text.empty())
        return 0;
    // Takes the first code from 0x08 upward whose name equals the rest exactly. "Num Del" never
    // matches "Del" because the lengths differ.
    for (int vk = 0x08; vk <= 0xFF; ++vk) {
        const std::string name = keyName(vk);
        if (!name.empty() && name.size() == text.size() && startsWithIgnoringCase(text, name))
            return static_cast<ShortCut>(vk | modifiers);
    }
    return 0;
}

ShortCut hotKeyOf(int64_t stored) {
    // Rejects non-positive values and values wider than 16 bits before the narrowing cast could
    // wrap them.
    if (stored <= 0 || stored > 0xFFFF)
        return 0;
    const auto shortCut = static_cast<ShortCut>(stored);
    if (virtualKey(shortCut) == 0 || (shortCut & ~(scModifiers | 0xFF)) != 0)
        return 0;
    const int modifiers = ((shortCut & scShift) ? 1 : 0) + ((shortCut & scCtrl) ? 1 : 0) +
                          ((shortCut & scAlt) ? 1 : 0);
    // Example: 0x6042 is Shift+Ctrl+B, which has two modifiers and is kept; 0x4042, Ctrl+B alone,
    // gives 0.
    return modifiers >= 2 ? shortCut : 0;
}

} // namespace KeyCodes
