/*
 * Checks TextByteIndex, which maps byte offsets of CP932 text to block and character positions and
 * back, against counts taken from Cp932Codec::encode. Helpers turn UTF-8 lines into QString
 * blocks, the blocks into per-block byte counts, and those counts into a reset index.
 * expectMatchesRecount then compares every block start, every block size and the owner of every
 * byte with a fresh encoding of the text. Fixed tables cover single offsets, clamping and edits,
 * and two seeded random sequences interleave replaceBlocks calls with recounts. Later tests add
 * joined blocks, which have no line break before them, and check them against a recount that
 * places CR LF only before unjoined blocks.
 */
#include "TextByteIndex.h"

#include "Cp932Codec.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<QString> blocksOf(const std::vector<std::string>& utf8Lines) {
    std::vector<QString> blocks;
    for (const std::string& line : utf8Lines)
        blocks.push_back(QString::fromStdString(line));
    return blocks;
}

// The counts come from TextByteIndex::byteCountOf, so the index is built with its own counting
// while every check measures against Cp932Codec::encode; the two must agree.
std::vector<int> byteCountsOf(const std::vector<QString>& blocks) {
    std::vector<int> counts;
    for (const QString& block : blocks)
        counts.push_back(TextByteIndex::byteCountOf(block));
    return counts;
}

// Returned by value after reset, so each caller gets an index that already holds one entry per
// block.
TextByteIndex indexOf(const std::vector<QString>& blocks) {
    TextByteIndex index;
    index.reset(byteCountsOf(blocks));
    return index;
}

// What the index must agree with: the bytes the codec writes, CR LF between blocks.
std::string encoded(const std::vector<QString>& blocks) {
    std::string bytes;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            bytes += "\r\n";
        bytes += Cp932Codec::encode(blocks[i]);
    }
    return bytes;
}

// Every byte of a block and of the line break after it must map to that block. Bytes past the
// total are skipped, so the text's end offset, which falls only inside the last block's range,
// belongs to the last block. For blocks {"ab", "x"}, bytes 0 to 3 map to block 0, and bytes 4 and
// 5 map to block 1.
void expectMatchesRecount(const TextByteIndex& index, const std::vector<QString>& blocks) {
    // ASSERT rather than EXPECT, so a wrong block count stops the check before the loop asks for
    // blocks the index does not have.
    ASSERT_EQ(index.blockCount(), static_cast<int>(blocks.size()));
    EXPECT_EQ(index.totalByteCount(), static_cast<int>(encoded(blocks).size()));
    int start = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const int block = static_cast<int>(i);
        EXPECT_EQ(index.blockStartByte(block), start) << "block " << block;
        const int byteCount = static_cast<int>(Cp932Codec::encode(blocks[i]).size());
        EXPECT_EQ(index.blockByteCount(block), byteCount) << "block " << block;
        for (int byte = start; byte < start + byteCount + TextByteIndex::LineBreakBytes; ++byte) {
            if (byte <= index.totalByteCount()) {
                EXPECT_EQ(index.blockAtByte(byte), block) << "byte " << byte;
            }
        }
        start += byteCount + TextByteIndex::LineBreakBytes;
    }
}

// "ab日本ｱ" (7 bytes), CR LF, "" , CR LF, "x漢" (3 bytes): 14 bytes.
const std::vector<QString> MixedText = blocksOf({"ab日本ｱ", "", "x漢"});

// One offset case: positionOf must give `position`, and byteOffsetOf of that position must give
// `snappedByteOffset`, which is the start of the character the offset fell in.
struct ByteCase {
    const char* name;
    int byteOffset;
    TextByteIndex::Position position;
    int snappedByteOffset;
};

