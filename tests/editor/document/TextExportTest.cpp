/*
 * Checks the plain text export of an outline. `build` turns UTF-8 rows into a tree whose titles
 * and texts are CP932 bytes, and `rangeOf` picks the whole document, a selected subtree or one
 * node. `TextExport::write` then renders that range with the given title marks and layout options,
 * and the result is compared byte for byte. Further tests cover how ranges are found for each
 * selection, outline numbers, the text file name beside a document, and the memory a large export
 * is built in.
 */
#include "TextExport.h"

#include "Cp932Codec.h"
#include "MappingFlags.h"
#include "NodeData.h"
#include "OutlineTree.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using TextExport::Layout;
using TextExport::Range;
using TextExport::TitleMarks;

// One node in tree order: a node of level L goes under the last node of level L - 1.
struct Row {
    int level;
    // Kinds are raw image indexes. In these cases the "doc" row uses 4, the Paper Folder 0, and
    // categories, memos and results 1, 2 and 3.
    int kind;
    const char* title; // UTF-8
    const char* text = "";
};

// last holds the latest node at each level. A row at level L goes under last[L - 1], and last is
// cut to L + 1 entries, so a deeper node of an earlier branch is never reused. Rows must not skip
// a level.
void build(OutlineTree& tree, const std::vector<Row>& rows) {
    std::vector<OutlineNode*> last;
    for (const Row& row : rows) {
        const size_t level = static_cast<size_t>(row.level);
        std::unique_ptr<TNodeData> data;
        // Level-0 rows are top-level nodes without node data. Every other row gets a text.
        if (level > 0) {
            data = std::make_unique<TNodeData>();
            data->MemoStr = Cp932Codec::fromUtf8(row.text);
        }
        OutlineNode* node =
            level == 0
                ? tree.add(nullptr, Cp932Codec::fromUtf8(row.title), std::move(data))
                : tree.addChild(last[level - 1], Cp932Codec::fromUtf8(row.title), std::move(data));
        tree.setImageIndex(node, row.kind);
        last.resize(level + 1);
        last[level] = node;
    }
}

// Shown with CR LF as "|", form feed as "^L", so failures read as lines.
std::string visible(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes.compare(i, 2, "\r\n") == 0) {
            out += '|';
            ++i;
        } else if (bytes[i] == '\f') {
            out += "^L";
        } else {
            out += bytes[i];
        }
    }
    return out;
}

// Each UTF-8 line is converted to CP932 and ended with CR LF, to match the bytes build stores.
std::string lines(std::initializer_list<const char*> utf8Lines) {
    std::string out;
    for (const char* line : utf8Lines)
        out += Cp932Codec::fromUtf8(line) + "\r\n";
    return out;
}

enum class Scope { Whole, Subtree, Node };

struct Case {
    const char* name;
    std::vector<Row> rows;
    Scope scope;
    // Indexes count rows in the order given, as tree.item does. For example, the Paper Folder row
    // at position 6 is item 6.
    int selected; // absolute index, for the subtree and node scopes
    TitleMarks marks;
    Layout layout;
    std::string expected;
};

TitleMarks numbered(const char* separator = ".") {
    TitleMarks marks;
    marks.outlineNumber = true;
    marks.separator = separator;
    return marks;
}

// Only levels 1, 3 and 9 get marks, at indexes 0, 2 and 8. The other levels have empty marks.
TitleMarks levelMarks() {
    TitleMarks marks;
    marks.levelMark = true;
    marks.levelMarks[0] = Cp932Codec::fromUtf8("◆");
    marks.levelMarks[2] = "*";
    marks.levelMarks[8] = "9:";
    return marks;
}

TitleMarks iconMarks() {
    TitleMarks marks;
    marks.categoryMark = Cp932Codec::fromUtf8("■");
    marks.memoMark = Cp932Codec::fromUtf8("●");
    marks.resultMark = Cp932Codec::fromUtf8("★");
    return marks;
}

