/*
 * Checks two pure helpers of GlobalHotKey with no X server involved. grabMasks lists every
 * modifier mask a key grab must cover, so that the hot key still fires with Caps Lock or Num Lock
 * on. namedKeySym maps a virtual-key code to the keysym of a key that has no character. Each case
 * runs under SCOPED_TRACE so that a failure names its case.
 */
#include "GlobalHotKey.h"

#include <gtest/gtest.h>

#include <xcb/xproto.h>

#include <vector>

namespace {

TEST(GlobalHotKey, EveryLockStateOfTheKeyIsGrabbed) {
    struct Case {
        const char* name;
        uint16_t base;
        uint16_t numLock;
        std::vector<uint16_t> masks;
    };
    // The Num Lock modifier is passed in rather than fixed, because the X server decides which
    // ModN it is; Mod2 serves as the example.
    constexpr uint16_t Lock = XCB_MOD_MASK_LOCK, Num = XCB_MOD_MASK_2, Ctrl = XCB_MOD_MASK_CONTROL;
    // Order matters because EXPECT_EQ compares the vectors element by element: base, base|Lock,
    // base|Num, then base|Num|Lock. With numLock 0 the Num variants would only repeat the first
    // two, so just two masks are expected.
    const Case cases[] = {
        {"no modifier", 0, Num, {0, Lock, Num, uint16_t(Num | Lock)}},
        {"Ctrl",
         Ctrl,
         Num,
         {Ctrl, uint16_t(Ctrl | Lock), uint16_t(Ctrl | Num), uint16_t(Ctrl | Num | Lock)}},
        {"no Num Lock on this server", Ctrl, 0, {Ctrl, uint16_t(Ctrl | Lock)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlobalHotKey::grabMasks(c.base, c.numLock), c.masks);
    }
}

TEST(GlobalHotKey, KeysWithoutACharacterHaveTheirKeySyms) {
    struct Case {
        const char* name;
        int virtualKey;
        std::optional<uint32_t> keySym;
    };
    // The F-keys and keypad digits map to runs of consecutive keysyms, and checking both ends of
    // each run (F1, F12, F24; pad 0, pad 9) covers those ranges. A letter, code 0 and a code
    // outside the table all give nullopt.
    const Case cases[] = {
        {"F1", 0x70, 0xFFBE},
        {"F12", 0x7B, 0xFFC9},
        {"F24", 0x87, 0xFFD5},
        {"pad 0", 0x60, 0xFFB0},
        {"pad 9", 0x69, 0xFFB9},
        {"Space", 0x20, 0x20},
        {"Return", 0x0D, 0xFF0D},
        {"Delete", 0x2E, 0xFFFF},
        {"Home", 0x24, 0xFF50},
        {"pad *", 0x6A, 0xFFAA},
        {"a letter is no named key", 0x41, std::nullopt},
        {"nothing at 0", 0x00, std::nullopt},
        {"an unknown code", 0x92, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlobalHotKey::namedKeySym(c.virtualKey), c.keySym);
    }
}

} // namespace
