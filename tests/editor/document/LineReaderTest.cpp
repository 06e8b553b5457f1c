/*
 * Checks that LineReader gives the same lines when fed through a small buffer in small pieces as
 * when it reads the whole string at once. It also checks that DataFile::read, built on the reader,
 * gives the same status, tree and progress reports either way. Most tests run the whole-string
 * reader first and use its output as the expectation for every buffer and piece size, so they test
 * agreement rather than fixed results. The bounded-line test lists its results outright.
 */
#include "Cp932Codec.h"
#include "DataFile.h"
#include "LineReader.h"
#include "NodeData.h"
#include "OutlineTree.h"
#include "TreeShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string fixture(const char* name) {
    // Binary mode keeps the fixture's CR LF pairs as they are on disk.
    std::ifstream in(std::string(QUILLBOX_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Hands out the bytes at most pieceByteCount at a time, as a file or a pipe may.
LineReader::Fill piecesOf(const std::string& bytes, size_t pieceByteCount) {
    // The lambda holds a reference to bytes, so the string must outlive the reader it feeds. at
    // counts the bytes already handed out, and once all are out each call returns 0.
    return [&bytes, pieceByteCount, at = size_t(0)](char* into, size_t byteCount) mutable {
        // For example, 10 bytes in pieces of 4 into a 3-byte buffer come out as 3, 3, 3, 1, then
        // 0.
        const size_t n = std::min({byteCount, pieceByteCount, bytes.size() - at});
        std::memcpy(into, bytes.data() + at, n);
        at += n;
        return n;
    };
}

// Every line with where the reader stood after it and whether it was at the end; a
// line read past the end shows as well.
std::string walk(LineReader& reader) {
    std::string out;
    // The guard stops a reader that never reports its end; 10000 is far above any case's line
    // count.
    for (int guard = 0; guard < 10000; ++guard) {
        // atEnd is asked before readLine, so the line read at the end, usually empty, is in the
        // output too. consumed() after each line makes a difference in position show even when the
        // text matches.
        const bool ended = reader.atEnd();
        const std::string line(reader.readLine());
        out += "[" + line + "]@" + std::to_string(reader.consumed()) + (ended ? "E" : "") + " ";
        if (ended)
            break;
    }
    return out;
}

// 300 bytes exceeds every buffer tried except 4096, so these lines must be put together from
// several fills.
const std::string LongLine(300, 'x');

// The cases put line ends and the end-of-file byte at awkward spots: a CR as the last byte, a CR
// whose LF may come in the next piece, bytes after an end-of-file byte, and CP932 text with bytes
// next to breaks.
const struct {
    const char* name;
    std::string bytes;
} LineCases[] = {
    {"nothing", ""},
    {"CR LF lines", "one\r\ntwo\r\n"},
    {"no break at the end", "one\r\ntwo"},
    {"lone CR and lone LF", "a\rb\nc\r\r\nd\n\r"},
    {"empty lines", "\r\n\r\n\r\n"},
    {"CR as the last byte", "abc\r"},
    {"LF alone at the start", "\nabc\r\n"},
    {"end-of-file byte", "one\r\ntw\x1Ao\r\nthree\r\n"},
    {"end-of-file byte after a CR", "one\r\x1A\ntwo\r\n"},
    {"end-of-file byte first", "\x1A" "one\r\n"},
    {"a line longer than the buffer", "a\r\n" + LongLine + "\r\n" + LongLine + "\rz"},
    {"CP932 with break-like trail bytes", Cp932Codec::fromUtf8("表示\r\nソース\r\n") + "\x81\r\n"},
};

} // namespace

TEST(LineReader, LinesReadInPiecesAreTheLinesOfTheWholeBytes) {
    for (const auto& c : LineCases) {
        LineReader whole(c.bytes);
        const std::string expected = walk(whole);
        // Buffers of 1 and 2 bytes split even a CR LF pair across fills. Pieces of 1 byte make
        // every fill return less than was asked.
        for (size_t buffer : {1u, 2u, 3u, 8u, 64u, 4096u}) {
            for (size_t piece : {1u, 2u, 5u, 4096u}) {
                SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(buffer) + ", pieces of " +
                             std::to_string(piece));
                LineReader pieces(piecesOf(c.bytes, piece), buffer);
                EXPECT_EQ(walk(pieces), expected);
            }
        }
    }
}

