#include "KeySequences.h"

#include <gtest/gtest.h>

namespace {

using namespace KeyCodes;

TEST(KeySequences, ShortCutsBecomeQtKeySequences) {
    EXPECT_EQ(toKeySequence(scCtrl | 0x53), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(toKeySequence(scShift | scCtrl | 0x42), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_B));
    EXPECT_EQ(toKeySequence(0x72), QKeySequence(Qt::Key_F3));
    EXPECT_TRUE(toKeySequence(0).isEmpty());
}

} // namespace