// The fields are, in order: write contents, empty line, ignore the Paper Folder, new page.
Layout layoutOf(bool contents, bool emptyLine, bool ignorePaperFolder, bool newPage) {
    return Layout{contents, emptyLine, ignorePaperFolder, newPage};
}

const Layout Plain{};

std::vector<Case> cases() {
    std::vector<Case> c;
    // Each title is followed by its text and one more line end. The Paper Folder, even when empty,
    // adds the "========" line and an empty line.
    c.push_back({"one memo and an empty Paper Folder",
                 {{0, 4, "doc"}, {1, 2, "A", "x\r\n"}, {0, 0, "Paper Folder"}},
                 Scope::Whole,
                 0,
                 {},
                 Plain,
                 lines({"A", "x", "", "========", ""})});
    // With the option, an empty line goes between a title and its text. B's text is empty, so B
    // gets only the line end that follows its text.
    c.push_back({"the empty-line option skips empty texts",
                 {{0, 4, "doc"}, {1, 2, "A", "x\r\n"}, {1, 2, "B"}, {0, 0, "Paper Folder"}},
                 Scope::Whole,
                 0,
                 {},
                 layoutOf(false, true, false, false),
                 lines({"A", "", "x", "", "B", "", "========", ""})});
    // Without a final break in the text, the added line end closes the text's last line, and no
    // empty line follows.
    c.push_back({"a text without a final break ends on the line end",
                 {{0, 4, "doc"}, {1, 2, "A", "x"}, {1, 2, "B", "y"}, {0, 0, "Paper Folder"}},
                 Scope::Whole,
                 0,
                 {},
                 Plain,
                 lines({"A", "x", "B", "y", "========", ""})});
    // The text bytes go out unchanged, with the lone CR, the lone LF and 0x1A kept. Only the CR LF
    // after the text is added.
    c.push_back({"texts are written as stored",
                 {{0, 4, "doc"}, {1, 2, "A", "a\rb\nc\x1a"}, {0, 0, "Paper Folder"}},
                 Scope::Whole,
                 0,
                 {},
                 Plain,
                 "A\r\na\rb\nc\x1a\r\n========\r\n\r\n"});
    // The contents are a heading, its underline and an empty line, then one tab-indented title per
    // node, one tab per level. After them come "\t====" for the Paper Folder and two empty lines
    // before the body.
    c.push_back({"contents with outline numbers",
                 {{0, 4, "doc"}, {1, 2, "A"}, {2, 2, "B"}, {0, 0, "Paper Folder"}},
                 Scope::Whole,
                 0,
                 numbered(),
                 layoutOf(true, false, false, false),
                 lines({"目次", "====", "", "\t1. A", "\t\t1.1 B", "\t====", "", "", "1. A", "",
                        "1.1 B", "", "========", ""})});
    // The numbers restart at 1 under the Paper Folder. Level 1 ends with "." whatever the
    // separator is.
    c.push_back({"a hyphen separates deeper numbers, level 1 keeps its full stop",
                 {{0, 4, "doc"},
                  {1, 1, "A"},
                  {1, 1, "B"},
                  {1, 1, "C"},
                  {2, 2, "C1"},
                  {2, 2, "C2"},
                  {3, 3, "C21"},
                  {0, 0, "Paper Folder"},
                  {1, 2, "P"},
                  {2, 2, "P1"}},
                 Scope::Whole,
                 0,
                 numbered("-"),
                 Plain,
                 lines({"1. A", "", "2. B", "", "3. C", "", "3-1 C1", "", "3-2 C2", "", "3-2-1 C21",
                        "", "========", "", "1. P", "", "1-1 P1", ""})});
    // A form feed line replaces the second empty line after the contents. Another precedes each
    // later level-1 node (B, and Q under the Paper Folder), and the Paper Folder's "========"
    // becomes a form feed line.
    c.push_back({"the new-page option: none first, one per later level-1 node, the Paper Folder's "
                 "separator",
                 {{0, 4, "doc"},
                  {1, 2, "A"},
                  {2, 2, "A1"},
                  {1, 2, "B"},
                  {0, 0, "Paper Folder"},
                  {1, 2, "P"},
                  {1, 2, "Q"}},
                 Scope::Whole,
                 0,
                 {},
                 layoutOf(true, false, false, true),
                 lines({"目次", "====", "",  "\tA", "\t\tA1", "\tB", "\t====", "\tP", "\tQ",
                        "",     "\f",   "A", "",    "A1",     "",    "\f",     "B",   "",
                        "\f",   "",     "P", "",    "\f",     "Q",   ""})});
    // The option leaves out both the "\t====" entry and P in the contents, and the body ends after
    // A's text with no separator.
    c.push_back({"the Paper Folder option stops the whole export at it, in the contents too",
                 {{0, 4, "doc"}, {1, 2, "A", "x"}, {0, 0, "Paper Folder"}, {1, 2, "P", "p"}},
                 Scope::Whole,
                 0,
                 {},
                 layoutOf(true, false, true, false),
                 lines({"目次", "====", "", "\tA", "", "", "A", "x"})});
    c.push_back({"without the Paper Folder option its memos are listed and written",
                 {{0, 4, "doc"}, {1, 2, "A", "x"}, {0, 0, "Paper Folder"}, {1, 2, "P", "p"}},
                 Scope::Whole,
                 0,
                 {},
                 layoutOf(true, false, false, false),
                 lines({"目次", "====", "", "\tA", "\t====", "\tP", "", "", "A", "x",
                        "========", "", "P", "p"})});
    // A mark is prefixed to the title with no space. L2 and L4 to L8 have empty marks, and L10
    // lies past the nine marks.
    c.push_back(
        {"level marks: an empty mark leaves the title bare, past level 9 there is none",
         {{0, 4, "doc"},
          {1, 1, "L1"},
          {2, 2, "L2"},
          {3, 2, "L3"},
          {4, 2, "L4"},
          {5, 2, "L5"},
          {6, 2, "L6"},
          {7, 2, "L7"},
          {8, 2, "L8"},
          {9, 2, "L9"},
          {10, 2, "L10", "deep"},
          {1, 3, "R"},
          {0, 0, "Paper Folder"}},
         Scope::Whole,
         0,
         levelMarks(),
         Plain,
         lines({"◆L1", "", "L2", "", "*L3",  "", "L4",  "",     "L5", "", "L6",       "",
                "L7",  "", "L8", "", "9:L9", "", "L10", "deep", "◆R", "", "========", ""})});
    // Selecting i (item 9, at level 9) writes i, j and k. The numbers run to ten parts, with j and
    // k numbered 1 and 2 under i.
    c.push_back({"outline numbers go past level 9",
                 {{0, 4, "doc"},
                  {1, 1, "a"},
                  {2, 2, "b"},
                  {3, 2, "c"},
                  {4, 2, "d"},
                  {5, 2, "e"},
                  {6, 2, "f"},
                  {7, 2, "g"},
                  {8, 2, "h"},
                  {9, 2, "i"},
                  {10, 2, "j"},
                  {10, 2, "k"}},
                 Scope::Subtree,
                 9,
                 numbered(),
                 Plain,
                 lines({"1.1.1.1.1.1.1.1.1 i", "", "1.1.1.1.1.1.1.1.1.1 j", "",
                        "1.1.1.1.1.1.1.1.1.2 k", ""})});
    // The mark is chosen by kind: 1 gets the category mark, 2 the memo mark, 3 the result mark.
    c.push_back({"icon marks by kind",
                 {{0, 4, "doc"}, {1, 1, "C"}, {2, 2, "M"}, {2, 3, "R"}, {0, 0, "Paper Folder"}},
                 Scope::Whole,
                 0,
                 iconMarks(),
                 Plain,
                 lines({"■C", "", "●M", "", "★R", "", "========", ""})});
    // Selecting the document node writes A and B but neither the Paper Folder line nor P.
    c.push_back(
        {"the subtree of the document node is everything before the Paper Folder",
         {{0, 4, "doc"}, {1, 2, "A", "x"}, {2, 2, "B"}, {0, 0, "Paper Folder"}, {1, 2, "P"}},
         Scope::Subtree,
         0,
         {},
         Plain,
         lines({"A", "x", "B", ""})});
    // Selecting the Paper Folder (item 2) writes P and Q but no "========" line.
    c.push_back(
        {"the Paper Folder's subtree has no separator line",
         {{0, 4, "doc"}, {1, 2, "A"}, {0, 0, "Paper Folder"}, {1, 2, "P", "p\r\n"}, {2, 2, "Q"}},
         Scope::Subtree,
         2,
         {},
         Plain,
         lines({"P", "p", "", "Q", ""})});
    // B keeps its number 2 from the whole document, not 1 from its place in the selection.
    c.push_back({"a subtree keeps the document's numbers",
                 {{0, 4, "doc"}, {1, 1, "A"}, {1, 1, "B"}, {2, 2, "B1"}, {2, 2, "B2"}, {1, 2, "C"}},
                 Scope::Subtree,
                 2,
                 numbered(),
                 Plain,
                 lines({"2. B", "", "2.1 B1", "", "2.2 B2", ""})});
    // A1 is not a level-1 node, so the new-page option adds no form feed. The range ends before
    // A2.
    c.push_back({"a subtree of a deeper node starts at that node",
                 {{0, 4, "doc"}, {1, 1, "A"}, {2, 1, "A1"}, {3, 2, "A11"}, {2, 2, "A2"}},
                 Scope::Subtree,
                 2,
                 numbered(),
                 layoutOf(false, false, false, true),
                 lines({"1.1 A1", "", "1.1.1 A11", ""})});
    // The node scope writes B alone, numbered as in the document. Its text "b" gets one line end
    // and no trailing empty line.
    c.push_back({"one node",
                 {{0, 4, "doc"}, {1, 1, "A"}, {2, 2, "B", "b"}, {1, 2, "C"}},
                 Scope::Node,
                 2,
                 numbered(),
                 Plain,
                 lines({"1.1 B", "b"})});
    return c;
}

