/*
 * Tests HeapGrowth, which is made with a byte amount and polled after each allocation while it
 * lives. One test checks that blocks allocated during its life lie in memory advised for huge
 * pages and keep their bytes. The other checks that memory freed during its life goes back to the
 * system when it is destroyed, measured by VmRSS. Both skip under AddressSanitizer, whose
 * allocator works differently.
 */
#include "HeapGrowth.h"

#include "HugePages.h"
#include "MappingFlags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

TEST(HeapGrowthTest, ManySmallBlocksMadeWhileItLivesAreInHugePagesAndKeepTheirBytes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not grow the heap";
#endif
    if (!systemTakesHugePageAdvice())
        GTEST_SKIP() << "this system has no huge pages";
    // 100000 blocks of 500 bytes is about 50 MB, the amount HeapGrowth is given. Blocks at a
    // quarter, at half and at the end are sampled for the advice.
    constexpr int BlockCount = 100000; // some 50 MB
    std::vector<std::unique_ptr<std::string>> blocks;
    blocks.reserve(BlockCount);
    {
        HeapGrowth growth(size_t(50) << 20);
        for (int i = 0; i < BlockCount; ++i) {
            blocks.push_back(std::make_unique<std::string>(500, static_cast<char>('a' + i % 26)));
            growth.poll();
        }
    }
    int marked = 0;
    for (int i : {BlockCount / 4, BlockCount / 2, BlockCount - 1})
        marked += isAdvisedForHugePages(blocks[static_cast<size_t>(i)]->data());
    EXPECT_EQ(marked, 3);
    for (int i = 0; i < BlockCount; ++i)
        ASSERT_EQ(*blocks[static_cast<size_t>(i)],
                  std::string(500, static_cast<char>('a' + i % 26)));
}

namespace {

long residentKilobytes() {
    // VmRSS is read in kB; the result is 0 if the line is missing.
    std::ifstream status("/proc/self/status");
    std::string word;
    long kilobytes = 0;
    while (status >> word) {
        if (word == "VmRSS:")
            status >> kilobytes;
    }
    return kilobytes;
}

} // namespace

// A list grown by doubling leaves each smaller copy freed in the middle of the heap, where
// it stays resident unless given back: a million children would cost eight bytes more each.
TEST(HeapGrowthTest, MemoryFreedWhileItLivedGoesBackWhenItEnds) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory itself";
#endif
    std::vector<std::unique_ptr<char[]>> pins;
    std::unique_ptr<char[]> list;
    size_t freedBytes = 0;
    long before = 0;
    {
        HeapGrowth growth(size_t(32) << 20);
        // The sizes run 1, 2, 4 and 8 MiB. Each replaced copy adds half the new size, so 1 + 2 + 4
        // = 7 MiB is freed, and at least 3/4 of that, 5376 KiB, must come back.
        for (size_t bytes = size_t(1) << 20; bytes <= (size_t(8) << 20); bytes *= 2) {
            auto grown = std::make_unique<char[]>(bytes);
            std::memset(grown.get(), 1, bytes);
            if (list)
                freedBytes += bytes / 2;
            list = std::move(grown);
            pins.push_back(std::make_unique<char[]>(64)); // keeps the freed copy off the heap's top
            growth.poll();
        }
        // Measured inside the scope, before the destructor gives memory back.
        before = residentKilobytes();
    }
    const long givenBack = before - residentKilobytes();
    EXPECT_GE(givenBack, static_cast<long>(freedBytes / 1024) * 3 / 4) << "freed " << freedBytes / 1024 << " KiB";
    EXPECT_EQ(list[(size_t(8) << 20) - 1], 1);
}
