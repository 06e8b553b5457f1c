/*
 * Checks the template file format end to end. `writeTree` turns the nodes below a given node into
 * a signature header followed by one page block per node in tree order. `readTree` parses such
 * bytes and attaches the pages after the existing children of an anchor node, returning the page
 * count or an error that carries a code and a detail message. `writeText` and `readText` turn
 * plain text into whole CR LF lines, and the save and load functions do the same through files on
 * disk. `linesOf` and `page` build the expected bytes, while `dumpOf` and `childrenOf` render
 * trees as short strings so that whole trees compare in one `EXPECT_EQ`.
 */
#include "TemplateFile.h"

#include "DataFileAccess.h"
#include "NodeData.h"
#include "OddFiles.h"
#include "OutlineTree.h"

#include <QFile>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every line, the last one too, gets its own CR LF, so linesOf({"a", "b"}) is "a\r\nb\r\n" and an
// empty list gives an empty string.
std::string linesOf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// Every written tree begins with these two signature lines. The read cases change only the first
// line to get a "not a template" error, or only the second to get a version error.
const std::string Header = linesOf({"Quillbox Template File", "Version 1.10"});

// Builds one page block the way the writer emits it: an empty line, the marker line, the level,
// the title, the kind twice, then the text lines between "begin{{" and "}}end". With no text,
// "}}end" follows "begin{{" at once.
std::string page(std::string_view level, std::string_view title, std::string_view kind,
                 std::initializer_list<std::string_view> text = {}) {
    std::string out = linesOf({"", "::Page::", level, title, kind, kind, "begin{{"});
    for (std::string_view line : text)
        out += linesOf({line});
    return out + linesOf({"}}end"});
}

// "A[x|](B[])": titles, texts in brackets with CR LF as '|', kinds other than memo, children.
std::string dumpOf(const OutlineNode* node) {
    std::string out = node->text() + "[";
    if (node->data()) {
        const std::string_view text = node->data()->MemoStr;
        // Each CR LF pair becomes '|' and its LF is skipped, while a lone CR or LF is copied as it
        // is. For example, "x\r\ny\r\n" dumps as "x|y|", and "a\nb" keeps its raw LF.
        for (size_t i = 0; i < text.size(); ++i) {
            const bool crLf = text.compare(i, 2, "\r\n") == 0;
            out += crLf ? '|' : text[i];
            i += crLf ? 1 : 0;
        }
    }
    out += ']';
    // Memo is the default kind and adds no number. Other kinds append their image index, so a
    // category page read from kind "1" dumps as "A[]1".
    if (node->imageIndex() != nkMemo)
        out += std::to_string(node->imageIndex());
    // Children go in parentheses, separated by commas and dumped recursively. For example, A with
    // children B (itself holding C) and D gives "A[]1(B[](C[]3),D[])".
    if (node->hasChildren()) {
        out += '(';
        for (int row = 0; row < node->childCount(); ++row)
            out += (row ? "," : "") + dumpOf(node->child(row));
        out += ')';
    }
    return out;
}

// Only the children are dumped, not the node itself, so the anchor's own title never appears in
// the expected strings.
std::string childrenOf(const OutlineNode* node) {
    std::string out;
    for (int row = 0; row < node->childCount(); ++row)
        out += (row ? "," : "") + dumpOf(node->child(row));
    return out;
}

// The template editor's tree: the root "Template" alone.
struct TemplateTree {
    OutlineTree tree;
    // Members are initialised in declaration order, so the tree exists before the root is added.
    // The root has no node data and therefore no text.
    OutlineNode* root = tree.add(nullptr, "Template");

    // Both the image index and the selected index are set to the kind. Writing then gives the same
    // number on both kind lines, as in the "2", "2" of the expected page headers.
    OutlineNode* add(OutlineNode* parent, std::string title, std::string text, int kind = nkMemo) {
        auto data = std::make_unique<TNodeData>();
        data->MemoStr = std::move(text);
        OutlineNode* node = tree.addChild(parent, std::move(title), std::move(data));
        tree.setImageIndex(node, kind);
        tree.setSelectedIndex(node, kind);
        return node;
    }
};

