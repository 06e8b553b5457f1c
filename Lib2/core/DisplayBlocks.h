#pragma once

#include <QStringView>

#include <string_view>
#include <vector>

// Where a long line is cut into the display blocks the memo shows it in: Qt lays out a block
// as a whole, and a long run without a break opportunity costs far more than its length.
// No block holds more than maxChars characters; a cut goes after a blank when one lies in
// the last quarter of the block, and never inside a CP932 pair or a UTF-16 surrogate pair.
namespace DisplayBlocks {

// Byte offsets into a line of CP932 bytes (no CR or LF) at which the blocks after the first start.
std::vector<size_t> cutsInBytes(std::string_view line, int maxChars);
// The same for a line of text, as UTF-16 indexes.
std::vector<int> cutsInText(QStringView line, int maxChars);

} // namespace DisplayBlocks
