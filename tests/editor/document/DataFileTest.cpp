/*
 * Tests DataFile, the reader and writer of the outline file. A file holds a signature line, a
 * version line, the "::CurrentNode::" and "::Bookmarks::" sections, then pages. Each page has a
 * marker, a level, a title, two kind lines and, in the current format, an expanded flag, followed
 * by its text between "begin{{" and "}}end". The helpers below build such files from CRLF lines,
 * and shapeOf turns a read tree into text for comparison. The tests cover byte-for-byte round
 * trips of fixture files, how encodeText stores texts, how read sorts inputs into Complete,
 * Truncated, Damaged and NotDataFile, strict number parsing, deep outlines on a small stack, and
 * large writes into huge-page memory.
 */
#include "Cp932Codec.h"
#include "DataFile.h"
#include "MappingFlags.h"
#include "OutlineTree.h"
#include "TreeShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <pthread.h>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using DataFile::ReadStatus;

namespace {

// Reads a fixture whole and in binary, so CR LF and CP932 bytes arrive unchanged. A file that
// cannot be opened gives an empty string, which each caller rejects with ASSERT_FALSE.
std::string fixture(const char* name) {
    std::ifstream in(std::string(QUILLBOX_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every line, the last too, gets CR LF: linesOf({"a", ""}) is "a\r\n\r\n".
std::string linesOf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// Joins the shape of each top-level node with commas. The fixture test, for example, expects
// "plan(memo),Paper Folder", with children in parentheses.
std::string shapeOf(const OutlineTree& tree) {
    std::string out;
    for (int row = 0; row < tree.topLevelCount(); ++row)
        out += (row ? "," : "") + shapeOf(tree.topLevel(row));
    return out;
}

// The current-format head: version 1.10, selected node 1, and "nil" for a file with no bookmark
// list.
const std::string Header = linesOf({"Quillbox Data File", "Version 1.10", "", "::CurrentNode::", "1", "",
                                    "::Bookmarks::", "nil"});

// The kind goes on both kind lines. The current format adds an expanded flag of "FALSE" before
// "begin{{", and oldFormat leaves that line out. The page opens with an empty line before its
// marker.
std::string page(std::string_view level, std::string_view title, std::string_view kind,
                 std::initializer_list<std::string_view> text = {}, bool oldFormat = false) {
    std::string out = linesOf({"", "::Page::", level, title, kind, kind});
    if (!oldFormat)
        out += linesOf({"FALSE"});
    out += linesOf({"begin{{"});
    for (std::string_view line : text)
        out += linesOf({line});
    return out + linesOf({"}}end"});
}

// A level-0 page titled "doc" with kind 4 and no text, used as the document's top-level page.
const std::string Document = page("0", "doc", "4");

// Where two long byte strings first differ, or the length of the shorter.
size_t firstDifference(std::string_view a, std::string_view b) {
    // std::mismatch runs only over the common length. If no byte differs, the result is that
    // length, so a caller that also checks equal sizes learns the strings are identical.
    const size_t common = std::min(a.size(), b.size());
    return static_cast<size_t>(std::mismatch(a.begin(), a.begin() + common, b.begin()).first - a.begin());
}
// The second top-level page, kind 0, which every complete file in these tests ends with.
const std::string PaperFolder = page("0", "Paper Folder", "0");

} // namespace

// Reads the example file, then writes the tree back and expects the same bytes. The progress
// callback gets byte offsets, the last being the file's size. The write callback gets one page
// index per page, 0 to 2.
TEST(DataFile, TheExampleFileReadsAndWritesBackByteForByte) {
    const std::string bytes = fixture("plan.qxd");
    ASSERT_FALSE(bytes.empty());
    OutlineTree tree;
    std::vector<size_t> progress;
    const DataFile::ReadResult read = DataFile::read(bytes, tree, [&](size_t at) { progress.push_back(at); });
    EXPECT_EQ(read.status, ReadStatus::Complete);
    EXPECT_FALSE(read.oldFormat);
    EXPECT_EQ(read.savedSelIndex, 1);
    EXPECT_FALSE(read.bookmarks.has_value());
    EXPECT_EQ(shapeOf(tree), "plan(" + Cp932Codec::fromUtf8("メモ") + "),Paper Folder");
    OutlineNode* memo = tree.item(1);
    EXPECT_EQ(memo->data()->MemoStr, "a\r\n");
    EXPECT_EQ(memo->imageIndex(), nkMemo);
    EXPECT_EQ(tree.item(0)->imageIndex(), nkDocument);
    EXPECT_EQ(tree.item(0)->data(), nullptr);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), bytes.size());

    // The fixture was saved with the document expanded and the memo selected. Both are set here
    // because write stores them, as the expanded flag and as the current node.
    tree.setExpanded(tree.item(0), true);
    tree.select(memo);
    std::vector<int> pages;
    EXPECT_EQ(DataFile::write(tree, nullptr, [&](int index) { pages.push_back(index); }), bytes);
    EXPECT_EQ(pages, std::vector<int>({0, 1, 2}));
}

// The ten bookmark slots are written as absolute node indexes in tree order, with "None" for an
// empty slot. The document is index 0 and memos a to e are 1 to 5, so memos[4] is written as "5".
TEST(DataFile, BookmarkSlotsWriteAndReadBack) {
    OutlineTree tree;
    OutlineNode* doc = tree.add(nullptr, "doc");
    std::vector<OutlineNode*> memos;
    for (const char* title : {"a", "b", "c", "d", "e"})
        memos.push_back(tree.addChild(doc, title, std::make_unique<TNodeData>()));
    tree.add(nullptr, "Paper Folder");
    // The slot list is optional in write: passing nullptr, as other tests do, gives the "nil"
    // form, which reads back as no bookmarks.
    std::vector<OutlineNode*> slots(10, nullptr);
    slots[3] = memos[4]; // absolute index 5
    const std::string bytes = DataFile::write(tree, &slots);
    EXPECT_NE(bytes.find(linesOf({"::Bookmarks::", "None", "None", "None", "5", "None", "None", "None", "None",
                                  "None", "None", ""})),
              std::string::npos);
    OutlineTree again;
    const DataFile::ReadResult read = DataFile::read(bytes, again);
    ASSERT_TRUE(read.bookmarks.has_value());
    EXPECT_EQ(*read.bookmarks, (std::array<int32_t, 10>{-1, -1, -1, 5, -1, -1, -1, -1, -1, -1}));

    // A list with every slot empty is still a list: ten "None", read back as ten empty slots.
    const std::vector<OutlineNode*> empty(10, nullptr);
    const std::string none = DataFile::write(tree, &empty);
    EXPECT_NE(none.find(linesOf({"::Bookmarks::", "None", "None", "None", "None", "None", "None", "None", "None",
                                 "None", "None", ""})),
              std::string::npos);
    OutlineTree emptyAgain;
    const DataFile::ReadResult emptyRead = DataFile::read(none, emptyAgain);
    ASSERT_TRUE(emptyRead.bookmarks.has_value());
    EXPECT_EQ(*emptyRead.bookmarks, (std::array<int32_t, 10>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

// encodeText stores a memo as whole CR LF lines. A lone CR or LF becomes CR LF, a missing final
// break is added, 0x1A is dropped and an empty text gives no line. A line that reads "}}end"
// followed only by backslashes gets one more backslash, so it cannot be taken for the page end. A
// longer line such as "}}end and more" is left as it is.
TEST(DataFile, TextsAreStoredOnWholeCrLfLines) {
    const struct {
        const char* name;
        std::string text;
        std::string stored;
    } cases[] = {
        {"no final break", "a", "a\r\n"},
        {"final break kept single", "a\r\n", "a\r\n"},
        {"lone LF", "a\nb", "a\r\nb\r\n"},
        {"lone CR", "a\rb", "a\r\nb\r\n"},
        {"LF then CR is two breaks", "a\n\rb", "a\r\n\r\nb\r\n"},
        {"empty text writes no line", "", ""},
        {"only a break", "\r\n", "\r\n"},
        {"page end escaped", "x\r\n}}end", "x\r\n}}end\\\r\n"},
        {"escaped page end escaped again", "}}end\\\\\r\n", "}}end\\\\\\\r\n"},
        {"longer line kept", "}}end and more", "}}end and more\r\n"},
        {"end-of-file byte dropped", "x\x1Ay", "xy\r\n"},
        {"trail byte that looks like a break char", "\x83\x5C\x83\x7C", "\x83\x5C\x83\x7C\r\n"},
        {"lead byte before LF: the break counts", "\x82\nb", "\x82\r\nb\r\n"},
        {"lead byte before CR LF", "\x82\r\nb", "\x82\r\nb\r\n"},
        {"lead byte before 0x1A", "\x82\x1A", "\x82\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataFile::encodeText(c.text), c.stored);
    }
    // A title must stay on one line. Each break byte becomes a blank, so CR LF gives two, and 0x1A
    // is dropped. The LF after the lead byte 0x82 still counts as a break.
    EXPECT_EQ(DataFile::encodeTitle("two\r\nlines\x1A"), "two  lines");
    EXPECT_EQ(DataFile::encodeTitle("\x82\n"), "\x82 ");
}

// The rule a byte at a time: CR LF, lone CR and lone LF each end a line with CR LF, 0x1A
// goes, a last line without a break gets one, a line reading "}}end" and backslashes gets
// one backslash more. A byte after a lead byte is never CR, LF or 0x1A, so it needs no look.
std::string storedByTheRule(std::string_view text) {
    // The reference that encodeText is compared with: a byte-by-byte walk with no lookahead beyond
    // one byte.
    std::string out;
    std::string line;
    const auto endLine = [&] {
        // rfind at position 0 tests for a "}}end" prefix, and find_first_not_of from 5 checks that
        // only backslashes follow. "}}end\\" therefore becomes "}}end\\\\", while "}}endx" is left
        // alone.
        if (line.rfind("}}end", 0) == 0 && line.find_first_not_of('\\', 5) == std::string::npos)
            line += '\\';
        out += line + "\r\n";
        line.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // CR followed by LF is consumed as one break. A lone CR or a lone LF ends the line by
            // itself.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endLine();
        } else if (text[i] != '\x1A') {
            line += text[i];
        }
    }
    // A text that ends on a break leaves line empty and gets no extra break, and an empty text
    // gives nothing.
    if (!line.empty())
        endLine();
    return out;
}

// Checks every placement of each tricky sequence against storedByTheRule. The filler holds
// multibyte CP932 characters, so some prefixes end on a lead byte and the inserted bytes then
// follow a lead byte.
TEST(DataFile, EveryBreakAndEndOfFileByteCountsWhereverItStands) {
    // Each of these at every place of a text of up to 40 bytes, inside, across and at the
    // ends of the eight-byte steps the writer scans in, after a lead byte too.
    const struct {
        const char* name;
        std::string_view bytes;
    } cases[] = {
        {"CR LF", "\r\n"}, {"lone CR", "\r"}, {"lone LF", "\n"}, {"LF CR", "\n\r"},
        {"0x1A", "\x1A"}, {"lead byte and LF", "\x82\n"}, {"lead byte and 0x1A", "\x82\x1A"},
        {"0x1A between CR and LF", "\r\x1A\n"}, {"page end line", "\r\n}}end\r\n"},
    };
    // The filler is cut at every length from 0 to 40, and the sequence is inserted at every offset
    // from 0 to that length.
    const std::string filler = Cp932Codec::fromUtf8("表示ソースabc漢字とかなxyz123456789012345");
    for (const auto& c : cases) {
        for (size_t length = 0; length <= 40; ++length) {
            for (size_t at = 0; at <= length; ++at) {
                std::string text = filler.substr(0, length);
                text.insert(at, c.bytes);
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at) + " of " + std::to_string(length));
                // ASSERT stops at the first mismatch instead of reporting the same fault for
                // hundreds of positions.
                ASSERT_EQ(DataFile::encodeText(text), storedByTheRule(text));
            }
        }
    }
    // The literal is split after "\x1A" because "\x1Ad" would be read as one hex escape. CR, LF,
    // the 0x1A and the final CR LF give "a b cd  ", with two blanks at the end.
    EXPECT_EQ(DataFile::encodeTitle("a\rb\nc\x1A" "d\r\n"), "a b cd  ");
    EXPECT_EQ(DataFile::encodeTitle(filler + "\x1A" + filler), filler + filler);
}

// Builds one document with eight memos and cuts each page's stored text out of the written bytes.
// Each must equal encodeText of that text alone, so no page carries state over from the page
// before.
TEST(DataFile, PagesHoldTheirTextsAsEachIsStoredAlone) {
    // Texts written one after the other into the file: none takes anything from the one before.
    const std::vector<std::string> texts = {"}}end", "a\rb", "", "x\x1A", "\n", "\x82", "}}end\\\r\n", "last"};
    OutlineTree tree;
    OutlineNode* doc = tree.add(nullptr, "doc");
    for (const std::string& text : texts) {
        OutlineNode* memo = tree.addChild(doc, "memo", std::make_unique<TNodeData>());
        memo->data()->MemoStr = text;
    }
    tree.add(nullptr, "Paper Folder");
    const std::string bytes = DataFile::write(tree, nullptr);
    // The document page has no text, so its body is "begin{{\r\n}}end\r\n", 16 bytes. The memo
    // pages start after it.
    size_t from = bytes.find("begin{{\r\n}}end\r\n"); // past the document node's page
    ASSERT_NE(from, std::string::npos);
    from += 16;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const size_t begin = bytes.find("begin{{\r\n", from);
        ASSERT_NE(begin, std::string::npos);
        // 9 is the length of "begin{{\r\n".
        const size_t start = begin + 9;
        // An escaped "}}end" line is stored as "}}end\\\r\n", so it never matches "}}end\r\n", and
        // this search finds only the real page end.
        const size_t end = bytes.find("}}end\r\n", start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(bytes.substr(start, end - start), DataFile::encodeText(text));
        // 7 is the length of "}}end\r\n".
        from = end + 7;
    }
}

// Writes one memo, reads it back and writes again. The text read back is its stored form with the
// added backslash removed. The second write must give the same bytes as the first.
TEST(DataFile, TrickyTextsComeBackWhole) {
    const struct {
        const char* name;
        std::string text;
        std::string readBack;
    } cases[] = {
        {"page end line", "}}end\r\n", "}}end\r\n"},
        {"page end then text", "}}end\r\nafter", "}}end\r\nafter\r\n"},
        {"page end with backslash", "}}end\\\r\n", "}}end\\\r\n"},
        {"page end with two backslashes", "}}end\\\\", "}}end\\\\\r\n"},
        {"page end and more", "}}end and more\r\n::Page::\r\n", "}}end and more\r\n::Page::\r\n"},
        {"lone breaks", "a\rb\nc", "a\r\nb\r\nc\r\n"},
        {"end-of-file byte", "a\x1A" "b\r\n", "ab\r\n"},
        {"Japanese with 0x5C trail bytes", Cp932Codec::fromUtf8("表示\r\nソース"),
         Cp932Codec::fromUtf8("表示\r\nソース\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutlineTree tree;
        OutlineNode* doc = tree.add(nullptr, "doc");
        OutlineNode* memo = tree.addChild(doc, "memo", std::make_unique<TNodeData>());
        memo->data()->MemoStr = c.text;
        tree.setImageIndex(memo, nkMemo);
        tree.setSelectedIndex(memo, nkMemo);
        tree.add(nullptr, "Paper Folder");
        OutlineTree again;
        const std::string bytes = DataFile::write(tree, nullptr);
        EXPECT_EQ(DataFile::read(bytes, again).status, ReadStatus::Complete);
        // Three nodes: the document, the memo and the Paper Folder.
        ASSERT_EQ(again.count(), 3);
        EXPECT_EQ(again.item(1)->data()->MemoStr, c.readBack);
        // Stored again, the bytes do not change.
        EXPECT_EQ(DataFile::write(again, nullptr), bytes);
    }
}

// Files that follow the layout, with variations the reader accepts. One empty line after the last
// page is allowed, but two make the file damaged. Stray lines between the sections and before
// pages are skipped. A page marker may follow a page end directly. Version 2 reads like 1.10. A
// 0x1A byte ends the file. A level-0 page's text is dropped.
TEST(DataFile, FilesOfTheLayoutReadAsWritten) {
    const struct {
        const char* name;
        std::string bytes;
        ReadStatus status;
        std::string shape;
    } cases[] = {
        {"plain", Header + Document + page("1", "A", "2", {"x"}) + PaperFolder, ReadStatus::Complete,
         "doc(A),Paper Folder"},
        {"ends without the last empty line", Header + Document + PaperFolder, ReadStatus::Complete,
         "doc,Paper Folder"},
        {"one empty line after the last page", Header + Document + PaperFolder + "\r\n", ReadStatus::Complete,
         "doc,Paper Folder"},
        {"two empty lines after the last page", Header + Document + PaperFolder + "\r\n\r\n", ReadStatus::Damaged,
         "doc,Paper Folder"},
        {"extra lines between sections and pages",
         linesOf({"Quillbox Data File", "Version 1.10", "junk", "::CurrentNode::", "0", "", "more",
                  "::Bookmarks::", "nil", "", "", "noise"}) +
             Document + "\r\n\r\n" + PaperFolder,
         ReadStatus::Complete, "doc,Paper Folder"},
        {"page marker right after the page end",
         Header + linesOf({"", "::Page::", "0", "doc", "4", "4", "TRUE", "begin{{", "}}end", "::Page::", "0", "PF",
                           "0", "0", "FALSE", "begin{{", "}}end"}),
         ReadStatus::Complete, "doc,PF"},
        {"version 2 reads as current", linesOf({"Quillbox Data File", "Version 2.00", "", "::CurrentNode::", "0",
                                                "", "::Bookmarks::", "nil"}) + Document + PaperFolder,
         ReadStatus::Complete, "doc,Paper Folder"},
        {"old format", linesOf({"Quillbox Data File", "Version 0.50"}) + page("0", "doc", "4", {}, true) +
                           page("1", "A", "2", {"x"}, true) + page("0", "Paper Folder", "0", {}, true),
         ReadStatus::Complete, "doc(A),Paper Folder"},
        {"stops inside a text", Header + Document + linesOf({"", "::Page::", "1", "A", "2", "2", "FALSE", "begin{{",
                                                            "half"}),
         ReadStatus::Truncated, "doc(A),Paper Folder"},
        {"the text of a top-level page is dropped", Header + page("0", "doc", "4", {"ignored"}) + PaperFolder,
         ReadStatus::Complete, "doc,Paper Folder"},
        {"end-of-file byte ends the file", Header + Document + PaperFolder + "\x1A" "garbage\r\n",
         ReadStatus::Complete, "doc,Paper Folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutlineTree tree;
        EXPECT_EQ(DataFile::read(c.bytes, tree).status, c.status);
        EXPECT_EQ(shapeOf(tree), c.shape);
    }
}

// A first line that is not exactly the signature gives NotDataFile. After the signature, any
// broken line gives Damaged. A level must be a strict number no more than one deeper than the page
// before, the first page must be at level 0, and a third top-level page is refused. No refused
// read reports bookmarks.
TEST(DataFile, DamagedAndForeignFilesAreRefused) {
    const struct {
        const char* name;
        std::string bytes;
        ReadStatus status;
    } cases[] = {
        {"signature with a trailing blank", "Quillbox Data File \r\nVersion 1.10\r\n", ReadStatus::NotDataFile},
        {"empty", "", ReadStatus::NotDataFile},
        {"a text file", "hello\r\nworld\r\n", ReadStatus::NotDataFile},
        {"no version line", "Quillbox Data File\r\n", ReadStatus::Damaged},
        {"version not a digit", "Quillbox Data File\r\nVersion X.10\r\n", ReadStatus::Damaged},
        {"current node not a number",
         linesOf({"Quillbox Data File", "Version 1.10", "", "::CurrentNode::", "one"}) + Document + PaperFolder,
         ReadStatus::Damaged},
        {"level not a number", Header + Document + page("abc", "A", "2") + PaperFolder, ReadStatus::Damaged},
        {"level with a blank", Header + Document + page("1 ", "A", "2") + PaperFolder, ReadStatus::Damaged},
        {"level with a plus", Header + Document + page("+1", "A", "2") + PaperFolder, ReadStatus::Damaged},
        {"kind not a number", Header + Document + page("1", "A", "x") + PaperFolder, ReadStatus::Damaged},
        {"no begin line", Header + Document + linesOf({"", "::Page::", "1", "A", "2", "2", "FALSE", "text", "}}end"}) +
                              PaperFolder,
         ReadStatus::Damaged},
        {"level two levels deeper", Header + Document + page("2", "A", "2") + PaperFolder, ReadStatus::Damaged},
        {"negative level", Header + Document + page("-1", "A", "2") + PaperFolder, ReadStatus::Damaged},
        {"huge level", Header + Document + page("2000000000", "A", "2") + PaperFolder, ReadStatus::Damaged},
        {"first page below the top", Header + page("1", "A", "2") + Document + PaperFolder, ReadStatus::Damaged},
        {"three top-level pages", Header + Document + PaperFolder + page("0", "third", "0"), ReadStatus::Damaged},
        {"a level line that is no number, at the end", Header + Document + "\r\n::Page::\r\nx",
         ReadStatus::Damaged},
        {"a wrong begin line at the end", Header + Document + linesOf({"", "::Page::", "1", "A", "2", "2", "FALSE"}) +
                                              "bogus",
         ReadStatus::Damaged},
        {"an empty begin line at the end", Header + Document + linesOf({"", "::Page::", "1", "A", "2", "2", "FALSE", ""}),
         ReadStatus::Damaged},
        {"a page marker missing after the Paper Folder", Header + Document + PaperFolder + linesOf({"", "", "1"}),
         ReadStatus::Damaged},
        {"level overflowing 32 bits", Header + Document + page("99999999999", "A", "2") + PaperFolder,
         ReadStatus::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutlineTree tree;
        const DataFile::ReadResult read = DataFile::read(c.bytes, tree);
        EXPECT_EQ(read.status, c.status);
        EXPECT_FALSE(read.bookmarks.has_value());
    }
}

// A file of gigabytes without a line break is told from its first bytes.
TEST(DataFile, AFirstLineLongerThanTheSignatureIsNotReadToItsEnd) {
    // 2 << 30 is 2 GiB, delivered by the fill callback without ever being held in memory.
    constexpr size_t FileByteCount = size_t(2) << 30;
    const struct {
        const char* name;
        std::string start;
        char fill;
    } cases[] = {
        {"zeros", "", '\0'},
        {"the signature followed by zeros", std::string(DataFile::Signature), '\0'},
        {"the signature followed by blanks", std::string(DataFile::Signature), ' '},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t handedOut = 0;
        const auto fill = [&](char* into, size_t byteCount) {
            // Hands out at most what is left, so once all 2 GiB have been given the callback
            // returns 0 and the file ends.
            const size_t n = std::min(byteCount, FileByteCount - handedOut);
            for (size_t i = 0; i < n; ++i) {
                const size_t at = handedOut + i;
                into[i] = at < c.start.size() ? c.start[at] : c.fill;
            }
            handedOut += n;
            return n;
        };
        OutlineTree tree;
        EXPECT_EQ(DataFile::read(fill, tree).status, ReadStatus::NotDataFile);
        // The reader must give up within the first MiB, well before any line break that could end
        // the first line.
        EXPECT_LT(handedOut, size_t(1) << 20);
        EXPECT_EQ(tree.count(), 0);
    }
}

TEST(DataFile, AFileEndingInsideAPageKeepsWhatWasRead) {
    // Dropping the last 7 bytes removes the Paper Folder's "}}end\r\n". The added "x" line then
    // sits in a text that never closes.
    const std::string bytes = Header + Document + PaperFolder.substr(0, PaperFolder.size() - 7) +
                              linesOf({"x"}); // the Paper Folder's text never ends
    OutlineTree tree;
    EXPECT_EQ(DataFile::read(bytes, tree).status, ReadStatus::Truncated);
    EXPECT_EQ(shapeOf(tree), "doc,Paper Folder");

}

namespace {

// The file up to the end of the `occurrence`th `needle` (from 1), and `more` bytes further.
std::string cutAfter(const std::string& bytes, std::string_view needle, int occurrence, size_t more = 0) {
    // Each search starts one byte past the last find, so overlapping matches count. If there are
    // fewer than occurrence matches, the result is empty, which the callers reject with
    // ASSERT_FALSE.
    size_t at = 0;
    for (int found = 0; found < occurrence; ++found) {
        at = bytes.find(needle, found ? at + 1 : 0);
        if (at == std::string::npos)
            return {};
    }
    return bytes.substr(0, at + needle.size() + more);
}

} // namespace

// Cuts the animals fixture at several points inside or after its pages. Each must read as
// Truncated with the pages read so far and a Paper Folder of the right kinds. memoIndex is -1
// where no text is checked.
TEST(DataFile, AFileCutShortOpensWithThePagesReadSoFar) {
    const std::string bytes = fixture("animals.qxd");
    ASSERT_FALSE(bytes.empty());
    const struct {
        const char* name;
        std::string cut;
        const char* shape; // UTF-8
        int memoIndex;     // the node whose text is checked, or -1
        const char* memoText;
    } cases[] = {
        {"after the document's page", cutAfter(bytes, "}}end\r\n", 1), "animals,Paper Folder", -1, ""},
        {"right after a page's begin line", cutAfter(bytes, "begin{{\r\n", 2), "animals(哺乳類),Paper Folder", 1, ""},
        {"inside a memo's text", cutAfter(bytes, "begin{{\r\n", 3, 6), "animals(哺乳類(猫について)),Paper Folder", 2,
         "子猫\r\n"},
        {"inside a text's line", cutAfter(bytes, "begin{{\r\n", 3, 8), "animals(哺乳類(猫について)),Paper Folder", 2,
         "子猫\r\nｶﾀ\r\n"},
        {"before the Paper Folder's page", cutAfter(bytes, "}}end\r\n", 4), "animals(哺乳類(猫について),結論),Paper Folder",
         3, "猫が好き\r\n"},
        {"between the CR and LF of a page's end", cutAfter(bytes, "}}end\r", 4),
         "animals(哺乳類(猫について),結論),Paper Folder", -1, ""},
        {"inside the Paper Folder's text", bytes.substr(0, bytes.size() - 7) + linesOf({"x"}),
         "animals(哺乳類(猫について),結論),Paper Folder", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.cut.empty());
        OutlineTree tree;
        const DataFile::ReadResult read = DataFile::read(c.cut, tree);
        EXPECT_EQ(read.status, ReadStatus::Truncated);
        EXPECT_EQ(shapeOf(tree), Cp932Codec::fromUtf8(c.shape));
        ASSERT_EQ(tree.topLevelCount(), 2);
        EXPECT_EQ(tree.topLevel(0)->imageIndex(), nkDocument);
        EXPECT_EQ(tree.topLevel(1)->imageIndex(), nkPaperFolder);
        EXPECT_EQ(tree.topLevel(1)->selectedIndex(), nkPaperFolder);
        if (c.memoIndex >= 0) {
            EXPECT_EQ(tree.item(c.memoIndex)->data()->MemoStr, Cp932Codec::fromUtf8(c.memoText));
        }
    }
}

// The reader cannot tell these from a file whose pages were lost: a marker search that runs
// off the end, or a page without all its header lines, makes the file damaged, so a save
// never writes the empty document over it.
TEST(DataFile, AFileWithoutAWholePageHeaderIsDamaged) {
    // Cuts and misspellings that leave no complete page header. These must read as Damaged, not
    // Truncated, and readable() must be false.
    const std::string bytes = fixture("animals.qxd");
    ASSERT_FALSE(bytes.empty());
    const auto misspelt = [&bytes](std::string_view marker, std::string_view as) {
        std::string out = bytes;
        // The search resumes past the inserted replacement, so the replacement is never matched
        // again.
        for (size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + as.size()))
            out.replace(at, marker.size(), as);
        return out;
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"only the two header lines", cutAfter(bytes, "Version 1.10\r\n", 1)},
        {"inside the bookmark section", cutAfter(bytes, "::Bookmarks::\r\n", 1)},
        {"the current-node marker misspelt", misspelt("::CurrentNode::", "::Current::")},
        {"the bookmark marker misspelt", misspelt("::Bookmarks::", "::Bookmark::")},
        {"every page marker misspelt", misspelt("::Page::", "::Pages::")},
        {"inside the document's header lines", cutAfter(bytes, "::Page::\r\n0\r\n", 1)},
        {"after a page's marker", cutAfter(bytes, "::Page::\r\n", 2)},
        {"inside a page's level line", cutAfter(bytes, "::Page::\r\n", 2, 1)},
        {"inside a page's title", cutAfter(bytes, "::Page::\r\n1\r\n", 1, 2)},
        {"inside a page's begin line", cutAfter(bytes, "TRUE\r\nbeg", 2)},
        {"inside the Paper Folder's header lines", cutAfter(bytes, "::Page::\r\n0\r\nPaper", 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        ASSERT_NE(c.bytes, bytes);
        OutlineTree tree;
        const DataFile::ReadResult read = DataFile::read(c.bytes, tree);
        EXPECT_EQ(read.status, ReadStatus::Damaged);
        EXPECT_FALSE(read.readable());
        EXPECT_FALSE(read.bookmarks.has_value());
    }
}

// Out-of-range values are ignored rather than refused. Current node 7 names none of the four
// nodes, so the selection falls back to 0. In the bookmarks, "x" and "-3" become empty slots and
// anything past the tenth slot is dropped. Kind 7 is read as a memo.
TEST(DataFile, ValuesOutsideTheTreeAreIgnored) {
    const std::string bytes =
        linesOf({"Quillbox Data File", "Version 1.10", "", "::CurrentNode::", "7", "", "::Bookmarks::", "2", "None",
                 "x", "1", "-3", "0", "None", "None", "None", "None", "2", "2", ""}) +
        Document + page("1", "A", "7", {}) + page("1", "B", "0", {}) + PaperFolder;
    OutlineTree tree;
    const DataFile::ReadResult read = DataFile::read(bytes, tree);
    ASSERT_EQ(read.status, ReadStatus::Complete);
    EXPECT_EQ(read.savedSelIndex, 0); // names no page
    ASSERT_TRUE(read.bookmarks.has_value());
    EXPECT_EQ(*read.bookmarks, (std::array<int32_t, 10>{2, -1, -1, 1, -1, 0, -1, -1, -1, -1}));
    EXPECT_EQ(tree.item(1)->imageIndex(), nkMemo); // a kind no user node has
    EXPECT_EQ(tree.item(2)->selectedIndex(), nkMemo);

    // An empty current-node line reads as 0. A list that stops after one slot leaves the other
    // nine empty.
    const std::string fewSlots = linesOf({"Quillbox Data File", "Version 1.10", "", "::CurrentNode::", "", "",
                                          "::Bookmarks::", "1", ""}) + Document + page("1", "A", "2") + PaperFolder;
    OutlineTree other;
    const DataFile::ReadResult short_ = DataFile::read(fewSlots, other);
    EXPECT_EQ(short_.savedSelIndex, 0);
    ASSERT_TRUE(short_.bookmarks.has_value());
    EXPECT_EQ(*short_.bookmarks, (std::array<int32_t, 10>{1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

// Only "TRUE" marks a page as expanded, so "true" leaves it closed. The old format has no expanded
// line, so its pages read as closed.
TEST(DataFile, ExpandedLinesAndTheOldFormat) {
    const std::string current = Header + Document +
                                linesOf({"", "::Page::", "1", "A", "2", "2", "TRUE", "begin{{", "}}end", "",
                                         "::Page::", "1", "B", "2", "2", "true", "begin{{", "}}end"}) +
                                PaperFolder;
    OutlineTree tree;
    ASSERT_EQ(DataFile::read(current, tree).status, ReadStatus::Complete);
    EXPECT_TRUE(tree.item(1)->data()->TrOpen);
    EXPECT_FALSE(tree.item(2)->data()->TrOpen); // only upper case counts

    // The old format does not read the current-node lines as a section, so the "1" is not taken
    // and the selection stays 0.
    const std::string old = linesOf({"Quillbox Data File", "Version 0.50", "::CurrentNode::", "1"}) +
                            page("0", "doc", "4", {}, true) + page("1", "A", "2", {"x"}, true) +
                            page("0", "Paper Folder", "0", {}, true);
    OutlineTree oldTree;
    const DataFile::ReadResult read = DataFile::read(old, oldTree);
    EXPECT_TRUE(read.oldFormat);
    EXPECT_EQ(read.savedSelIndex, 0); // the old format has no sections
    EXPECT_FALSE(oldTree.item(1)->data()->TrOpen);
    EXPECT_EQ(oldTree.item(1)->data()->MemoStr, "x\r\n");
}

// An optional minus, then decimal digits only, with leading zeros allowed. Plus signs, blanks,
// dots, hex and values past int32 give nullopt.
TEST(DataFile, NumbersAreStrict) {
    const struct {
        const char* line;
        std::optional<int32_t> value;
    } cases[] = {
        {"0", 0}, {"42", 42}, {"-7", -7}, {"007", 7}, {"2147483647", 2147483647}, {"", std::nullopt},
        {"-", std::nullopt}, {"+1", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt},
        {"1.0", std::nullopt}, {"0x10", std::nullopt}, {"2147483648", std::nullopt}, {"--1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(DataFile::parseNumber(c.line), c.value);
    }
}

namespace {

// Runs `work` on a thread with a small stack, where a recursion once per level of a
// deep outline would overflow.
template <typename Work> void onSmallStack(Work work) {
    // A 256 KiB stack, so a recursion once per level of the 20000-level outline below would
    // overflow it.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<Work*>(argument))();
        return nullptr;
    };
    // The thread gets the address of work. It stays valid because pthread_join waits before this
    // function returns.
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

} // namespace

// Reading, writing and, at the end of the lambda, destroying a 20000-level chain all run on the
// small stack.
TEST(DataFile, ADeepChainIsReadWrittenAndFreedWithoutRecursion) {
    constexpr int Depth = 20000;
    std::string bytes = Header + Document;
    for (int level = 1; level <= Depth; ++level)
        bytes += page(std::to_string(level), "n", "2", {"t"});
    bytes += PaperFolder;
    std::string written;
    DataFile::ReadStatus status = ReadStatus::Damaged;
    int count = 0;
    onSmallStack([&] {
        OutlineTree tree;
        status = DataFile::read(bytes, tree).status;
        count = tree.count();
        written = DataFile::write(tree, nullptr);
    });
    EXPECT_EQ(status, ReadStatus::Complete);
    // The document, 20000 chained pages and the Paper Folder.
    EXPECT_EQ(count, Depth + 2);
    EXPECT_EQ(written.size(), bytes.size()); // only the current node differs: 0 for 1
    EXPECT_NE(written.find("\r\n20000\r\nn\r\n2\r\n2\r\n"), std::string::npos);
}

// A large file's bytes are made in memory advised for huge pages, where filling fresh
// memory page by page would cost more than the encoding, also when the texts grow in
// the encoding beyond what was set aside for them; and they stay the file's bytes.
TEST(DataFile, ALargeFileIsMadeInAdvisedMemory) {
    // Advice for huge pages is checked only where the system supports them.
    if (!systemTakesHugePageAdvice())
        GTEST_SKIP() << "this system has no huge pages";
    struct Case {
        const char* name;
        std::string memoLine; // as the memo holds it
        std::string fileLine; // as the file stores it
        int linesPerMemo;
    };
    // A 70-byte line stored as it is, and "ab\n" growing from 3 to 4 bytes, so the output grows
    // past its input by a third.
    const Case cases[] = {
        {"texts on CR LF lines", std::string(70, 'x') + "\r\n", std::string(70, 'x') + "\r\n", 2000},
        {"texts of lone line feeds, a third longer in the file", "ab\n", "ab\r\n", 40000},
    };
    constexpr int Memos = 64;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutlineTree tree;
        OutlineNode* document = tree.add(nullptr, "doc");
        tree.setImageIndex(document, 4);
        tree.setSelectedIndex(document, 4);
        std::string memo;
        std::string fileText;
        for (int line = 0; line < c.linesPerMemo; ++line) {
            memo += c.memoLine;
            fileText += c.fileLine;
        }
        std::string pages;
        for (int index = 0; index < Memos; ++index) {
            OutlineNode* node = tree.addChildWithRecord(document, "m");
            tree.setImageIndex(node, 2);
            tree.setSelectedIndex(node, 2);
            node->data()->MemoStr = memo;
            pages += linesOf({"", "::Page::", "1", "m", "2", "2", "FALSE", "begin{{"}) + fileText +
                     linesOf({"}}end"});
        }
        OutlineNode* paperFolder = tree.add(nullptr, "Paper Folder");
        tree.setImageIndex(paperFolder, 0);
        tree.setSelectedIndex(paperFolder, 0);
        // Selecting a memo makes write mark the document as expanded, hence "TRUE" in the expected
        // document page.
        tree.select(document->getFirstChild());
        const std::string expected =
            Header +
            linesOf({"", "::Page::", "0", "doc", "4", "4", "TRUE", "begin{{", "}}end"}) + // opened to show the memo
            pages + PaperFolder;

        const std::string written = DataFile::write(tree, nullptr);
        // Checked in the middle and 8 KiB before the end, past what the texts first took, so
        // memory added as the texts grew must be advised too.
        EXPECT_TRUE(isAdvisedForHugePages(written.data() + written.size() / 2));
        EXPECT_TRUE(isAdvisedForHugePages(written.data() + written.size() - 8192)); // near its end
        EXPECT_EQ(written.size(), expected.size());
        // Together with the equal sizes, a first difference at the end means the bytes are
        // identical.
        EXPECT_EQ(firstDifference(written, expected), expected.size());
    }
}