Range rangeOf(const OutlineTree& tree, Scope scope, int selected) {
    switch (scope) {
    case Scope::Whole:
        return TextExport::wholeRange(tree);
    case Scope::Subtree:
        return TextExport::selectedTreeRange(*tree.item(selected));
    case Scope::Node:
        return TextExport::nodeRange(*tree.item(selected));
    }
    // Reached only for a Scope value outside the enum, giving a default Range.
    return {};
}

TEST(TextExportTest, writesTheBytesOfEachLayout) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        OutlineTree tree;
        build(tree, c.rows);
        const Range range = rangeOf(tree, c.scope, c.selected);
        // heard records each index the progress callback reports.
        std::vector<int> heard;
        const std::string bytes = TextExport::write(tree, range, c.marks, c.layout,
                                                    [&](int index) { heard.push_back(index); });
        EXPECT_EQ(visible(bytes), visible(c.expected));
        EXPECT_EQ(bytes, c.expected);
        // Progress hears each body node once, in order, and never past the range.
        for (size_t i = 0; i < heard.size(); ++i)
            EXPECT_EQ(heard[i], range.first + static_cast<int>(i));
        // Every body node in the range may be reported, but no more than that.
        EXPECT_LE(static_cast<int>(heard.size()), range.last - range.first + 1);
    }
}