TEST(LineReader, TheLastLineStaysValidWhenTheEndIsAsked) {
    const std::string bytes = "first\r\nsecond\r\nthird";
    // With a 4-byte buffer fed 3 bytes at a time, asking atEnd after a line can refill the buffer,
    // and the view readLine returned must survive that.
    LineReader reader(piecesOf(bytes, 3), 4);
    std::vector<std::string> lines;
    while (!reader.atEnd()) {
        const std::string_view line = reader.readLine();
        const bool ended = reader.atEnd(); // may fetch more bytes
        // The view is copied only after atEnd, so a view left pointing into refilled storage would
        // show here as a wrong line.
        lines.emplace_back(line);
        if (ended)
            break;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(LineReader, ALineWithinTheBoundReadsAsAnyLineAndALongerOneIsRefused) {
    // The bound counts the bytes before the break: "abc" passes a bound of 3 and "abcd" is
    // refused. A lone LF stays inside the line, so "a\nb" is 3 bytes. The end-of-file byte ends
    // both the line and the input, so the next read is empty.
    const struct {
        const char* name;
        std::string bytes;
        size_t maxByteCount;
        std::optional<std::string> line;
        std::string next; // the line read after it
    } cases[] = {
        {"shorter than the bound", "ab\r\ncd\r\n", 3, "ab", "cd"},
        {"as long as the bound", "abc\r\ncd\r\n", 3, "abc", "cd"},
        {"as long as the bound at the end", "abc", 3, "abc", ""},
        {"a CR last", "abc\r", 3, "abc", ""},
        {"a lone LF belongs to the line", "a\nb\r\ncd", 3, "a\nb", "cd"},
        {"nothing", "", 3, "", ""},
        {"the end-of-file byte ends it",
         "abc\x1A"
         "defgh",
         3, "abc", ""},
        {"one byte too long", "abcd\r\n", 3, std::nullopt, ""},
        {"too long without a break", "abcdefgh", 3, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        for (size_t piece : {1u, 2u, 4096u}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            // The 2-byte buffer is smaller than the bound of 3, so a line that fits the bound may
            // still span several fills.
            LineReader reader(piecesOf(c.bytes, piece), 2);
            const std::optional<std::string_view> line = reader.readLineWithin(c.maxByteCount);
            EXPECT_EQ(line.has_value(), c.line.has_value());
            // When either side has no line there is nothing more to compare; the has_value check
            // above already catches a mismatch.
            if (!line || !c.line)
                continue;
            EXPECT_EQ(std::string(*line), *c.line);
            EXPECT_EQ(std::string(reader.readLine()), c.next);
        }
    }
}

namespace {

// All a reader could tell apart: the result, each node's title, kind, state and text,
// and every progress report.
std::string readAll(const DataFile::ReadResult& read, const OutlineTree& tree, const std::vector<size_t>& reports) {
    // The status goes in as its enum number. The shape shows kinds, then each node's title, open
    // flag and memo follow in pre-order, so a difference in any of them changes the string.
    std::string out = std::to_string(static_cast<int>(read.status)) + (read.oldFormat ? " old" : "") + " sel " +
                      std::to_string(read.savedSelIndex);
    if (read.bookmarks)
        for (int32_t slot : *read.bookmarks)
            out += " b" + std::to_string(slot);
    for (int row = 0; row < tree.topLevelCount(); ++row)
        out += "\n" + shapeOf(tree.topLevel(row), {.expanded = false, .kinds = true});
    for (const OutlineNode* node = tree.getFirstNode(); node; node = node->getNext())
        if (const TNodeData* data = node->data())
            out += "\n" + node->text() + (data->TrOpen ? " open: " : ": ") + data->MemoStr;
    out += "\nreports";
    for (size_t at : reports)
        out += " " + std::to_string(at);
    return out;
}

std::string page(std::string_view level, std::string_view title, std::string_view kind, std::string_view open,
                 std::string_view text) {
    // One ::Page:: record in the order the file uses: level, title, the kind written twice, the
    // open flag, then the text between begin{{ and }}end.
    return "\r\n::Page::\r\n" + std::string(level) + "\r\n" + std::string(title) + "\r\n" + std::string(kind) +
           "\r\n" + std::string(kind) + "\r\n" + std::string(open) + "\r\nbegin{{\r\n" + std::string(text) +
           "}}end\r\n";
}

} // namespace

TEST(LineReader, AFileReadInPiecesGivesTheTreeOfTheWholeFile) {
    // The header gives the reader a saved current node and a bookmark list to report.
    const std::string header = "Quillbox Data File\r\nVersion 1.10\r\n\r\n::CurrentNode::\r\n2\r\n\r\n"
                               "::Bookmarks::\r\n1\r\nNone\r\n2\r\n";
    // 600 KiB of text and a 300 KiB title are larger than every piece size except 1 MiB, so single
    // lines must be gathered from many fills.
    const std::string longText(600 << 10, 'm');
    // B's text holds a lone CR, a lone LF and a line that begins like the end marker, so that both
    // reads face the same tricky text.
    const std::string body = page("0", "doc", "4", "TRUE", "") + page("1", "A", "2", "TRUE", "x\r\ny\r\n") +
                             page("2", "B", "2", "FALSE", "lone\rCR\nLF\r\n}}end\\\r\n") +
                             page("1", std::string(300 << 10, 't'), "3", "FALSE", longText + "\r\n");
    const std::string paperFolder = page("0", "Paper Folder", "0", "FALSE", "");
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"the example file", fixture("plan.qxd")},
        {"another example file", fixture("animals.qxd")},
        {"long titles and texts", header + body + paperFolder},
        {"an end-of-file byte", header + body + paperFolder + "\x1A" "junk\r\n"},
        {"cut inside a text", header + body + "\r\n::Page::\r\n1\r\nC\r\n2\r\n2\r\nFALSE\r\nbegin{{\r\nhalf"},
        {"cut inside a begin line", header + body + "\r\n::Page::\r\n1\r\nC\r\n2\r\n2\r\nFALSE\r\nbeg"},
        {"damaged after long pages", header + body + page("x", "C", "2", "FALSE", "") + paperFolder},
        {"two empty lines at the end", header + body + paperFolder + "\r\n\r\n"},
        {"not a data file", "Quillbox Data File \r\nVersion 1.10\r\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        std::vector<size_t> wholeReports;
        OutlineTree wholeTree;
        const DataFile::ReadResult wholeRead =
            DataFile::read(c.bytes, wholeTree, [&wholeReports](size_t at) { wholeReports.push_back(at); });
        const std::string expected = readAll(wholeRead, wholeTree, wholeReports);
        // Pieces of 1 KiB, 64 KiB and 1 MiB are tried. The progress reports are compared as well,
        // so their positions must not depend on how the bytes were split.
        for (size_t piece : {size_t(1) << 10, size_t(64) << 10, size_t(1) << 20}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            std::vector<size_t> reports;
            OutlineTree tree;
            const DataFile::ReadResult read =
                DataFile::read(piecesOf(c.bytes, piece), tree, [&reports](size_t at) { reports.push_back(at); });
            EXPECT_EQ(readAll(read, tree, reports), expected);
        }
    }
}
