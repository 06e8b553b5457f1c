#include "TextByteIndex.h"

#include "Cp932Codec.h"

#include <utility>

TextByteIndex::TextByteIndex() { reset({0}); }

void TextByteIndex::reset(std::vector<int> blockByteCounts) {
    if (blockByteCounts.empty())
        blockByteCounts.push_back(0);
    for (int& byteCount : blockByteCounts)
        byteCount = std::max(byteCount, 0);
    m_byteCounts = std::move(blockByteCounts);
    rebuildTree();
}

bool TextByteIndex::replaceBlocks(int firstBlock, int oldBlockCount, const std::vector<int>& byteCounts) {
    const int count = blockCount();
    if (firstBlock < 0 || oldBlockCount < 0 || firstBlock > count - oldBlockCount)
        return false;
    if (count - oldBlockCount + static_cast<int>(byteCounts.size()) < 1)
        return false;
    if (static_cast<int>(byteCounts.size()) == oldBlockCount) {
        // The usual edit inside a line: point updates, no rebuild.
        for (int i = 0; i < oldBlockCount; ++i) {
            const int block = firstBlock + i;
            const int byteCount = std::max(byteCounts[static_cast<size_t>(i)], 0);
            const int delta = byteCount - m_byteCounts[static_cast<size_t>(block)];
            if (delta == 0)
                continue;
            m_byteCounts[static_cast<size_t>(block)] = byteCount;
            addToTree(block, delta);
            m_totalBytes += delta;
        }
        return true;
    }
    const auto first = m_byteCounts.begin() + firstBlock;
    const auto insertAt = m_byteCounts.erase(first, first + oldBlockCount);
    const auto inserted = m_byteCounts.insert(insertAt, byteCounts.begin(), byteCounts.end());
    for (auto it = inserted; it != inserted + static_cast<std::ptrdiff_t>(byteCounts.size()); ++it)
        *it = std::max(*it, 0);
    rebuildTree();
    return true;
}

int TextByteIndex::blockStartByte(int block) const {
    return prefixSum(std::clamp(block, 0, blockCount() - 1));
}

int TextByteIndex::blockAtByte(int byteOffset) const {
    const int target = std::clamp(byteOffset, 0, m_totalBytes);
    // Descend the tree for the most blocks whose bytes and breaks together stay <= target.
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
    return std::min(block, count - 1);
}

int TextByteIndex::byteCountOf(QStringView blockText) {
    int byteCount = 0;
    for (qsizetype i = 0; i < blockText.size(); ++i)
        byteCount += Cp932Codec::byteCountOf(blockText, i);
    return byteCount;
}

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

void TextByteIndex::rebuildTree() {
    const int count = blockCount();
    m_tree.assign(static_cast<size_t>(count) + 1, 0);
    m_totalBytes = -LineBreakBytes;
    for (int i = 1; i <= count; ++i) {
        const int value = m_byteCounts[static_cast<size_t>(i - 1)] + LineBreakBytes;
        m_totalBytes += value;
        m_tree[static_cast<size_t>(i)] += value;
        const int parent = i + (i & -i);
        if (parent <= count)
            m_tree[static_cast<size_t>(parent)] += m_tree[static_cast<size_t>(i)];
    }
    m_highestPowerOfTwo = 1;
    while (m_highestPowerOfTwo * 2 <= count)
        m_highestPowerOfTwo *= 2;
}

void TextByteIndex::addToTree(int block, int delta) {
    const int count = blockCount();
    for (int i = block + 1; i <= count; i += i & -i)
        m_tree[static_cast<size_t>(i)] += delta;
}

int TextByteIndex::prefixSum(int blockCount) const {
    int sum = 0;
    for (int i = blockCount; i > 0; i -= i & -i)
        sum += m_tree[static_cast<size_t>(i)];
    return sum;
}
