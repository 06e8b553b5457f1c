/*
 * Tests CompactString in two widths, a 16-byte Title and a default Text the size of one pointer,
 * and NodePool. Each string type keeps short contents in place and longer ones on the heap.
 * runRoundTrips builds each case byte string and passes it through construction, copy, move,
 * assignment, self-substring assignment, append, concatenation, clear and fill. After every step
 * checkHolds compares the result with a std::string. The NodePool test checks that every block
 * maps back to its pool's owner and that freed blocks are handed out again.
 */
#include "CompactString.h"
#include "NodePool.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Title = CompactString<16>;
using Text = CompactString<>;

struct Case {
    const char* name;
    std::string bytes;
};

// Around both in-place limits, with NUL and high bytes, which a CP932 text holds.
const Case Cases[] = {
    {"empty", ""},
    {"one byte", "a"},
    {"seven bytes, the short in-place limit", "1234567"},
    {"eight bytes", "12345678"},
    {"fifteen bytes, the title's in-place limit", "\x83\x81\x83\x82 1000000000"},
    {"sixteen bytes", "\x83\x81\x83\x82 10000000000"},
    {"NUL and high bytes", std::string("\0\xff\x81\x40\r\n", 6)},
    {"a long memo", std::string(5000, 'x') + "\r\n"},
};

// Checks the bytes, the size, emptiness and comparison with std::string. Embedded NUL and high
// bytes must survive, so strings are compared by length and not up to a terminator.
template <typename String> void checkHolds(const String& s, const std::string& bytes) {
    EXPECT_EQ(std::string(s.view()), bytes);
    EXPECT_EQ(s.size(), bytes.size());
    EXPECT_EQ(s.empty(), bytes.empty());
    EXPECT_TRUE(s == bytes);
}

template <typename String> void runRoundTrips() {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        String made(c.bytes);
        checkHolds(made, c.bytes);
        String copied(made);
        checkHolds(copied, c.bytes);
        String moved(std::move(copied));
        checkHolds(moved, c.bytes);
        // The moved-from string is expected to be left empty, not merely valid.
        checkHolds(copied, "");
        String assigned = "previous text, long enough for the heap";
        assigned = made;
        checkHolds(assigned, c.bytes);
        // The view points into the string's own buffer. The assignment has to read those bytes
        // before it replaces or shrinks that buffer. For "12345678" the result is "5678".
        assigned = std::string_view(assigned).substr(assigned.size() / 2); // a part of itself
        checkHolds(assigned, c.bytes.substr(c.bytes.size() / 2));
        String appended(made);
        appended += "\r\n";
        checkHolds(appended, c.bytes + "\r\n");
        EXPECT_EQ(made + "!", c.bytes + "!");
        EXPECT_EQ("<" + made, "<" + c.bytes);
        String cleared(made);
        cleared.clear();
        checkHolds(cleared, "");
        String filled;
        // Fill-assignment of count copies of one byte, sized like each case, so it too crosses the
        // in-place limits.
        filled.assign(c.bytes.size(), 'z');
        checkHolds(filled, std::string(c.bytes.size(), 'z'));
    }
}

TEST(CompactStringTest, HoldsEveryTextByteForByteInPlaceOrOnTheHeap) {
    runRoundTrips<Title>();
    runRoundTrips<Text>();
}

TEST(CompactStringTest, TakesOnlyItsOwnBytes) {
    // Text has no member beyond a single pointer, and Title uses exactly its 16 bytes.
    EXPECT_EQ(sizeof(Text), sizeof(void*));
    EXPECT_EQ(sizeof(Title), 16u);
}

// NodePool::ownerOf is static and gets the owner from the block address alone, so blocks from two
// pools must each map back to the pointer their pool was built with.
TEST(NodePoolTest, BlocksKnowTheirOwnerAndAreReused) {
    int firstOwner = 0;
    int secondOwner = 0;
    NodePool first(&firstOwner);
    NodePool second(&secondOwner);
    // Enough blocks to span several sections and slabs.
    std::vector<void*> blocks;
    for (int i = 0; i < 40000; ++i)
        blocks.push_back(first.allocate(i % 2 ? 112 : 64));
    void* other = second.allocate(64);
    EXPECT_EQ(NodePool::ownerOf(other), &secondOwner);
    std::set<void*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());
    for (void* block : blocks)
        ASSERT_EQ(NodePool::ownerOf(block), &firstOwner);
    // A block released and then asked for at the same size comes back first: blocks[11] is a
    // 112-byte block, since 11 is odd.
    first.release(blocks[11], 112);
    EXPECT_EQ(first.allocate(112), blocks[11]);
    // Each block goes back with the size it was allocated with, by the same odd/even rule.
    for (size_t i = 0; i < blocks.size(); ++i)
        first.release(blocks[i], i % 2 ? 112 : 64);
    // Emptied, the pool starts afresh and still serves its owner.
    void* again = first.allocate(64);
    EXPECT_EQ(NodePool::ownerOf(again), &firstOwner);
    first.release(again, 64);
    second.release(other, 64);
}

} // namespace