// Each case writes a single memo page "T" at level 1 and compares only the lines between "begin{{"
// and "}}end".
TEST(TemplateFile, TextsAreWrittenOnWholeEscapedLines) {
    struct Case {
        const char* name;
        std::string text;
        std::string lines; // between "begin{{" and "}}end"
    };
    // A final break adds no empty line, and a lone CR or LF becomes CR LF. A line that is exactly
    // "}}end", or "}}end" followed only by backslashes, gains one backslash, so the reader cannot
    // take it for the end line, while "}}endX" is left as it is.
    const Case cases[] = {
        {"empty text", "", ""},
        {"one word", "a", "a\r\n"},
        {"a final break adds no line", "a\r\n", "a\r\n"},
        {"lone LF", "a\nb", "a\r\nb\r\n"},
        {"lone CR", "a\rb\r", "a\r\nb\r\n"},
        {"the end line is escaped", "}}end", "}}end\\\r\n"},
        {"an escaped end line gets one more", "x\r\n}}end\\\r\ny", "x\r\n}}end\\\\\r\ny\r\n"},
        {"a longer line stays as it is", "}}endX", "}}endX\r\n"},
        {"0x1A is dropped",
         "a\x1A"
         "b",
         "ab\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateTree t;
        t.add(t.root, "T", c.text);
        EXPECT_EQ(TemplateFile::writeTree(*t.root),
                  Header + linesOf({"", "::Page::", "1", "T", "2", "2", "begin{{"}) + c.lines +
                      "}}end\r\n");
    }
}

// The levels follow depth below the written node: A is 1, B is 2, C is 3, E is 1 again. A
// top-level node outside the root is never written.
TEST(TemplateFile, PagesAreWrittenInTreeOrderBelowTheRootOnly) {
    TemplateTree t;
    OutlineNode* a = t.add(t.root, "A", "", nkCategory);
    // The title "C\r\nD" comes out as "C  D", with two spaces where the break stood, so each
    // header field stays on one line.
    t.add(t.add(a, "B", "b"), "C\r\nD", "", nkResult);
    t.add(t.root, "E", "e");
    t.tree.add(nullptr, "Outside");
    EXPECT_EQ(TemplateFile::writeTree(*t.root),
              Header + page("1", "A", "1") + page("2", "B", "2", {"b"}) + page("3", "C  D", "3") +
                  page("1", "E", "2", {"e"}));
    // Writing from A makes A's children level 1, so levels count from the written node, not from
    // the tree's root.
    EXPECT_EQ(TemplateFile::writeTree(*a),
              Header + page("1", "B", "2", {"b"}) + page("2", "C  D", "3"));
    TemplateTree rootOnly;
    // A root with no children gives the header alone, with no page blocks.
    EXPECT_EQ(TemplateFile::writeTree(*rootOnly.root), Header);
}

// Builds `depth` nested memo pages without text, where page n sits at level n. For example,
// deepChain(2) is the header plus pages "n1" at level 1 and "n2" at level 2.
std::string deepChain(int depth) {
    std::string out = Header;
    for (int level = 1; level <= depth; ++level)
        out += page(std::to_string(level), "n" + std::to_string(level), "2");
    return out;
}

// Opens a parenthesis before each deeper node and closes depth - 1 of them at the end. For
// example, depth 3 gives "n1[](n2[](n3[]))".
std::string deepDump(int depth) {
    std::string out;
    for (int level = 1; level <= depth; ++level)
        out += (level > 1 ? "(" : "") + ("n" + std::to_string(level)) + "[]";
    return out + std::string(static_cast<size_t>(depth - 1), ')');
}

// The detail text of a malformed-file error. The loop below expects the Malformed code for exactly
// this detail and Unsupported for any other.
const std::string Damaged(TemplateFile::DamagedMessage);

TEST(TemplateFile, FilesReadUnderTheAnchor) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string children; // the anchor's children afterwards
        int pages;            // -1: an error
        std::string error = {};
    };
    // Pages read before an error stay attached. For example, the "level 0" case keeps "A[]" and
    // still reports Damaged. Lines outside a page are skipped, but one beginning with "::Page::"
    // is taken as a page even with trailing text. Twelve nested levels read without error.
    const Case cases[] = {
        {"an empty file reads nothing", "", "", 0},
        {"root only", Header, "", 0},
        {"one page", Header + page("1", "A", "2", {"x", "y"}), "A[x|y|]", 1},
        {"an empty text", Header + page("1", "A", "1"), "A[]1", 1},
        {"children and siblings",
         Header + page("1", "A", "1") + page("2", "B", "2") + page("3", "C", "3") +
             page("2", "D", "2") + page("1", "E", "2"),
         "A[]1(B[](C[]3),D[]),E[]", 5},
        {"an escaped end line loses one backslash",
         Header + page("1", "A", "2", {"}}end\\", "}}end\\\\"}), "A[}}end|}}end\\|]", 1},
        {"a line that only begins with the end line is text",
         Header + page("1", "A", "2", {"}}endX", "b"}), "A[}}endX|b|]", 1},
        {"a lone LF is part of a line", Header + page("1", "A", "2", {"a\nb"}), "A[a\nb|]", 1},
        {"0x1A ends the file", Header + page("1", "A", "2", {"a"}) + "\x1A" + page("1", "B", "2"),
         "A[a|]", 1},
        {"the end of the file inside a text keeps what was read",
         Header + linesOf({"", "::Page::", "1", "A", "2", "2", "begin{{", "x"}), "A[x|]", 1},
        {"lines between pages are skipped, a line beginning with the marker starts a page",
         Header + "junk\r\n" + page("1", "A", "2") + "more\r\n::Page::x\r\n", "A[]", -1, Damaged},
        {"kinds outside 1-3 read as memos", Header + page("1", "A", "0") + page("1", "B", "4"),
         "A[],B[]", 2},
        {"deeper than any table", deepChain(12), deepDump(12), 12},
        {"level 0", Header + page("1", "A", "2") + page("0", "B", "2") + page("1", "C", "2"), "A[]",
         -1, Damaged},
        {"a jump of two levels", Header + page("1", "A", "2") + page("3", "B", "2"), "A[]", -1,
         Damaged},
        {"a first page below level 1", Header + page("2", "A", "2"), "", -1, Damaged},
        {"a level that is no number", Header + page("1", "A", "2") + page("abc", "B", "2"), "A[]",
         -1, Damaged},
        {"a kind that is no number", Header + page("1", "A", "x"), "", -1, Damaged},
        {"no begin line", Header + linesOf({"", "::Page::", "1", "A", "2", "2", "x", "}}end"}), "",
         -1, Damaged},
        {"the file ends inside a page header", Header + linesOf({"", "::Page::", "1", "A"}), "", -1,
         Damaged},
        {"not a template file",
         linesOf({"Quillbox Data File", "Version 1.10"}) + page("1", "A", "2"), "", -1,
         std::string(TemplateFile::NotTemplateMessage)},
        {"another version",
         linesOf({"Quillbox Template File", "Version 1.00"}) + page("1", "A", "2"), "", -1,
         std::string(TemplateFile::VersionMessage)},
        {"the header alone without a break", "Quillbox Template File", "", -1,
         std::string(TemplateFile::VersionMessage)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateTree t;
        // The anchor already has a child "old". This shows that readTree appends after existing
        // children and leaves them in place, even when it fails.
        OutlineNode* anchor = t.add(t.root, "anchor", "");
        t.add(anchor, "old", "");
        const Result<int> read = TemplateFile::readTree(c.bytes, t.tree, anchor);
        EXPECT_EQ(childrenOf(anchor),
                  c.children.empty() ? std::string("old[]") : "old[]," + c.children);
        if (c.pages >= 0) {
            // On an unexpected failure, the error detail is streamed into the failure message.
            ASSERT_TRUE(read.hasValue()) << read.error().detail;
            EXPECT_EQ(*read, c.pages);
        } else {
            ASSERT_FALSE(read.hasValue());
            EXPECT_EQ(read.error().detail, c.error);
            // The damaged message goes with Malformed; the not-template and version messages go
            // with Unsupported.
            EXPECT_EQ(read.error().code,
                      c.error == Damaged ? ErrorCode::Malformed : ErrorCode::Unsupported);
        }
    }
}