// Traced on MixedText: 日 takes bytes 2 and 3, so offset 3 lands inside it and snaps back to 2. The
// CR after the first line is byte 7 and the LF is byte 8, both still in block 0. The empty line
// starts at 9 and its break fills 9 and 10. "x漢" starts at 11, 漢 fills 12 and 13, and 14 is the
// end. Offsets outside 0 to 14 clamp to the ends.
const ByteCase ByteCases[] = {
    {"text start", 0, {0, 0}, 0},
    {"ascii", 1, {0, 1}, 1},
    {"double-byte lead", 2, {0, 2}, 2},
    {"inside double-byte snaps back", 3, {0, 2}, 2},
    {"second double-byte", 4, {0, 3}, 4},
    {"inside second double-byte", 5, {0, 3}, 4},
    {"half-width katakana is one byte", 6, {0, 4}, 6},
    {"end of line before CR", 7, {0, 5}, 7},
    {"between CR and LF snaps to the break", 8, {0, 5}, 7},
    {"empty line", 9, {1, 0}, 9},
    {"inside the empty line's break", 10, {1, 0}, 9},
    {"last line start", 11, {2, 0}, 11},
    {"last double-byte", 12, {2, 1}, 12},
    {"inside the last double-byte", 13, {2, 1}, 12},
    {"text end", 14, {2, 2}, 14},
    {"past the end clamps", 99, {2, 2}, 14},
    {"negative clamps", -5, {0, 0}, 0},
};

class ByteToPosition : public testing::TestWithParam<ByteCase> {};

TEST_P(ByteToPosition, MapsAndSnaps) {
    const ByteCase& c = GetParam();
    const TextByteIndex index = indexOf(MixedText);
    // positionOf and byteOffsetOf get a block's characters through this callback, not from the
    // index itself.
    const auto text = [](int block) { return MixedText[static_cast<size_t>(block)]; };
    const TextByteIndex::Position position = index.positionOf(c.byteOffset, text);
    EXPECT_EQ(position.block, c.position.block);
    EXPECT_EQ(position.charIndex, c.position.charIndex);
    EXPECT_EQ(index.byteOffsetOf(position, text), c.snappedByteOffset);
}

// The name generator turns every character that is not a letter or digit into an underscore,
// because gtest test names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(MixedCp932, ByteToPosition, testing::ValuesIn(ByteCases),
                         [](const testing::TestParamInfo<ByteCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Walks every character index of every block, the block's end included, and checks both
// directions. byteOffsetOf must equal the block's start plus the encoded size of its first i
// characters, and positionOf of that offset must return the same position. A fourth block, decoded
// through the codec from raw bytes, adds characters that MixedText does not have.
TEST(TextByteIndex, EveryCharacterPositionRoundTrips) {
    const std::vector<QString> blocks = {MixedText[0], MixedText[1], MixedText[2],
                                         Cp932Codec::decode("\x80\xA0\xFD z")};
    const TextByteIndex index = indexOf(blocks);
    const auto text = [&](int block) { return blocks[static_cast<size_t>(block)]; };
    const std::string bytes = encoded(blocks);
    int expectedByte = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        // `<=` includes the position after the last character, whose offset is where the block's
        // line break starts.
        for (int i = 0; i <= blocks[b].size(); ++i) {
            SCOPED_TRACE("block " + std::to_string(b) + " char " + std::to_string(i));
            const TextByteIndex::Position position{static_cast<int>(b), i};
            const int byteOffset = index.byteOffsetOf(position, text);
            EXPECT_EQ(byteOffset, expectedByte + static_cast<int>(Cp932Codec::encode(blocks[b].left(i)).size()));
            EXPECT_EQ(index.positionOf(byteOffset, text), position);
        }
        expectedByte += static_cast<int>(Cp932Codec::encode(blocks[b]).size()) + TextByteIndex::LineBreakBytes;
    }
    EXPECT_EQ(index.totalByteCount(), static_cast<int>(bytes.size()));
}

