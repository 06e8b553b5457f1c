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

TEST(KeyCodes, ShortCutsRoundTripThroughQtKeys) {
    for (ShortCut value : {ShortCut(scCtrl | 0x30), ShortCut(0x2E), ShortCut(scAlt | 0x25), ShortCut(0x65)}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(fromQt(toQt(value)), value);
    }
}

} // namespace
