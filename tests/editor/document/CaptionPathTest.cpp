#include "CaptionPath.h"
#include "TemplateList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int charWidth(const QString& text) { return static_cast<int>(text.size()); }

TEST(CaptionPath, ShortensFolderByFolderThenDropsTheRoot) {
    struct Case {
        const char* name;
        const char* path;
        int maxWidth;
        const char* expected;
    };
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

TEST(TemplateList, ReadsEntriesInOrderAndSkipsBrokenOnes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Template.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Templates]\r\nDiary=0^/t/diary.qxt\r\nShort=1^\r\nTiny=1\r\nTree=1^/t/tree.qxt\r\n"
               "NoDigit=x^/t/x.qxt\r\nAny=0|/t/any.qxt\r\n");
    file.close();
    const std::vector<TemplateEntry> entries = readTemplateEntries(IniFile(path));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Diary");
    EXPECT_EQ(entries[0].path, "/t/diary.qxt");
    EXPECT_EQ(entries[0].kind, 0);
    EXPECT_EQ(entries[1].name, "Tree");
    EXPECT_EQ(entries[1].kind, 1);
    EXPECT_EQ(entries[2].path, "/t/any.qxt"); // the second character is skipped whatever it is
    EXPECT_TRUE(readTemplateEntries(IniFile(dir.filePath(QStringLiteral("none.ini")))).empty());
}

} // namespace