TEST(TextExportTest, anEmptyRangeWritesOnlyTheContentsFrame) {
    OutlineTree tree;
    build(tree, {{0, 4, "doc"}, {0, 0, "Paper Folder"}});
    // {1, 0} has last below first, so no body node is written. Without contents, nothing at all is
    // written.
    EXPECT_EQ(TextExport::write(tree, {1, 0}, {}, Plain), "");
    // With contents, only the heading, its underline and three empty lines remain, with no
    // "\t====" entry.
    EXPECT_EQ(visible(TextExport::write(tree, {1, 0}, {}, layoutOf(true, false, false, false))),
              visible(lines({"目次", "====", "", "", ""})));
}

TEST(TextExportTest, rangesOfTheScopes) {
    OutlineTree tree;
    build(tree, {{0, 4, "doc"},
                 {1, 1, "A"},
                 {2, 2, "A1"},
                 {3, 2, "A11"},
                 {2, 2, "A2"},
                 {1, 2, "B"},
                 {0, 0, "Paper Folder"},
                 {1, 2, "P"}});
    struct RangeCase {
        const char* name;
        int selected;
        int first;
        int last;
    };
    // A selected subtree ends before the next node at the same or a shallower level, or before the
    // Paper Folder. Selecting the document node or the Paper Folder starts at the node after it.
    const RangeCase rangeCases[] = {
        {"the document node leaves itself out", 0, 1, 5},
        {"a level-1 node with its subtree", 1, 1, 4},
        {"a deeper node with its subtree", 2, 2, 3},
        {"a leaf alone", 3, 3, 3},
        {"a last level-1 node stops at the Paper Folder", 5, 5, 5},
        {"the Paper Folder leaves itself out", 6, 7, 7},
        {"the last node", 7, 7, 7},
    };
    for (const RangeCase& c : rangeCases) {
        SCOPED_TRACE(c.name);
        const Range range = TextExport::selectedTreeRange(*tree.item(c.selected));
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
    }
    // The whole range leaves out only the document node at 0 and runs to the last node, Paper
    // Folder included.
    const Range whole = TextExport::wholeRange(tree);
    EXPECT_EQ(whole.first, 1);
    EXPECT_EQ(whole.last, 7);
    // The count is 2 for this tree, whose Paper Folder has one child P.
    EXPECT_EQ(TextExport::paperFolderNodeCount(tree), 2);

    OutlineTree documentOnly;
    build(documentOnly, {{0, 4, "doc"}, {1, 2, "A"}});
    EXPECT_EQ(TextExport::paperFolderNodeCount(documentOnly), 1); // never below one
    // In a tree without a Paper Folder, the document's subtree runs to the tree's last node.
    const Range alone = TextExport::selectedTreeRange(*documentOnly.item(0));
    EXPECT_EQ(alone.first, 1);
    EXPECT_EQ(alone.last, 1);
}

