/*
 * Tests the steps of handing a memo to an outside editor: finding the caret's line, turning the
 * configured option string into an argument list, naming the work file and creating it. Each test
 * drives one static function of ExternalEdit through a table of cases, so a new case is one more
 * row.
 */
#include "ExternalEdit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(ExternalEdit, TheCaretLineCountsTheBreaksBeforeIt) {
    const std::string text = "one\r\ntwo\r\nthree";
    const struct {
        int selStart;
        int line;
    } cases[] = {{0, 1}, {3, 1}, {4, 2}, {5, 2}, {8, 2}, {10, 3}, {15, 3}, {99, 3}, {-1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ExternalEdit::caretLineNumber(text, c.selStart), c.line) << c.selStart;
    // A lone LF or CR is no break of the memo's.
    EXPECT_EQ(ExternalEdit::caretLineNumber("a\nb\rc", 5), 1);
}

TEST(ExternalEdit, TheOptionBecomesArgumentsAndThePathStaysOne) {
    // The path holds a space, a semicolon and $( ) so that any splitting or expansion of it would
    // show. It must come back unchanged as a single argument.
    const QString file = QStringLiteral("/tmp/Temp/a b;$(x).qxw");
    const struct {
        const char* option;
        // %LN% becomes the line number (3 here) wherever it stands, even inside a word ("-n%LN%"
        // gives "-n3"). Double quotes group words and are dropped. Shell characters come back as
        // plain words, split only at spaces.
        QStringList arguments;
    } cases[] = {
        {"", {}},
        {"-n%LN%", {"-n3"}},
        {"--wait +%LN% %LN%", {"--wait", "+3", "3"}},
        {"\"--title=a b\" -x", {"--title=a b", "-x"}},
        {"; rm -rf ~ && echo `id`", {";", "rm", "-rf", "~", "&&", "echo", "`id`"}},
    };
    for (const auto& c : cases) {
        // The expected list is the option's words with the file appended, so the path is always
        // last, and an empty option gives the file alone.
        QStringList expected = c.arguments;
        expected.push_back(file);
        EXPECT_EQ(ExternalEdit::editorArguments(QString::fromUtf8(c.option), 3, file), expected)
            << c.option;
    }
}

TEST(ExternalEdit, TheWorkFileIsNamedAfterTheDocumentAndTheNode) {
    // The name is the document's base name, an underscore, the node index and ".qxw", for example
    // plan_5.qxw. A document with no path gives "Untitled", and one without an extension keeps its
    // whole name.
    const struct {
        const char* document;
        int index;
        const char* name;
    } cases[] = {
        {"/home/u/docs/plan.qxd", 5, "plan_5.qxw"},
        {"", 5, "Untitled_5.qxw"},
        {"/d/a.b.qxd", 7, "a.qxw"},
        {"/d/notes", 12, "notes_12.qxw"},
        {"/d/計画.qxd", 3, "計画_3.qxw"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExternalEdit::workFileName(QString::fromUtf8(c.document), c.index),
                  QString::fromUtf8(c.name))
            << c.document;
}

TEST(ExternalEdit, AWorkFileIsAlwaysNewAndTheUsersAlone) {
    QTemporaryDir dir;
    // The Temp subfolder does not exist yet, so createWorkFile has to make it before writing.
    const QString folder = dir.filePath(QStringLiteral("Temp"));
    const Result<QString> first =
        ExternalEdit::createWorkFile(folder, QStringLiteral("plan_5.qxw"), "abc\r\n");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, folder + QStringLiteral("/plan_5.qxw"));
    QFile made(*first);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), QByteArray("abc\r\n"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(*first).constData(), &info), 0);
    // Only the permission bits are compared; 0600 is read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Taken names, by another window or a stale file, are left alone.
    const Result<QString> second =
        ExternalEdit::createWorkFile(folder, QStringLiteral("plan_5.qxw"), "x");
    const Result<QString> third =
        ExternalEdit::createWorkFile(folder, QStringLiteral("plan_5.qxw"), "y");
    ASSERT_TRUE(second && third);
    // Each taken name gets -2, then -3, before the extension. The first file's bytes stay
    // unchanged afterwards.
    EXPECT_EQ(*second, folder + QStringLiteral("/plan_5-2.qxw"));
    EXPECT_EQ(*third, folder + QStringLiteral("/plan_5-3.qxw"));
    made.seek(0);
    EXPECT_EQ(made.readAll(), QByteArray("abc\r\n"));
    // A dangling link in the way is no file to write through.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")),
                            folder + QStringLiteral("/a_1.qxw")));
    const Result<QString> past =
        ExternalEdit::createWorkFile(folder, QStringLiteral("a_1.qxw"), "z");
    ASSERT_TRUE(past);
    EXPECT_EQ(*past, folder + QStringLiteral("/a_1-2.qxw"));
    // The link's target was never created, so nothing was written through the link.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere"))));

    // No folder can be made under a file.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The folder cannot be made under a regular file, and the failed Result converts to false.
    EXPECT_FALSE(ExternalEdit::createWorkFile(dir.filePath(QStringLiteral("file/Temp")),
                                              QStringLiteral("a.qxw"), "x"));
}
