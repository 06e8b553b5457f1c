#include "HeapGrowth.h"

#include "HugePages.h"
#include "MappingFlags.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(HeapGrowthTest, ManySmallBlocksMadeWhileItLivesAreInHugePagesAndKeepTheirBytes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not grow the heap";
#endif
    if (!systemTakesHugePageAdvice())
        GTEST_SKIP() << "this system has no huge pages";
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
