/*
 * Keeps each block's break-before-plus-bytes value in a Fenwick tree, so the sum of the first k
 * values is the byte where block k-1's text ends. reset and replaceBlocks change the block list
 * and keep the tree, m_totalBytes and the descent step in step with it, by point updates when the
 * count stays and a full rebuild otherwise. blockStartByte and blockAtByte then read the tree; the
 * static helpers walk one block's text, asking the codec for each UTF-16 unit's byte count.
 */
#include "TextByteIndex.h"

#include "Cp932Codec.h"

#include <utility>

namespace {

// Every block made here starts a line of its own, so each is followed by a CR LF in the byte
// count.
std::vector<TextByteIndex::Block> unjoined(const std::vector<int>& byteCounts) {
    std::vector<TextByteIndex::Block> blocks;
    blocks.reserve(byteCounts.size());
    for (const int byteCount : byteCounts)
        blocks.push_back({byteCount, false});
    return blocks;
}

} // namespace

TextByteIndex::TextByteIndex() { reset(std::vector<Block>{{}}); }

// An empty list still becomes one empty block, so blockCount() - 1 is never negative for the
// clamps elsewhere.
void TextByteIndex::reset(std::vector<Block> blocks) {
    if (blocks.empty())
        blocks.emplace_back();
    for (Block& block : blocks)
        block.byteCount = std::max(block.byteCount, 0);
    m_blocks = std::move(blocks);
    rebuildTree();
}

void TextByteIndex::reset(const std::vector<int>& blockByteCounts) { reset(unjoined(blockByteCounts)); }

bool TextByteIndex::replaceBlocks(int firstBlock, int oldBlockCount, const std::vector<int>& byteCounts) {
    return replaceBlocks(firstBlock, oldBlockCount, unjoined(byteCounts));
}

// The break before a block depends on its own joined flag, so replacing a block can change its
// value by more than its byte count.
bool TextByteIndex::replaceBlocks(int firstBlock, int oldBlockCount, const std::vector<Block>& blocks) {
    const int count = blockCount();
    if (firstBlock < 0 || oldBlockCount < 0 || firstBlock > count - oldBlockCount)
        return false;
    // A replacement that would leave no block at all is refused.
    if (count - oldBlockCount + static_cast<int>(blocks.size()) < 1)
        return false;
    if (static_cast<int>(blocks.size()) == oldBlockCount) {
        // The usual edit inside a line: point updates, no rebuild.
        for (int i = 0; i < oldBlockCount; ++i) {
            const int number = firstBlock + i;
            // Taken before the assignment: a block of 10 bytes after a break (value 12) that
            // becomes 7 bytes joined (value 7) gives a delta of -5.
            const int valueBefore = breakBytesBefore(number) + blockByteCount(number);
            Block& block = m_blocks[static_cast<size_t>(number)];
            block = blocks[static_cast<size_t>(i)];
            block.byteCount = std::max(block.byteCount, 0);
            const int delta = breakBytesBefore(number) + block.byteCount - valueBefore;
            if (delta == 0)
                continue;
            addToTree(number, delta);
            m_totalBytes += delta;
        }
        return true;
    }
    // A changed block count shifts every later tree index, so the tree is built again.
    const auto first = m_blocks.begin() + firstBlock;
    const auto insertAt = m_blocks.erase(first, first + oldBlockCount);
    const auto inserted = m_blocks.insert(insertAt, blocks.begin(), blocks.end());
    for (auto it = inserted; it != inserted + static_cast<std::ptrdiff_t>(blocks.size()); ++it)
        it->byteCount = std::max(it->byteCount, 0);
    rebuildTree();
    return true;
}

int TextByteIndex::blockStartByte(int block) const {
    block = std::clamp(block, 0, blockCount() - 1);
    // Blocks of 5 and 3 bytes, neither joined: block 1 starts at 5 + 2 = 7.
    return prefixSum(block) + breakBytesBefore(block);
}

int TextByteIndex::blockAtByte(int byteOffset) const {
    const int target = std::clamp(byteOffset, 0, m_totalBytes);
    // Descend the tree for the most blocks whose breaks and bytes together stay <= target.
    int block = 0;
    int sum = 0;
    const int count = blockCount();
    for (int step = m_highestPowerOfTwo; step > 0; step >>= 1) {
        const int next = block + step;
        if (next <= count && sum + m_tree[static_cast<size_t>(next)] <= target) {
            block = next;
            sum += m_tree[static_cast<size_t>(next)];
        }
    }
    // A target at the very end of the text counts all blocks, one past the last index.
    block = std::min(block, count - 1);
    // Inside the line break before that block: the line before holds it.
    if (block > 0 && blockStartByte(block) > target)
        --block;
    return block;
}

int TextByteIndex::byteCountOf(QStringView blockText) {
    int byteCount = 0;
    for (qsizetype i = 0; i < blockText.size(); ++i)
        byteCount += Cp932Codec::byteCountOf(blockText, i);
    return byteCount;
}

// For "aあ" (1 + 2 bytes), byte 2 lies inside "あ" and gives index 1; a byte past the block's end
// gives its length.
int TextByteIndex::charIndexAtByte(QStringView blockText, int byteInBlock) {
    int byteOffset = 0;
    for (qsizetype i = 0; i < blockText.size(); ++i) {
        const int byteCount = Cp932Codec::byteCountOf(blockText, i);
        if (byteOffset + byteCount > byteInBlock)
            return static_cast<int>(i);
        byteOffset += byteCount;
    }
    return static_cast<int>(blockText.size());
}

int TextByteIndex::byteOffsetInBlock(QStringView blockText, int charIndex) {
    const qsizetype end = std::clamp<qsizetype>(charIndex, 0, blockText.size());
    int byteOffset = 0;
    for (qsizetype i = 0; i < end; ++i)
        byteOffset += Cp932Codec::byteCountOf(blockText, i);
    return byteOffset;
}

// Each node adds itself to its parent (i plus its lowest set bit) after its own children have been
// added, so the tree is built in one pass.
void TextByteIndex::rebuildTree() {
    const int count = blockCount();
    m_tree.assign(static_cast<size_t>(count) + 1, 0);
    m_totalBytes = 0;
    for (int i = 1; i <= count; ++i) {
        const int value = breakBytesBefore(i - 1) + blockByteCount(i - 1);
        m_totalBytes += value;
        m_tree[static_cast<size_t>(i)] += value;
        const int parent = i + (i & -i);
        if (parent <= count)
            m_tree[static_cast<size_t>(parent)] += m_tree[static_cast<size_t>(i)];
    }
    // The largest power of two not above the count, where the descent in blockAtByte starts.
    m_highestPowerOfTwo = 1;
    while (m_highestPowerOfTwo * 2 <= count)
        m_highestPowerOfTwo *= 2;
}

// Block numbers are 0-based; tree nodes are 1-based.
void TextByteIndex::addToTree(int block, int delta) {
    const int count = blockCount();
    for (int i = block + 1; i <= count; i += i & -i)
        m_tree[static_cast<size_t>(i)] += delta;
}

// The sum of the values of the first blockCount blocks, the parameter hiding the member of that
// name.
int TextByteIndex::prefixSum(int blockCount) const {
    int sum = 0;
    for (int i = blockCount; i > 0; i -= i & -i)
        sum += m_tree[static_cast<size_t>(i)];
    return sum;
}
