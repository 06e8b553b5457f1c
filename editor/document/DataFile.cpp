#include "DataFile.h"

#include "Cp932Codec.h"
#include "LargeBuffer.h"
#include "LineReader.h"
#include "OutlineTree.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace DataFile {
namespace {

constexpr std::string_view CurrentNodeMarker = "::CurrentNode::";
constexpr std::string_view BookmarksMarker = "::Bookmarks::";
constexpr std::string_view PageMarker = "::Page::";
constexpr std::string_view TextBegin = "begin{{";
constexpr std::string_view TextEnd = "}}end";
constexpr char EndOfFile = 0x1A;
constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';

bool startsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

void appendNumber(std::string& out, int64_t value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
    out += "\r\n";
}

void appendLine(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

// The first CR, LF or 0x1A from `from` on, or `end`; sixteen bytes a step where the
// processor compares them at once, else eight. Lead bytes need no look: a byte that can
// follow one is never CR, LF or 0x1A, so those three keep their meaning wherever they
// stand and every other byte is copied as it is.
const char* nextBreakOrEnd(const char* from, const char* end) {
#ifdef __SSE2__
    const __m128i returns = _mm_set1_epi8(CarriageReturn);
    const __m128i feeds = _mm_set1_epi8(LineFeed);
    const __m128i ends = _mm_set1_epi8(EndOfFile);
    for (; end - from >= 16; from += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, returns), _mm_cmpeq_epi8(block, feeds)),
                                           _mm_cmpeq_epi8(block, ends));
        if (const int mask = _mm_movemask_epi8(found))
            return from + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    constexpr uint64_t Ones = 0x0101010101010101u;
    constexpr uint64_t Highs = 0x8080808080808080u;
    const auto holds = [](uint64_t word, unsigned char byte) {
        const uint64_t x = word ^ (Ones * byte);
        return (x - Ones) & ~x & Highs;
    };
    for (; end - from >= 8; from += 8) {
        uint64_t word;
        std::memcpy(&word, from, sizeof word);
        if (holds(word, CarriageReturn) | holds(word, LineFeed) | holds(word, EndOfFile))
            break;
    }
    while (from != end && *from != CarriageReturn && *from != LineFeed && *from != EndOfFile)
        ++from;
    return from;
}

// A text's lines, each ended by CR LF, a final break added, 0x1A dropped, a line that would
// end the page escaped: run by run, straight into the file's bytes.
void appendEncodedText(std::string& out, std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    size_t lineStart = out.size();
    const auto endLine = [&out, &lineStart] {
        if (isEscapedTextEnd(std::string_view(out).substr(lineStart)))
            out += '\\';
        out += "\r\n";
        lineStart = out.size();
    };
    while (at != end) {
        const char* const stop = nextBreakOrEnd(at, end);
        out.append(at, static_cast<size_t>(stop - at));
        if (stop == end)
            break;
        if (*stop == EndOfFile) { // the reader would take it for the end of the file
            at = stop + 1;
            continue;
        }
        at = stop + (*stop == CarriageReturn && stop + 1 != end && stop[1] == LineFeed ? 2 : 1);
        endLine();
    }
    if (out.size() > lineStart)
        endLine();
}

// A title on its line: CR and LF become blanks, 0x1A is dropped.
void appendEncodedTitle(std::string& out, std::string_view title) {
    const char* at = title.data();
    const char* const end = at + title.size();
    while (at != end) {
        const char* const stop = nextBreakOrEnd(at, end);
        out.append(at, static_cast<size_t>(stop - at));
        if (stop == end)
            break;
        if (*stop != EndOfFile)
            out += ' ';
        at = stop + 1;
    }
}

// The next node in pre-order and its level, kept along the walk: asking each node for
// its level would climb to the top every time.
OutlineNode* nextWithLevel(OutlineNode* node, int& level) {
    if (node->hasChildren()) {
        ++level;
        return node->getFirstChild();
    }
    for (; node; node = node->parent(), --level)
        if (OutlineNode* sibling = node->getNextSibling())
            return sibling;
    return nullptr;
}

// Keeps a kind the tree knows for a user node.
int userKind(int32_t value) { return value >= nkCategory && value <= nkResult ? value : nkMemo; }

// One page's lines up to "begin{{". A file that ends before they are all there is damaged:
// a line read past the end is empty, which no number line or "begin{{" can be.
struct PageRead {
    bool damaged = false;
    int32_t level = 0;
    std::string title;
    int32_t image = 0;
    int32_t selected = 0;
    bool expanded = false;
};

