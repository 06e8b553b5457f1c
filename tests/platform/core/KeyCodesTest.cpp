/*
 * Tests KeyCodes, which turns keys into ShortCut values: a key code joined with the scShift,
 * scCtrl and scAlt flags. Tables check the text form in both directions and the mapping from a Qt
 * key and its modifiers. They also check the code chosen from a pair of X keysyms, how the keysyms
 * and the Qt key share that choice, the round trip through toQt, and which stored values count as
 * a hot key.
 */
#include "KeyCodes.h"

#include <gtest/gtest.h>

namespace {

using namespace KeyCodes;

TEST(KeyCodes, ShortCutTextRoundTrips) {
    struct Case {
        const char* name;
        ShortCut value;
        const char* text;
    };
    // Modifiers are always written in the order Shift, Ctrl, Alt, whatever order the bits were set
    // in. Letters and digits show as their character, other keys by short names such as "Del",
    // "PgDn" and "F24", and an OEM key by its symbol. Each row is checked in both directions.
    const Case cases[] = {
        {"Shift+Ctrl letter", scShift | scCtrl | 0x42, "Shift+Ctrl+B"},
        {"Ctrl digit", scCtrl | 0x30, "Ctrl+0"},
        {"function key", 0x72, "F3"},
        {"Shift function key", scShift | 0x72, "Shift+F3"},
        {"all modifiers in order", scShift | scCtrl | scAlt | 0x20, "Shift+Ctrl+Alt+Space"},
        {"delete", 0x2E, "Del"},
        {"insert", scShift | 0x2D, "Shift+Ins"},
        {"enter", scCtrl | 0x0D, "Ctrl+Enter"},
        {"escape", scShift | 0x1B, "Shift+Esc"},
        {"page down", 0x22, "PgDn"},
        {"F24", 0x87, "F24"},
        {"OEM key", scCtrl | 0xBB, "Ctrl+;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortCutToText(c.value), c.text);
        EXPECT_EQ(textToShortCut(c.text), c.value);
    }
    // Zero and empty text map to each other. A modifier with no key, or an unknown key name, reads
    // as 0, and names match in any case.
    EXPECT_EQ(shortCutToText(0), "");
    EXPECT_EQ(textToShortCut(""), 0);
    EXPECT_EQ(textToShortCut("Ctrl+"), 0);
    EXPECT_EQ(textToShortCut("Ctrl+Nothing"), 0);
    EXPECT_EQ(textToShortCut("shift+ctrl+b"), scShift | scCtrl | 0x42);
}

TEST(KeyCodes, QtKeysMapToVirtualKeys) {
    struct Case {
        const char* name;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        ShortCut expected;
    };
    // A Shift+digit that Qt reports as its symbol, like Key_Exclam, gets the digit's code.
    // KeypadModifier selects the pad code, so minus gives 0x6D on the pad and 0xBD on the main
    // block. Key_Backtab becomes Shift+Tab, and a key with no code gives 0.
    const Case cases[] = {
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, scCtrl | 0x53},
        {"Shift+digit reported as its symbol", Qt::Key_Exclam, Qt::ShiftModifier, scShift | 0x31},
        {"Shift+Ctrl+digit as digit", Qt::Key_2, Qt::ShiftModifier | Qt::ControlModifier, scShift | scCtrl | 0x32},
        {"keypad digit", Qt::Key_5, Qt::KeypadModifier, 0x65},
        {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
        {"main minus", Qt::Key_Minus, Qt::NoModifier, 0xBD},
        {"backtab is Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, scShift | 0x09},
        {"F10", Qt::Key_F10, Qt::NoModifier, 0x79},
        {"Alt+Down", Qt::Key_Down, Qt::AltModifier, scAlt | 0x28},
        {"a key without a code", Qt::Key_VolumeUp, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromQt(c.qtKey, c.modifiers), c.expected);
    }
}

// Rows are keys of the us and jp layouts: the keysym without Shift, then with it.
TEST(KeyCodes, CharacterKeysAreNamedByTheirUnshiftedSymbol) {
    struct Case {
        const char* name;
        KeySyms keySyms;
        std::optional<int> expected;
    };
    // Each pair is the keysym without Shift, then with it. Letters match in either case, and
    // layouts whose Shift symbols differ still give one code, so '7' is 0x37 under both us and jp.
    // The shifted keysym also tells keys apart: a backslash over '|' is 0xDC, over '_' is 0xE2. A
    // 0 marks a character key with no code of its own. A nullopt means the keysyms decide nothing
    // (pad, function and editing keys, an empty pair, a non-Latin letter), which leaves the code
    // to the Qt key.
    const Case cases[] = {
        {"digit under us", {'7', '&'}, 0x37},
        {"digit under jp", {'7', '\''}, 0x37},
        {"zero under jp, tilde on Shift", {'0', '~'}, 0x30},
        {"letter", {'b', 'B'}, 0x42},
        {"letter given upper case", {'B', 'B'}, 0x42},
        {"space", {' ', ' '}, 0x20},
        {"semicolon under us", {';', ':'}, 0xBB},
        {"semicolon under jp", {';', '+'}, 0xBB},
        {"colon key under jp", {':', '*'}, 0xBA},
        {"minus under us", {'-', '_'}, 0xBD},
        {"minus under jp", {'-', '='}, 0xBD},
        {"at under jp", {'@', '`'}, 0xC0},
        {"circumflex under jp", {'^', '~'}, 0xDE},
        {"comma", {',', '<'}, 0xBC},
        {"period", {'.', '>'}, 0xBE},
        {"slash", {'/', '?'}, 0xBF},
        {"bracket left", {'[', '{'}, 0xDB},
        {"bracket right", {']', '}'}, 0xDD},
        {"backslash under us", {'\\', '|'}, 0xDC},
        {"yen key under jp", {'\\', '|'}, 0xDC},
        {"ro key under jp", {'\\', '_'}, 0xE2},
        {"yen keysym", {0xA5, '|'}, 0xDC},
        {"us apostrophe is no Shift+7", {'\'', '"'}, 0},
        {"us equals is no minus", {'=', '+'}, 0},
        {"us grave is no at", {'`', '~'}, 0},
        {"pad digit", {0xFF95 /* KP_Home */, 0xFFB7 /* KP_7 */}, std::nullopt},
        {"function key", {0xFFBE /* F1 */, 0xFFBE}, std::nullopt},
        {"delete", {0xFFFF, 0xFFFF}, std::nullopt},
        {"no symbol", {0, 0}, std::nullopt},
        {"cyrillic letter", {0x6C6 /* Cyrillic_ef */, 0x6E6}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(virtualKeyFromKeySyms(c.keySyms), c.expected);
    }
}

TEST(KeyCodes, KeySymsDecideTheKeyAndQtKeysTheRest) {
    struct Case {
        const char* name;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        KeySyms keySyms;
        ShortCut expected;
    };
    const Qt::KeyboardModifiers shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
    // When the keysyms give a code, it wins over the symbol Qt reports, so us Shift+Ctrl+7
    // reported as '&' still gives 0x37. A 0 from them makes the whole ShortCut 0, even with
    // Key_Plus and modifiers. Only a nullopt lets the Qt key and modifiers decide, which keeps the
    // pad code for Key_7 and Shift+Tab for Backtab.
    const Case cases[] = {
        {"us Shift+Ctrl+7 reported as &", Qt::Key_Ampersand, shiftCtrl, {'7', '&'}, scShift | scCtrl | 0x37},
        {"us Shift+Ctrl+2 reported as @", Qt::Key_At, shiftCtrl, {'2', '@'}, scShift | scCtrl | 0x32},
        {"us Shift+9 reported as (", Qt::Key_ParenLeft, Qt::ShiftModifier, {'9', '('}, scShift | 0x39},
        {"us Shift+= has no code", Qt::Key_Plus, shiftCtrl, {'=', '+'}, 0},
        {"jp Shift+Ctrl+0 reported as ~", Qt::Key_AsciiTilde, shiftCtrl, {'0', '~'}, scShift | scCtrl | 0x30},
        {"jp Shift+ro", Qt::Key_Underscore, shiftCtrl, {'\\', '_'}, scShift | scCtrl | 0xE2},
        {"pad digit keeps its pad code", Qt::Key_7, Qt::KeypadModifier, {0xFF95, 0xFFB7}, 0x67},
        {"backtab still Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, {0xFF09, 0xFE20}, scShift | 0x09},
        {"Alt+Down", Qt::Key_Down, Qt::AltModifier, {0xFF54, 0xFF54}, scAlt | 0x28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromQt(c.qtKey, c.modifiers, c.keySyms), c.expected);
    }
}

TEST(KeyCodes, ShortCutsRoundTripThroughQtKeys) {
    // toQt turns a ShortCut back into a form fromQt takes. For these values, the keypad code 0x65
    // included, the round trip gives the same ShortCut.
    for (ShortCut value : {ShortCut(scCtrl | 0x30), ShortCut(0x2E), ShortCut(scAlt | 0x25), ShortCut(0x65)}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(fromQt(toQt(value)), value);
    }
}

TEST(KeyCodes, OnlyAKeyWithTwoModifiersIsAHotKey) {
    struct Case {
        const char* name;
        int64_t stored;
        ShortCut expected;
    };
    // hotKeyOf accepts a stored value only with two or three modifiers, a key and nothing else
    // set; every other row gives 0. -1 and 65535 both have all 16 bits set and are refused. A bit
    // beside the key or above 16 bits also refuses the value rather than being cut off, since
    // cutting 0x10000 away would have left a valid Ctrl+Alt+Q.
    const Case cases[] = {
        {"none", 0, 0},
        {"A alone", 0x41, 0},
        {"Shift+A", scShift | 0x41, 0},
        {"Ctrl+A", scCtrl | 0x41, 0},
        {"Alt+F5", scAlt | 0x74, 0},
        {"Shift+Ctrl+A", scShift | scCtrl | 0x41, scShift | scCtrl | 0x41},
        {"Ctrl+Alt+Q", scCtrl | scAlt | 0x51, scCtrl | scAlt | 0x51},
        {"Shift+Ctrl+Alt+F12", scModifiers | 0x7B, scModifiers | 0x7B},
        {"modifiers without a key", scCtrl | scAlt, 0},
        {"-1, read as 16 bits all set", -1, 0},
        {"65535", 0xFFFF, 0},
        {"stray bits beside the key", scCtrl | scAlt | 0x0141, 0},
        {"past 16 bits", 0x10000 | scCtrl | scAlt | 0x51, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hotKeyOf(c.stored), c.expected);
    }
}

} // namespace
