/*
 * Reads and writes template files in two forms. The tree form is a signature line and a version
 * line, then pages that each carry a marker, a level, a title, an image and a selected number, a
 * begin line and the page text. readTree turns these pages into outline nodes, hanging each one
 * under the last node read one level up, and writeTree writes the same layout by a pre-order walk.
 * The text form turns every line break into CR LF and stops at the first 0x1A. The load and save
 * functions wrap these in whole-file reads and writes, and loadTree checks the signature from a
 * short first piece before it reads the whole file.
 */
#include "TemplateFile.h"

#include "DataFile.h"
#include "DataFileAccess.h"
#include "LineReader.h"
#include "NodeData.h"
#include "OutlineTree.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace TemplateFile {
namespace {

constexpr std::string_view PageMarker = "::Page::";
constexpr std::string_view TextBegin = "begin{{";
constexpr std::string_view TextEnd = "}}end";

struct PageHeader {
    int32_t level = 0;
    std::string_view title;
    int32_t image = 0;
    int32_t selected = 0;
};

// The file ending inside the header reads as empty lines, which are no numbers.
std::optional<PageHeader> readPageHeader(LineReader& reader, int previousLevel) {
    PageHeader page;
    // The level must lie in 1..previousLevel+1. With no page read yet, previousLevel is 0, so only
    // level 1 fits; after a level-2 page, level 3 fits and level 4 is refused.
    const std::optional<int32_t> level = DataFile::parseNumber(reader.readLine());
    // Every page hangs below one read before it.
    if (!level || *level < 1 || *level > previousLevel + 1)
        return std::nullopt;
    page.level = *level;
    page.title = reader.readLine();
    const std::optional<int32_t> image = DataFile::parseNumber(reader.readLine());
    // The selected line is read only when the image line parsed. A bad image line therefore also
    // leaves selected empty and refuses the header, and the begin line must follow exactly.
    const std::optional<int32_t> selected =
        image ? DataFile::parseNumber(reader.readLine()) : std::nullopt;
    if (!selected || reader.readLine() != TextBegin)
        return std::nullopt;
    page.image = *image;
    page.selected = *selected;
    return page;
}

// Any image or selected value outside nkCategory..nkResult is stored as nkMemo.
int userKind(int32_t value) {
    return value >= nkCategory && value <= nkResult ? value : nkMemo;
}

void appendLine(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

// A signed 64-bit value needs at most 20 characters in decimal, so to_chars always has room here.
void appendNumber(std::string& out, int64_t value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
    out += "\r\n";
}

} // namespace

Result<int> readTree(std::string_view bytes, OutlineTree& tree, OutlineNode* anchor) {
    // An empty input reads as 0 pages, without any signature check.
    if (bytes.empty())
        return 0;
    LineReader reader(bytes);
    if (reader.readLineWithin(Signature.size()) != Signature)
        return Error{ErrorCode::Unsupported, std::string(NotTemplateMessage)};
    if (reader.readLine() != Version)
        return Error{ErrorCode::Unsupported, std::string(VersionMessage)};

    // recent[k] is the parent for a page of level k+1, and recent[0] is the anchor, so size()-1 is
    // the deepest level a page may hang under.
    std::vector<OutlineNode*> recent{anchor}; // the last node read at each level
    std::string text; // one buffer for every page
    int pages = 0;
    std::string_view line = reader.readLine();
    while (true) {
        // Lines before a marker are skipped, and these include the empty line that writeTree puts
        // before each marker.
        while (line.substr(0, PageMarker.size()) != PageMarker && !reader.atEnd())
            line = reader.readLine();
        if (line.substr(0, PageMarker.size()) != PageMarker)
            break;
        const std::optional<PageHeader> header =
            readPageHeader(reader, static_cast<int>(recent.size()) - 1);
        if (!header)
            return Error{ErrorCode::Malformed, std::string(DamagedMessage)};
        const auto level = static_cast<size_t>(header->level);
        OutlineNode* node = tree.addChild(recent[level - 1], std::string(header->title),
                                          std::make_unique<TNodeData>());
        tree.setImageIndex(node, userKind(header->image));
        tree.setSelectedIndex(node, userKind(header->selected));
        // Shrinking drops the nodes of closed subtrees. Pages at levels 1, 2, 3 and then 2 leave
        // three entries, so a following level-4 page is refused.
        recent.resize(level + 1);
        recent[level] = node;
        ++pages;
        // Each level-1 subtree shows whole; only the new node's parent can have gained a child.
        if (level >= 2 && !recent[level - 1]->expanded())
            tree.setExpanded(recent[level - 1], true);
        // The buffer is reused across pages, and each node's MemoStr gets its own copy.
        text.clear();
        const bool ended = readPageText(reader, &text);
        node->data()->MemoStr = text;
        // A false result still stores the text read for this page, then ends the loop with the
        // pages counted so far.
        if (!ended)
            break;
        line = reader.readLine();
    }
    return pages;
}

std::string writeTree(const OutlineNode& root) {
    std::string out;
    appendLine(out, Signature);
    appendLine(out, Version);
    // The root itself is never written, so its children start at level 1.
    int level = 1;
    const OutlineNode* node = root.getFirstChild();
    while (node) {
        appendLine(out, {});
        appendLine(out, PageMarker);
        appendNumber(out, level);
        appendLine(out, DataFile::encodeTitle(node->text()));
        appendNumber(out, node->imageIndex());
        appendNumber(out, node->selectedIndex());
        appendLine(out, TextBegin);
        // A node without data writes an empty text between the begin and end lines.
        if (node->data())
            out += DataFile::encodeText(node->data()->MemoStr);
        appendLine(out, TextEnd);
        // Pre-order without leaving the root's subtree.
        if (node->hasChildren()) {
            node = node->getFirstChild();
            ++level;
            continue;
        }
        // This climbs until a node with a next sibling or the root is reached, lowering level step
        // by step so that the next page's level matches its depth.
        while (node != &root && !node->getNextSibling()) {
            node = node->parent();
            --level;
        }
        // Reaching the root ends the walk, even when the root has siblings.
        node = node == &root ? nullptr : node->getNextSibling();
    }
    return out;
}

std::string writeText(std::string_view text) {
    std::string out;
    // The extra sixteenth is room for the CRs added to LF-only breaks.
    out.reserve(text.size() + text.size() / 16 + 2);
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF is one break, and a lone CR or a lone LF becomes CR LF, so "a\rb\n" gives
            // "a\r\nb\r\n".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\r\n";
            lineStart = out.size();
        } else if (c != '\x1A') {
            out += c;
        }
    }
    // A final break ends the last line and starts none.
    if (out.size() > lineStart)
        out += "\r\n";
    return out;
}