PageRead readPageHeader(LineReader& reader, bool oldFormat, int previousLevel, int topLevelPages) {
    PageRead page;
    const auto next = [&reader, &page](std::string_view& line) {
        if (reader.atEnd()) {
            page.damaged = true;
            return false;
        }
        line = reader.readLine();
        return true;
    };
    const auto number = [&](int32_t& value) {
        std::string_view line;
        if (!next(line))
            return false;
        const std::optional<int32_t> parsed = parseNumber(line);
        if (!parsed) {
            page.damaged = true;
            return false;
        }
        value = *parsed;
        return true;
    };
    if (!number(page.level))
        return page;
    // A page must hang below the page before it, and there are exactly two top-level pages.
    if (page.level < 0 || page.level > previousLevel + 1 || (page.level == 0 && topLevelPages == 2)) {
        page.damaged = true;
        return page;
    }
    std::string_view line;
    if (!next(line))
        return page;
    page.title = line; // the line goes with the next one read
    if (!number(page.image) || !number(page.selected))
        return page;
    if (!oldFormat) {
        if (!next(line))
            return page;
        page.expanded = line == "TRUE";
    }
    if (next(line) && line != TextBegin)
        page.damaged = true;
    return page;
}

// A file cut inside a text or at a page's end still opens as a document: the top-level
// nodes it lost are made anew.
void addMissingTopLevel(OutlineTree& tree, int topLevelPages) {
    if (topLevelPages == 0) {
        OutlineNode* document = tree.add(nullptr, "Untitled");
        tree.setImageIndex(document, nkDocument);
        tree.setSelectedIndex(document, nkDocument);
    }
    if (topLevelPages < 2) {
        OutlineNode* paperFolder = tree.add(nullptr, "Paper Folder");
        tree.setImageIndex(paperFolder, nkPaperFolder);
        tree.setSelectedIndex(paperFolder, nkPaperFolder);
    }
}

} // namespace

std::optional<int32_t> parseNumber(std::string_view line) {
    std::string_view digits = line;
    if (!digits.empty() && digits.front() == '-')
        digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec != std::errc() || end != line.data() + line.size())
        return std::nullopt;
    return value;
}

std::string encodeText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    appendEncodedText(out, text);
    return out;
}

std::string encodeTitle(std::string_view title) {
    std::string out;
    out.reserve(title.size());
    appendEncodedTitle(out, title);
    return out;
}

std::string write(const OutlineTree& tree, const std::vector<OutlineNode*>* bookmarks,
                  const std::function<void(int)>& progress) {
    size_t estimate = 128;
    for (OutlineNode* node = tree.getFirstNode(); node; node = node->getNext())
        estimate += 64 + node->text().size() + (node->data() ? node->data()->MemoStr.size() + 2 : 0);
    std::string out;
    reserveLarge(out, estimate + estimate / 32);

    appendLine(out, Signature);
    appendLine(out, Version);
    appendLine(out, {});
    appendLine(out, CurrentNodeMarker);
    appendNumber(out, tree.selected() ? tree.selected()->absoluteIndex() : 0);
    appendLine(out, {});
    appendLine(out, BookmarksMarker);
    if (bookmarks && !bookmarks->empty()) {
        for (int slot = 0; slot < BookmarkSlots; ++slot) {
            const OutlineNode* node = slot < static_cast<int>(bookmarks->size()) ? (*bookmarks)[slot] : nullptr;
            if (node)
                appendNumber(out, node->absoluteIndex());
            else
                appendLine(out, "None");
        }
    } else {
        appendLine(out, "nil");
    }

    int index = 0;
    int level = 0;
    for (OutlineNode* node = tree.getFirstNode(); node; node = nextWithLevel(node, level), ++index) {
        // The most a page can take: a text grows at most to twice its size (a lone break
        // becomes CR LF) plus a final break, the lines around it stay under 96 bytes. So
        // the buffer never grows by itself into memory that was not advised.
        const TNodeData* data = level > 0 ? node->data() : nullptr;
        reserveLarge(out, out.size() + 96 + node->text().size() + (data ? 2 * data->MemoStr.size() + 3 : 0));
        appendLine(out, {});
        appendLine(out, PageMarker);
        appendNumber(out, level);
        appendEncodedTitle(out, node->text());
        out += "\r\n";
        appendNumber(out, node->imageIndex());
        appendNumber(out, node->selectedIndex());
        appendLine(out, node->expanded() ? "TRUE" : "FALSE");
        appendLine(out, TextBegin);
        if (data)
            appendEncodedText(out, data->MemoStr);
        appendLine(out, TextEnd);
        if (progress)
            progress(index);
    }
    return out;
}