// A and B have children and come back expanded, while the leaves C and D do not. The reader
// expands only nodes that got children.
TEST(TemplateFile, EachReadSubtreeIsExpanded) {
    TemplateTree t;
    const Result<int> read =
        TemplateFile::readTree(Header + page("1", "A", "1") + page("2", "B", "1") +
                                   page("3", "C", "2") + page("1", "D", "2"),
                               t.tree, t.root);
    ASSERT_TRUE(read.hasValue());
    const OutlineNode* a = t.root->child(0);
    EXPECT_TRUE(a->expanded());
    EXPECT_TRUE(a->child(0)->expanded());
    EXPECT_FALSE(t.root->child(1)->expanded());
}

TEST(TemplateFile, TreesComeBackWhole) {
    TemplateTree t;
    // The title and D's text are raw non-ASCII bytes. The round trip must carry them unchanged.
    OutlineNode* a = t.add(t.root, "\x83\x65\x83\x93\x83\x76", "", nkCategory);
    // Combines an exact end line, an already escaped end line and a longer line, so that escaping
    // and unescaping must match line for line.
    OutlineNode* b = t.add(a, "B", "}}end\r\n}}end\\\r\n}}endX\r\nlast", nkResult);
    t.add(b, "C", "a\nb\rc\r\n\r\n");
    t.add(t.root, "D", "\x82\xa0");
    const std::string bytes = TemplateFile::writeTree(*t.root);

    TemplateTree again;
    const Result<int> read = TemplateFile::readTree(bytes, again.tree, again.root);
    ASSERT_TRUE(read.hasValue());
    EXPECT_EQ(*read, 4);
    // C's "a\nb\rc\r\n\r\n" reads back as "a|b|c||", because the writer turned its lone LF and CR
    // into CR LF. D's text gains a final break.
    EXPECT_EQ(
        childrenOf(again.root),
        "\x83\x65\x83\x93\x83\x76[]1(B[}}end|}}end\\|}}endX|last|]3(C[a|b|c||])),D[\x82\xa0|]");
    // Writing the tree that was read back gives the identical bytes, so the format reaches a fixed
    // point after one round trip.
    EXPECT_EQ(TemplateFile::writeTree(*again.root), bytes);
}

