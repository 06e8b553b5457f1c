#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OutlineNode;
class OutlineTree;

// The document file: CR LF lines of CP932 text holding the whole outline page by
// page, with the selected node and the ten bookmark slots.
namespace DataFile {

inline constexpr std::string_view Signature = "Quillbox Data File";
inline constexpr std::string_view Version = "Version 1.10";
inline constexpr int BookmarkSlots = 10;

enum class ReadStatus {
    Complete,
    Truncated,   // the file ends inside a text or at a page's end: the pages read are in the tree, a lost
                 // top-level node made anew
    NotDataFile, // the first line is not the signature; nothing read
    Damaged,     // the pages read so far are in the tree, for the caller to discard
};

struct ReadResult {
    ReadStatus status = ReadStatus::Complete;
    bool oldFormat = false;
    // Absolute index of the node selected when the file was written; 0 when the
    // file names none or a node it does not hold.
    int32_t savedSelIndex = 0;
    // Present when the file carries bookmark lines: each slot's absolute index, or -1.
    std::optional<std::array<int32_t, BookmarkSlots>> bookmarks;
    bool readable() const { return status == ReadStatus::Complete || status == ReadStatus::Truncated; }
};

// Fills an empty tree from the file's bytes. `progress` hears the bytes taken so far;
// the reader looks at none of them again, so the caller may let their memory go.
ReadResult read(std::string_view bytes, OutlineTree& tree, const std::function<void(size_t)>& progress = {});
// The same with the file's bytes coming piece by piece from fill, which gives 0 at the
// end, so the file is never held whole; read as from all of its bytes at once.
ReadResult read(const std::function<size_t(char* into, size_t byteCount)>& fill, OutlineTree& tree,
                const std::function<void(size_t)>& progress = {});

// The whole tree as file bytes. `bookmarks`: ten slots (null for an empty one), or
// none at all. `progress` hears each page's absolute index once it is written.
std::string write(const OutlineTree& tree, const std::vector<OutlineNode*>* bookmarks,
                  const std::function<void(int)>& progress = {});

// A text as the file stores it: every line break CR LF, a final break added, 0x1A
// dropped, and lines that would end the page escaped.
std::string encodeText(std::string_view text);
// A title on one line: CR and LF become blanks, 0x1A is dropped.
std::string encodeTitle(std::string_view title);

// An optional "-" and decimal digits within 32 bits, nothing else.
std::optional<int32_t> parseNumber(std::string_view line);

} // namespace DataFile