// A surrogate pair is two QChar units but one encoded byte, so charIndexAtByte never returns an
// index between its halves: byte 1 gives 1 and byte 2 gives 3, the 'b'. Character index 2, the
// pair's second unit, maps to byte 2, and indices past the block clamp to its byte count, 3.
TEST(TextByteIndex, SurrogatePairCountsAsOneQuestionMark) {
    const QString block = QStringLiteral("a\U0001F600b");
    EXPECT_EQ(TextByteIndex::byteCountOf(block), 3);
    EXPECT_EQ(TextByteIndex::charIndexAtByte(block, 1), 1); // the pair's start
    EXPECT_EQ(TextByteIndex::charIndexAtByte(block, 2), 3); // past the pair
    EXPECT_EQ(TextByteIndex::byteOffsetInBlock(block, 2), 2);
    EXPECT_EQ(TextByteIndex::byteOffsetInBlock(block, 99), 3);
}

// Out-of-range block numbers and byte offsets clamp instead of failing: block 50 starts where the
// last block does, at byte 11. A default index, and an index reset with no counts, both still hold
// one empty block.
TEST(TextByteIndex, ClampsBlocksAndOffsets) {
    const TextByteIndex index = indexOf(MixedText);
    EXPECT_EQ(index.blockAtByte(-1), 0);
    EXPECT_EQ(index.blockAtByte(1000), 2);
    EXPECT_EQ(index.blockStartByte(-3), 0);
    EXPECT_EQ(index.blockStartByte(50), 11);

    TextByteIndex empty;
    EXPECT_EQ(empty.blockCount(), 1);
    EXPECT_EQ(empty.totalByteCount(), 0);
    EXPECT_EQ(empty.blockAtByte(5), 0);
    empty.reset(std::vector<int>{});
    EXPECT_EQ(empty.blockCount(), 1);
}

// Describes one replaceBlocks call: remove oldBlockCount blocks from firstBlock and put the
// inserted lines in their place. The same splice on the block list gives the text that the index
// is checked against.
struct EditCase {
    const char* name;
    std::vector<std::string> before;
    int firstBlock;
    int oldBlockCount;
    std::vector<std::string> inserted;
};

const EditCase EditCases[] = {
    {"type into a line", {"ab", "日本", "x"}, 1, 1, {"日a本"}},
    {"split a line", {"ab", "日本", "x"}, 1, 1, {"日", "本"}},
    {"join two lines", {"ab", "日本", "x"}, 0, 2, {"ab日本"}},
    {"paste several lines", {"ab", "日本", "x"}, 2, 1, {"x1", "ｶﾅ", "", "4"}},
    {"delete across every line", {"ab", "日本", "x"}, 0, 3, {"a"}},
    {"empty a line", {"ab", "日本", "x"}, 1, 1, {""}},
    {"insert lines at the start", {"ab"}, 0, 1, {"新", "ab"}},
};

// Each case applies to the QString blocks the same erase and insert that replaceBlocks applies to
// the counts, then recounts the whole text.
TEST(TextByteIndex, ReplacedBlocksMatchARecount) {
    for (const EditCase& c : EditCases) {
        SCOPED_TRACE(c.name);
        std::vector<QString> blocks = blocksOf(c.before);
        TextByteIndex index = indexOf(blocks);
        const std::vector<QString> inserted = blocksOf(c.inserted);
        ASSERT_TRUE(index.replaceBlocks(c.firstBlock, c.oldBlockCount, byteCountsOf(inserted)));
        blocks.erase(blocks.begin() + c.firstBlock, blocks.begin() + c.firstBlock + c.oldBlockCount);
        blocks.insert(blocks.begin() + c.firstBlock, inserted.begin(), inserted.end());
        expectMatchesRecount(index, blocks);
    }
}

// Refused ranges: one running past the last of three blocks, one starting before the first, and
// one that would leave no block. A refusal must leave the index as it was, which the closing
// recount confirms.
TEST(TextByteIndex, RefusesRangesThatDoNotFit) {
    const std::vector<QString> blocks = blocksOf({"ab", "日本", "x"});
    TextByteIndex index = indexOf(blocks);
    EXPECT_FALSE(index.replaceBlocks(2, 2, std::vector<int>{1}));
    EXPECT_FALSE(index.replaceBlocks(-1, 1, std::vector<int>{1}));
    EXPECT_FALSE(index.replaceBlocks(0, 3, std::vector<int>{}));
    expectMatchesRecount(index, blocks);
}

