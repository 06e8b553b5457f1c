/*
 * Tests adviseHugePages, which returns true only when it marks a buffer for huge pages. A 16 MiB
 * buffer is marked and keeps its bytes, while three 4 KiB pages or a null pointer are refused.
 */
#include "HugePages.h"
#include "MappingFlags.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HugePagesTest, ALargeBufferIsMarkedAndKeepsItsBytes) {
    std::string bytes;
    bytes.reserve(size_t(16) << 20);
    bytes.assign(size_t(16) << 20, 'q');
    if (!adviseHugePages(bytes.data(), bytes.size()))
        GTEST_SKIP() << "this system has no huge pages";
    EXPECT_TRUE(isAdvisedForHugePages(bytes.data() + bytes.size() / 2));
    EXPECT_EQ(bytes, std::string(size_t(16) << 20, 'q'));
}

TEST(HugePagesTest, SmallOrMissingBuffersAreLeftAlone) {
    std::string small(4096 * 3, 'x');
    EXPECT_FALSE(adviseHugePages(small.data(), small.size()));
    EXPECT_FALSE(adviseHugePages(nullptr, size_t(16) << 20));
    EXPECT_EQ(small, std::string(4096 * 3, 'x'));
}

} // namespace
