#include "HugePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The VmFlags line of the mapping that holds address, from /proc/self/smaps.
std::string flagsOfMappingHolding(const void* address) {
    const auto where = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 &&
            line.find(':') > line.find(' ')) {
            inside = from <= where && where < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

TEST(HugePagesTest, ALargeBufferIsMarkedAndKeepsItsBytes) {
    std::string bytes;
    bytes.reserve(size_t(16) << 20);
    bytes.assign(size_t(16) << 20, 'q');
    if (!adviseHugePages(bytes.data(), bytes.size()))
        GTEST_SKIP() << "this system has no huge pages";
    EXPECT_NE(flagsOfMappingHolding(bytes.data() + bytes.size() / 2).find(" hg"),
              std::string::npos);
    EXPECT_EQ(bytes, std::string(size_t(16) << 20, 'q'));
}

TEST(HugePagesTest, SmallOrMissingBuffersAreLeftAlone) {
    std::string small(4096 * 3, 'x');
    EXPECT_FALSE(adviseHugePages(small.data(), small.size()));
    EXPECT_FALSE(adviseHugePages(nullptr, size_t(16) << 20));
    EXPECT_EQ(small, std::string(4096 * 3, 'x'));
}

} // namespace