// Point updates and rebuilds interleaved, as typing, Enter and Backspace mix them.
TEST(TextByteIndex, LongEditSequenceMatchesARecount) {
    std::vector<QString> blocks;
    for (int i = 0; i < 40; ++i)
        blocks.push_back(i % 3 == 0 ? QStringLiteral("日本語の行") : QStringLiteral("ascii ｶﾅ"));
    TextByteIndex index = indexOf(blocks);
    // A fixed seed and a linear congruential step, so every run replays the same 300 edits.
    uint32_t seed = 12345;
    const auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(bound));
    };
    const QString pieces[] = {QStringLiteral("漢"), QStringLiteral("a"), QStringLiteral("ｱ"), QString()};
    for (int step = 0; step < 300; ++step) {
        const int count = static_cast<int>(blocks.size());
        // first lies in 0 to count-1, so count - first is at least 1 and next never gets a zero
        // bound. oldCount also stays within the blocks left from first.
        const int first = next(count);
        const int oldCount = 1 + next(std::min(3, count - first));
        // Zero to three copies of one two-piece string; the empty piece makes short and empty
        // lines possible.
        std::vector<QString> inserted(static_cast<size_t>(next(4)), pieces[next(4)] + pieces[next(4)]);
        // replaceBlocks refuses to leave no block, so an extra block is added to keep the
        // ASSERT_TRUE below valid.
        if (count - oldCount + static_cast<int>(inserted.size()) < 1)
            inserted.push_back(pieces[1]);
        ASSERT_TRUE(index.replaceBlocks(first, oldCount, byteCountsOf(inserted)));
        blocks.erase(blocks.begin() + first, blocks.begin() + first + oldCount);
        blocks.insert(blocks.begin() + first, inserted.begin(), inserted.end());
        SCOPED_TRACE("step " + std::to_string(step));
        expectMatchesRecount(index, blocks);
        // Stops at the first failing step, since every later step would carry the same divergence.
        if (testing::Test::HasFailure())
            return;
    }
}

// Blocks of a long line shown in pieces: a joined block has no line break before it.
struct JoinedBlock {
    QString text;
    bool joined;
};

// Each JoinedBlock becomes a Block made of its encoded byte count and its join flag.
std::vector<TextByteIndex::Block> indexBlocksOf(const std::vector<JoinedBlock>& blocks) {
    std::vector<TextByteIndex::Block> result;
    for (const JoinedBlock& block : blocks)
        result.push_back({TextByteIndex::byteCountOf(block.text), block.joined});
    return result;
}

// The bytes of each block's start and the block each byte belongs to, counted from the text.
void expectMatchesJoinedRecount(const TextByteIndex& index, const std::vector<JoinedBlock>& blocks) {
    ASSERT_EQ(index.blockCount(), static_cast<int>(blocks.size()));
    std::vector<int> owner; // per byte offset, the block it belongs to
    std::vector<int> starts;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // A CR LF comes before every block except the first and the joined ones. Its two bytes
        // belong to the block before it, as in the unjoined recount.
        if (i > 0 && !blocks[i].joined) {
            owner.push_back(static_cast<int>(i) - 1); // CR
            owner.push_back(static_cast<int>(i) - 1); // LF
        }
        starts.push_back(static_cast<int>(owner.size()));
        const int byteCount = static_cast<int>(Cp932Codec::encode(blocks[i].text).size());
        for (int b = 0; b < byteCount; ++b)
            owner.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(index.totalByteCount(), static_cast<int>(owner.size()));
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(index.blockStartByte(static_cast<int>(i)), starts[i]) << "block " << i;
    for (size_t byte = 0; byte < owner.size(); ++byte) {
        // At a join the byte is the next block's first; the last block also holds the end.
        EXPECT_EQ(index.blockAtByte(static_cast<int>(byte)), owner[byte]) << "byte " << byte;
    }
    // The end offset, one past the last byte, belongs to the last block.
    EXPECT_EQ(index.blockAtByte(static_cast<int>(owner.size())), static_cast<int>(blocks.size()) - 1);
}

