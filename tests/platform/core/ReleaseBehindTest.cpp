/*
 * Tests ReleaseBehind, which gives back a string buffer's memory as readUpTo reports how far it
 * has been read, while the unread bytes and the size stay as they were. A buffer of 40 MiB and a
 * bit is walked through steps forward, backward and past the end, and mincore then counts which
 * pages remain in memory. A 1 MiB buffer is left alone.
 */
#include "ReleaseBehind.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

std::string pattern(size_t byteCount) {
    // Every byte is a lower-case letter, never zero, and adding i / 4096 shifts the run every 4096
    // bytes: byte 0 is 'a', and byte 4096 is (28672 + 1) % 26 = 21, 'v'.
    std::string bytes(byteCount, '\0');
    for (size_t i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return bytes;
}

// Pages of [first, last) of the buffer that are in memory.
size_t residentPages(const std::string& bytes, size_t first, size_t last) {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end rounded down to page boundaries, so only pages wholly
    // inside the range are counted. With 4096-byte pages, a buffer at 0x10010 and first 0, from
    // becomes 0x11000.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(bytes.data()) + first + page - 1) / page * page;
    const uintptr_t to = (reinterpret_cast<uintptr_t>(bytes.data()) + last) / page * page;
    if (to <= from)
        return 0;
    std::vector<unsigned char> map((to - from) / page);
    // When mincore fails, every page is counted as resident, so a failed query can't make the
    // check pass.
    if (::mincore(reinterpret_cast<void*>(from), to - from, map.data()) != 0)
        return map.size();
    size_t resident = 0;
    // Only the low bit of each entry says whether that page is in memory.
    for (unsigned char state : map)
        resident += state & 1;
    return resident;
}

TEST(ReleaseBehindTest, BytesNotYetReadStayAsTheyWereWhileThoseBehindGo) {
    const std::string original = pattern((size_t(40) << 20) + 12345);
    std::string bytes = original;
    ReleaseBehind behind(bytes);
    struct Step {
        const char* name;
        size_t offset;
    };
    const Step steps[] = {
        {"a small step releases nothing yet", 4096 * 3 + 17},
        {"past the first large step", (size_t(9) << 20) + 5},
        {"going back is nothing", 100},
        {"an odd offset further on", (size_t(25) << 20) + 4095},
        {"beyond the end", size_t(1) << 40},
    };
    size_t furthest = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        behind.readUpTo(step.offset);
        // furthest keeps the largest offset reached, cut to the buffer's size, because going back
        // or past the end neither undoes nor extends what was read.
        furthest = std::max(furthest, std::min(step.offset, bytes.size()));
        // The part still to read is whole, to the last byte.
        const size_t unread = std::min(furthest, bytes.size());
        EXPECT_EQ(bytes.compare(unread, std::string::npos, original, unread, std::string::npos), 0);
        EXPECT_EQ(bytes.size(), original.size());
    }
    // The step at 25 MiB passed the first 24 MiB, so none of their whole pages may remain in
    // memory.
    EXPECT_EQ(residentPages(bytes, 0, size_t(24) << 20), 0u) << "read pages must be given back";
    bytes.assign(10, 'x'); // the buffer stays an ordinary string
    EXPECT_EQ(bytes, "xxxxxxxxxx");
}

TEST(ReleaseBehindTest, ASmallBufferIsLeftAlone) {
    const std::string original = pattern(1 << 20);
    std::string bytes = original;
    ReleaseBehind behind(bytes);
    // A 1 MiB buffer read to its end must keep every byte.
    behind.readUpTo(bytes.size());
    EXPECT_EQ(bytes, original);
}

} // namespace
