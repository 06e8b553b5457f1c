/*
 * Checks two helpers. shortenPath fits a file path into a width by turning leading folders into
 * dots one at a time, then dropping the root, and finally giving the bare file name uncut.
 * readTemplateList turns the Templates section of an ini file into ordered name, path and kind
 * entries, and reports the keys it cannot read. Widths come from charWidth, so every width in the
 * cases is a character count.
 */
#include "CaptionPath.h"
#include "TemplateList.h"

#include <QFile>
#include <QTemporaryDir>

#include <iterator>

#include <gtest/gtest.h>

namespace {

// Measures text as its QString length, one unit per UTF-16 code unit.
int charWidth(const QString& text) { return static_cast<int>(text.size()); }

TEST(CaptionPath, ShortensFolderByFolderThenDropsTheRoot) {
    struct Case {
        const char* name;
        const char* path;
        int maxWidth;
        const char* expected;
    };
    // Tracing /alpha/beta/c.qxd, 17 wide: at 16 the first folder becomes dots (15 wide), at 11 the
    // next folder goes too (10), and at 9 the leading slash goes (9). For /a/c.qxd, both dotted
    // forms are longer than the 8 it already has, so only the file name remains.
    const Case cases[] = {
        {"fits as it is", "/a/b/c.qxd", 20, "/a/b/c.qxd"},
        {"first folder becomes dots", "/alpha/beta/c.qxd", 16, "/.../beta/c.qxd"},
        {"one folder per step", "/alpha/beta/c.qxd", 11, "/.../c.qxd"},
        {"then the root goes", "/alpha/beta/c.qxd", 9, ".../c.qxd"},
        {"then the bare file name, never cut", "/alpha/beta/long-name.qxd", 3, "long-name.qxd"},
        {"a step that is no shorter is passed over", "/a/c.qxd", 7, "c.qxd"},
        {"no folder at all", "Untitled", 3, "Untitled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortenPath(QString::fromUtf8(c.path), c.maxWidth, charWidth).toStdString(), c.expected);
    }
}

TEST(TemplateList, ReadsEntriesInOrderAndReportsThoseWithoutAKind) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Template.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Templates]\r\nDiary=0^/t/diary.qxt\r\nShort=1^\r\nTiny=0\r\nNoDigit=x^/t/x.qxt\r\n"
               "Tree=1^p\r\nAny=1|/t/any.qxt\r\nEmpty=\r\n");
    file.close();
    struct Expected {
        const char* name;
        const char* path;
        int kind;
    };
    const Expected expected[] = {
        {"Diary", "/t/diary.qxt", 0},
        {"Short", "", 1}, // the digit and the skipped character alone: an empty path
        {"Tiny", "", 0},
        {"Tree", "p", 1},
        {"Any", "/t/any.qxt", 1}, // the second character is skipped whatever it is
    };
    const TemplateListRead read = readTemplateList(IniFile(path));
    ASSERT_EQ(read.entries.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(read.entries[i].name, expected[i].name);
        EXPECT_EQ(read.entries[i].path, expected[i].path);
        EXPECT_EQ(read.entries[i].kind, expected[i].kind);
    }
    // Positions count keys from 1 within the section, so NoDigit is the fourth key and Empty the
    // seventh. A value whose first character is not a digit, or an empty value, is skipped rather
    // than read.
    ASSERT_EQ(read.skipped.size(), 2u);
    EXPECT_EQ(read.skipped[0].position, 4);
    EXPECT_EQ(read.skipped[0].name, "NoDigit");
    EXPECT_EQ(read.skipped[0].value, "x^/t/x.qxt");
    EXPECT_EQ(read.skipped[1].position, 7);
    EXPECT_EQ(read.skipped[1].name, "Empty");
    EXPECT_EQ(readTemplateEntries(IniFile(path)).size(), std::size(expected));
    // A missing file yields no entries rather than an error.
    EXPECT_TRUE(readTemplateList(IniFile(dir.filePath(QStringLiteral("none.ini")))).entries.empty());
}

} // namespace