// Traced: "ab日" takes bytes 0 to 3, and "本c" joins at 4 to 6. Its CR LF is 7 and 8, so "x" starts
// at 9. After that come "x" (1 byte), a CR LF (2), "ｶﾅ" (2), and then "漢字" (4) and "z" (1), which
// join with no break. The total is 19 bytes.
TEST(TextByteIndex, JoinedBlocksHaveNoLineBreak) {
    const std::vector<JoinedBlock> blocks = {
        {QStringLiteral("ab日"), false}, {QStringLiteral("本c"), true}, {QStringLiteral("x"), false},
        {QStringLiteral("ｶﾅ"), false},  {QStringLiteral("漢字"), true}, {QStringLiteral("z"), true},
    };
    TextByteIndex index;
    index.reset(indexBlocksOf(blocks));
    EXPECT_EQ(index.totalByteCount(), 4 + 3 + 2 + 1 + 2 + 2 + 4 + 1);
    EXPECT_TRUE(index.isJoined(1));
    EXPECT_FALSE(index.isJoined(2));
    EXPECT_EQ(index.blockStartByte(1), 4);  // right after "ab日"
    EXPECT_EQ(index.blockAtByte(4), 1);     // the join belongs to the block that starts there
    EXPECT_EQ(index.blockAtByte(7), 1);     // the line break after "本c"
    EXPECT_EQ(index.blockStartByte(2), 9);
    expectMatchesJoinedRecount(index, blocks);

    // The first block never joins, also when it becomes first by an edit.
    TextByteIndex first;
    // Both flags are set, yet only the second one counts: 3 + 2 bytes with no break gives 5. Once
    // the first block is removed, the 2-byte block starts at 0 and the total drops to 2.
    first.reset({{3, true}, {2, true}});
    EXPECT_EQ(first.totalByteCount(), 5);
    EXPECT_FALSE(first.isJoined(0));
    ASSERT_TRUE(first.replaceBlocks(0, 1, std::vector<TextByteIndex::Block>{}));
    EXPECT_EQ(first.totalByteCount(), 2);
    EXPECT_EQ(first.blockStartByte(0), 0);
}

// Joins made and taken away among point updates and rebuilds.
TEST(TextByteIndex, JoinEditSequenceMatchesARecount) {
    std::vector<JoinedBlock> blocks;
    for (int i = 0; i < 30; ++i)
        blocks.push_back({i % 3 == 0 ? QStringLiteral("日本語") : QStringLiteral("ascii ｶﾅ"), i % 4 == 1});
    TextByteIndex index;
    index.reset(indexBlocksOf(blocks));
    uint32_t seed = 987;
    const auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(bound));
    };
    const QString pieces[] = {QStringLiteral("漢"), QStringLiteral("a"), QStringLiteral("ｱ"), QString()};
    for (int step = 0; step < 300; ++step) {
        const int count = static_cast<int>(blocks.size());
        const int first = next(count);
        const int oldCount = 1 + next(std::min(3, count - first));
        // As many blocks as before half the time: the point updates, joins switched on and off.
        const int newCount = next(2) == 0 ? oldCount : next(4);
        std::vector<JoinedBlock> inserted;
        for (int i = 0; i < newCount; ++i)
            inserted.push_back({pieces[next(4)] + pieces[next(4)], next(2) == 0});
        if (count - oldCount + static_cast<int>(inserted.size()) < 1)
            inserted.push_back({pieces[1], false});
        ASSERT_TRUE(index.replaceBlocks(first, oldCount, indexBlocksOf(inserted)));
        blocks.erase(blocks.begin() + first, blocks.begin() + first + oldCount);
        blocks.insert(blocks.begin() + first, inserted.begin(), inserted.end());
        // The index drops the join of whichever block becomes first. The model drops it too, so
        // the two still agree if a later edit inserts a block ahead of it.
        blocks.front().joined = false;
        SCOPED_TRACE("step " + std::to_string(step));
        expectMatchesJoinedRecount(index, blocks);
        if (testing::Test::HasFailure())
            return;
    }
}

} // namespace