TEST(TextExportTest, outlineNumbersCountPositionsAmongSiblings) {
    OutlineTree tree;
    build(tree, {{0, 4, "doc"},
                 {1, 1, "A"},
                 {2, 2, "A1"},
                 {2, 2, "A2"},
                 {3, 2, "A21"},
                 {1, 1, "B"},
                 {1, 1, "C"},
                 {0, 0, "Paper Folder"},
                 {1, 2, "P"},
                 {2, 2, "P1"}});
    struct NumberCase {
        int node;
        const char* separator;
        const char* expected;
    };
    // The parts are sibling positions from level 1 down, joined by the separator and ended with a
    // space. Level 1 alone ends with ".". For example, A21 gives "1.2.1 " with "." and "121 " with
    // an empty separator, and the document node at level 0 gets "".
    const NumberCase numberCases[] = {
        {6, ".", "3. "},  {3, ".", "1.2 "},      {4, ".", "1.2.1 "}, {6, "-", "3. "},
        {3, "-", "1-2 "}, {4, "-", "1-2-1 "},    {8, ".", "1. "},    {9, ".", "1.1 "},
        {4, "", "121 "},  {4, "::", "1::2::1 "}, {0, ".", ""},
    };
    for (const NumberCase& c : numberCases) {
        SCOPED_TRACE(std::to_string(c.node) + " " + c.separator);
        EXPECT_EQ(TextExport::outlineNumber(*tree.item(c.node), c.separator), c.expected);
    }
}