namespace {

ReadResult readLines(LineReader& reader, OutlineTree& tree, const std::function<void(size_t)>& progress) {
    ReadResult result;
    const auto report = [&] {
        if (progress)
            progress(reader.consumed());
    };
    const auto damaged = [&result] {
        result.status = ReadStatus::Damaged;
        result.bookmarks.reset();
        return result;
    };

    // A longer first line is not the signature: it is read no further, however long it is.
    if (reader.readLineWithin(Signature.size()) != Signature) {
        result.status = ReadStatus::NotDataFile;
        return result;
    }
    report();
    if (reader.atEnd())
        return damaged();
    std::string_view line = reader.readLine();
    if (line.size() < 9 || line[8] < '0' || line[8] > '9')
        return damaged();
    result.oldFormat = line[8] == '0';

    // Taken as numbers at once: no view into the bytes is kept past a progress report.
    std::vector<std::optional<int32_t>> bookmarkLines;
    if (!result.oldFormat) {
        while (!startsWith(line, CurrentNodeMarker) && !reader.atEnd())
            line = reader.readLine();
        line = reader.readLine();
        if (!line.empty()) {
            const std::optional<int32_t> current = parseNumber(line);
            if (!current)
                return damaged();
            result.savedSelIndex = *current;
        }
        while (!startsWith(line, BookmarksMarker) && !reader.atEnd())
            line = reader.readLine();
        line = reader.readLine();
        if (!line.empty() && line != "nil") {
            // The section ends at an empty line; at the end of the file the last line read is not one of them.
            do {
                bookmarkLines.push_back(parseNumber(line));
                line = reader.readLine();
            } while (!line.empty() && !reader.atEnd());
        }
    }

    // Views hear of the whole tree once it is read, not of every node on the way.
    const OutlineTree::ResetBracket reset(tree);
    std::vector<OutlineNode*> recent; // the last node read at each level
    std::string text;
    int topLevelPages = 0;
    int previousLevel = -1;
    bool truncated = false;
    while (true) {
        while (!startsWith(line, PageMarker) && !reader.atEnd())
            line = reader.readLine();
        // A search that runs off the end lacks the level line that must follow its marker.
        if (!startsWith(line, PageMarker))
            return damaged();
        PageRead header = readPageHeader(reader, result.oldFormat, previousLevel, topLevelPages);
        if (header.damaged)
            return damaged();
        const int32_t level = header.level;
        OutlineNode* node = nullptr;
        if (level == 0) {
            ++topLevelPages;
            node = tree.add(nullptr, header.title);
            tree.setImageIndex(node, header.image);
            tree.setSelectedIndex(node, header.selected);
        } else {
            node = tree.addChildWithRecord(recent[static_cast<size_t>(level - 1)], header.title);
            node->data()->TrOpen = header.expanded;
            tree.setImageIndex(node, userKind(header.image));
            tree.setSelectedIndex(node, userKind(header.selected));
        }
        if (recent.size() <= static_cast<size_t>(level))
            recent.resize(static_cast<size_t>(level) + 1);
        recent[static_cast<size_t>(level)] = node;
        previousLevel = level;
        report();

        text.clear();
        const bool ended = readPageText(reader, level > 0 ? &text : nullptr);
        if (level > 0)
            node->data()->MemoStr.assign(text); // exact size; the buffer serves the next page
        report();
        if (!ended) {
            truncated = true;
            break;
        }
        // The line after a page is not looked at; a file that ends there is whole, though
        // a file cut at a page's end may lack its Paper Folder.
        line = reader.readLine();
        if (reader.atEnd()) {
            truncated = topLevelPages < 2;
            break;
        }
    }
    if (truncated)
        addMissingTopLevel(tree, topLevelPages);
    result.status = truncated ? ReadStatus::Truncated : ReadStatus::Complete;
    const int count = tree.count();
    if (result.savedSelIndex < 0 || result.savedSelIndex >= count)
        result.savedSelIndex = 0;
    if (!bookmarkLines.empty()) {
        std::array<int32_t, BookmarkSlots> slots;
        slots.fill(-1);
        for (size_t slot = 0; slot < slots.size() && slot < bookmarkLines.size(); ++slot) {
            const std::optional<int32_t> index = bookmarkLines[slot];
            if (index && *index >= 0 && *index < count)
                slots[slot] = *index;
        }
        result.bookmarks = slots;
    }
    return result;
}

} // namespace

ReadResult read(std::string_view bytes, OutlineTree& tree, const std::function<void(size_t)>& progress) {
    LineReader reader(bytes);
    return readLines(reader, tree, progress);
}

ReadResult read(const LineReader::Fill& fill, OutlineTree& tree, const std::function<void(size_t)>& progress) {
    // Small enough to stay in the processor's cache and to need no fresh memory.
    constexpr size_t BufferByteCount = size_t(256) << 10;
    LineReader reader(fill, BufferByteCount);
    return readLines(reader, tree, progress);
}

} // namespace DataFile