std::string_view textLines(std::string_view bytes) {
    // Without any 0x1A the whole input is kept.
    if (const void* end = std::memchr(bytes.data(), '\x1A', bytes.size()))
        return bytes.substr(0, static_cast<size_t>(static_cast<const char*>(end) - bytes.data()));
    return bytes;
}

std::string readText(std::string_view bytes) {
    return writeText(textLines(bytes));
}

Result<int> loadTree(const QString& path, OutlineTree& tree, OutlineNode* anchor) {
    // Read whole only once its first line is the signature: any other file, however
    // large, is refused from its first bytes.
    {
        Result<DataFileAccess::PieceReader> file = DataFileAccess::PieceReader::open(path);
        if (!file)
            return file.error();
        LineReader first(
            [&file](char* into, size_t byteCount) { return file->read(into, byteCount); },
            Signature.size() + 2);
        // An empty file passes this check and later reads as 0 pages.
        if (!file->empty() && first.readLineWithin(Signature.size()) != Signature)
            return Error{ErrorCode::Unsupported, std::string(NotTemplateMessage)};
    }
    // The block has already ended, so the piece reader is gone before the full read starts.
    Result<std::string> bytes = DataFileAccess::readRegularFile(path);
    if (!bytes)
        return bytes.error();
    return readTree(*bytes, tree, anchor);
}

Result<std::string> loadText(const QString& path) {
    Result<std::string> bytes = DataFileAccess::readRegularFile(path);
    if (!bytes)
        return bytes.error();
    return readText(*bytes);
}

Result<void> saveTree(const QString& path, const OutlineNode& root) {
    return DataFileAccess::writeFileSafely(path, writeTree(root));
}

Result<void> saveText(const QString& path, std::string_view text) {
    return DataFileAccess::writeFileSafely(path, writeText(text));
}

} // namespace TemplateFile
