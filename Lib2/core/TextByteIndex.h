#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <vector>

// Byte offsets into a text kept as blocks of UTF-16, counted as its CP932 bytes with
// CR LF between blocks, or nothing before a block that joins the one before it (a long line
// shown as several blocks). The blocks' byte counts sit in a Fenwick tree, so finding the
// block of a byte offset or the first byte of a block costs log(blocks); only the one
// block holding a position is walked character by character.
class TextByteIndex {
public:
    static constexpr int LineBreakBytes = 2;

    struct Block {
        int byteCount = 0;
        bool joined = false; // continues the line of the block before it
        friend bool operator==(const Block&, const Block&) = default;
    };

    struct Position {
        int block = 0;
        int charIndex = 0; // UTF-16 units into the block
        friend bool operator==(const Position&, const Position&) = default;
    };

    TextByteIndex(); // one empty block, as an empty document has

    // At least one block; a negative count is taken as 0. The first block never joins.
    void reset(std::vector<Block> blocks);
    void reset(const std::vector<int>& blockByteCounts);
    // Blocks [firstBlock, firstBlock + oldBlockCount) become these blocks.
    // False, and nothing changed, when the range does not fit or no block would remain.
    bool replaceBlocks(int firstBlock, int oldBlockCount, const std::vector<Block>& blocks);
    bool replaceBlocks(int firstBlock, int oldBlockCount, const std::vector<int>& byteCounts);

    int blockCount() const { return static_cast<int>(m_blocks.size()); }
    int blockByteCount(int block) const { return m_blocks[static_cast<size_t>(block)].byteCount; }
    bool isJoined(int block) const { return block > 0 && m_blocks[static_cast<size_t>(block)].joined; }
    int totalByteCount() const { return m_totalBytes; }
    int blockStartByte(int block) const;
    // The block whose bytes or following line break hold byteOffset (clamped to the text); at
    // a join, the block that starts there.
    int blockAtByte(int byteOffset) const;

    // byteOffset clamped to the text; inside a double-byte character or a line break it
    // snaps back to the start of that character or break. blockText(block) gives a block's text.
    template <typename BlockText> Position positionOf(int byteOffset, BlockText&& blockText) const {
        const int block = blockAtByte(byteOffset);
        const int start = blockStartByte(block);
        const int inBlock = std::clamp(byteOffset - start, 0, blockByteCount(block));
        const QString text = blockText(block);
        return {block, charIndexAtByte(text, inBlock)};
    }
    template <typename BlockText> int byteOffsetOf(Position position, BlockText&& blockText) const {
        const int block = std::clamp(position.block, 0, blockCount() - 1);
        const QString text = blockText(block);
        return blockStartByte(block) + byteOffsetInBlock(text, position.charIndex);
    }

    static int byteCountOf(QStringView blockText);
    // The character holding byte byteInBlock (its start when inside it); the block's end past it.
    static int charIndexAtByte(QStringView blockText, int byteInBlock);
    // Bytes before charIndex (clamped to the block).
    static int byteOffsetInBlock(QStringView blockText, int charIndex);

private:
    void rebuildTree();
    void addToTree(int block, int delta);
    int prefixSum(int blockCount) const;
    int breakBytesBefore(int block) const { return block == 0 || isJoined(block) ? 0 : LineBreakBytes; }

    std::vector<Block> m_blocks;
    std::vector<int> m_tree; // 1-based Fenwick tree over the break before a block + its bytes
    int m_highestPowerOfTwo = 1;
    int m_totalBytes = 0;
};