TEST(TextExportTest, theTextFileNameReplacesTheLastExtension) {
    struct NameCase {
        const char* name;
        const char* document;
        const char* expected;
    };
    // Only what follows the last dot of the file name is replaced. A name without a dot gains
    // ".txt", and a dot in a folder name does not count.
    const NameCase nameCases[] = {
        {"a data file", "/home/u/plan.qxd", "/home/u/plan.txt"},
        {"only the last extension", "/home/u/a.b.qxd", "/home/u/a.b.txt"},
        {"a new document", "Untitled", "Untitled.txt"},
        {"a file name alone", "a.b.qxd", "a.b.txt"},
        {"a dotted folder", "/home/u.v/plan", "/home/u.v/plan.txt"},
        {"Japanese", "/home/u/計画.qxd", "/home/u/計画.txt"},
    };
    for (const NameCase& c : nameCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextExport::textPathFor(QString::fromUtf8(c.document)).toStdString(), c.expected);
    }
}

// A large export is made in memory advised for huge pages, where filling fresh memory
// page by page would cost more than the writing, also when its title lines run beyond
// what was set aside for them; and it stays the file's bytes.
TEST(TextExportTest, aLargeExportIsMadeInAdvisedMemory) {
    // Without huge page advice on this system, there is nothing to check, and the test is skipped.
    if (!systemTakesHugePageAdvice())
        GTEST_SKIP() << "this system has no huge pages";
    struct LargeCase {
        const char* name;
        std::string mark; // the level-1 mark; none when empty
        std::string text;
        int memos;
    };
    // The first case is 64 texts of 100000 bytes each, about 6.4 MB of text. The second is 20000
    // titles carrying a 300-byte mark, both in the contents and in the body.
    const LargeCase largeCases[] = {
        {"long texts under plain titles", "", std::string(100000, 'x') + "\r\n", 64},
        {"long level marks over short texts", std::string(300, '#'), "t\r\n", 20000},
    };
    for (const LargeCase& c : largeCases) {
        SCOPED_TRACE(c.name);
        OutlineTree tree;
        OutlineNode* document = tree.add(nullptr, "doc");
        tree.setImageIndex(document, nkDocument);
        TitleMarks marks;
        marks.levelMark = !c.mark.empty();
        marks.levelMarks[0] = c.mark;
        std::string contents = lines({"目次", "====", ""});
        std::string body;
        for (int index = 0; index < c.memos; ++index) {
            auto data = std::make_unique<TNodeData>();
            data->MemoStr = c.text;
            OutlineNode* node = tree.addChild(document, "m", std::move(data));
            tree.setImageIndex(node, nkMemo);
            contents += "\t" + c.mark + "m\r\n";
            body += c.mark + "m\r\n" + c.text + "\r\n";
        }
        tree.setImageIndex(tree.add(nullptr, "Paper Folder"), nkPaperFolder);
        // The expected output is built by hand: contents, "\t====", two empty lines, the body,
        // then "========" and an empty line for the empty Paper Folder.
        const std::string expected = contents + "\t====\r\n\r\n\r\n" + body + "========\r\n\r\n";

        const std::string bytes =
            TextExport::write(tree, TextExport::wholeRange(tree), marks, layoutOf(true, false, false, false));
        // Both the middle of the result and a point 8192 bytes before its end must lie in advised
        // memory.
        EXPECT_TRUE(isAdvisedForHugePages(bytes.data() + bytes.size() / 2));
        EXPECT_TRUE(isAdvisedForHugePages(bytes.data() + bytes.size() - 8192)); // near its end
        ASSERT_EQ(bytes.size(), expected.size());
        // The first 2000 bytes are shown as lines for a readable failure, and the full compare
        // follows.
        EXPECT_EQ(visible(bytes.substr(0, 2000)), visible(expected.substr(0, 2000)));
        EXPECT_EQ(bytes.compare(expected), 0);
    }
}

} // namespace
