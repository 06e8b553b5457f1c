#include "HeapGrowth.h"

#include "HugePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The VmFlags line of the mapping that holds address, from /proc/self/smaps.
std::string flagsOfMappingHolding(const void* address) {
    const auto where = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
            inside = from <= where && where < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

bool systemTakesTheHint() {
    std::string probe;
    probe.reserve(size_t(8) << 20);
    return adviseHugePages(probe.data(), probe.capacity());
}

} // namespace

TEST(HeapGrowthTest, ManySmallBlocksMadeWhileItLivesAreInHugePagesAndKeepTheirBytes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not grow the heap";
#endif
    if (!systemTakesTheHint())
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
        marked += flagsOfMappingHolding(blocks[static_cast<size_t>(i)]->data()).find(" hg") != std::string::npos;
    EXPECT_EQ(marked, 3);
    for (int i = 0; i < BlockCount; ++i)
        ASSERT_EQ(*blocks[static_cast<size_t>(i)], std::string(500, static_cast<char>('a' + i % 26)));
}