// For each case, writeText gives whole CR LF lines, and readText returns those bytes unchanged.
TEST(TemplateFile, TheTextFormIsWholeCrLfLines) {
    struct Case {
        const char* name;
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty text, empty file", "", ""},
        {"one line gets its break", "a", "a\r\n"},
        {"a final break adds no line", "a\r\n", "a\r\n"},
        {"an empty last line stays", "a\r\n\r\n", "a\r\n\r\n"},
        {"lone LF", "a\nb", "a\r\nb\r\n"},
        {"lone CR", "a\rb", "a\r\nb\r\n"},
        {"LF CR is two breaks", "a\n\rb", "a\r\n\r\nb\r\n"},
        {"end lines mean nothing here", "}}end", "}}end\r\n"},
        {"0x1A is dropped",
         "a\x1A"
         "b",
         "ab\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TemplateFile::writeText(c.text), c.bytes);
        EXPECT_EQ(TemplateFile::readText(c.bytes), c.bytes);
    }
    // readText also turns a lone LF into CR LF and ends the last line.
    EXPECT_EQ(TemplateFile::readText("a\nb"), "a\r\nb\r\n");
    // Reading stops at 0x1A: "b" before it gets its break, and "c\r\n" after it is dropped.
    EXPECT_EQ(TemplateFile::readText("a\r\nb\x1A"
                                     "c\r\n"),
              "a\r\nb\r\n");
}

// Each test gets a fresh temporary directory that is removed with the fixture. pathOf names files
// inside it.
class TemplateFileOnDisk : public ::testing::Test {
protected:
    QString pathOf(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    static std::string contentsOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString()
                                              : std::string("<none>");
    }
    static void put(const QString& path, const std::string& bytes) {
        QFile file(path);
        // An ASSERT in a void helper leaves only put, not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

private:
    QTemporaryDir m_dir;
};

// Saving writes exactly the bytes of writeTree and writeText, loading returns what readTree and
// readText would, and a missing file gives NotFound for both loads.
TEST_F(TemplateFileOnDisk, SavedFilesLoadBack) {
    TemplateTree t;
    t.add(t.root, "A", "x");
    const QString tree = pathOf("tree.qxt");
    ASSERT_TRUE(TemplateFile::saveTree(tree, *t.root).hasValue());
    EXPECT_EQ(contentsOf(tree), Header + page("1", "A", "2", {"x"}));
    TemplateTree again;
    const Result<int> read = TemplateFile::loadTree(tree, again.tree, again.root);
    ASSERT_TRUE(read.hasValue());
    EXPECT_EQ(childrenOf(again.root), "A[x|]");

    const QString text = pathOf("text.qxt");
    ASSERT_TRUE(TemplateFile::saveText(text, "a\nb").hasValue());
    EXPECT_EQ(contentsOf(text), "a\r\nb\r\n");
    const Result<std::string> loaded = TemplateFile::loadText(text);
    ASSERT_TRUE(loaded.hasValue());
    EXPECT_EQ(*loaded, "a\r\nb\r\n");

    EXPECT_EQ(TemplateFile::loadText(pathOf("missing.qxt")).error().code, ErrorCode::NotFound);
    EXPECT_EQ(TemplateFile::loadTree(pathOf("missing.qxt"), again.tree, again.root).error().code,
              ErrorCode::NotFound);
}

// A huge file that is no template is refused from its first bytes, not read whole first.
TEST_F(TemplateFileOnDisk, AHugeFileThatIsNoTemplateIsRefusedUnread) {
    // The first case is a file of zeros only. The second is the signature with no break followed
    // by zeros, so its first line runs on through the whole file.
    const struct {
        const char* name;
        std::string start;
    } cases[] = {
        {"zeros", ""},
        {"the signature and zeros on its line", "Quillbox Template File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf("huge.qxt");
        // 2 << 30 bytes is 2 GiB.
        ASSERT_TRUE(makeSparseFile(path, int64_t(2) << 30));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Opening with ReadWrite keeps the rest of the file, so only its first bytes are
            // replaced.
            file.write(c.start.data(), static_cast<qint64>(c.start.size()));
        }
        TemplateTree t;
        const uint64_t readBefore = processReadByteCount();
        const Result<int> read = TemplateFile::loadTree(path, t.tree, t.root);
        // The process may read less than 8 << 20 bytes (8 MiB) during the load, so the refusal
        // must come from the start of the file.
        EXPECT_LT(processReadByteCount() - readBefore, uint64_t(8) << 20);
        ASSERT_FALSE(read.hasValue());
        EXPECT_EQ(read.error().code, ErrorCode::Unsupported);
        EXPECT_EQ(read.error().detail, TemplateFile::NotTemplateMessage);
        // A refused file attaches nothing to the root.
        EXPECT_EQ(childrenOf(t.root), "");
    }
}

TEST_F(TemplateFileOnDisk, AFailedSaveKeepsTheOldFileWhole) {
    const QString path = pathOf("busy.qxt");
    put(path, "old\r\n");
    // The lock is held until the end of the test, so both saves meet a file in use.
    DataFileAccess::FileLock lock = DataFileAccess::FileLock::shared(path);
    ASSERT_TRUE(lock.held());
    TemplateTree t;
    t.add(t.root, "A", "x");
    const Result<void> tree = TemplateFile::saveTree(path, *t.root);
    ASSERT_FALSE(tree.hasValue());
    EXPECT_EQ(tree.error().code, ErrorCode::InUse);
    const Result<void> text = TemplateFile::saveText(path, "new");
    ASSERT_FALSE(text.hasValue());
    // Both saves failed, and the old bytes are still there, byte for byte.
    EXPECT_EQ(contentsOf(path), "old\r\n");
}

} // namespace
