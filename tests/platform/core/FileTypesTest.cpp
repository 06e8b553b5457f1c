/*
 * Tests FileTypes::associate and FileTypes::isClaimed inside a private set of XDG folders,
 * checking the files registration leaves behind: MIME packages, icons, the user globs2 rebuilt by
 * update-mime-database, the desktop entry and the mimeapps.list default. Each test sets up one
 * situation and reads the two outcomes, data and template, separately. The situations are a
 * pattern another type already owns, a package the database rejects, an unwritable data folder,
 * and a failing or missing tool. ScopedEnv swaps an environment variable for one test and restores
 * it. The fixture skips when either tool is absent, since the outcomes checked depend on them.
 */
#include "FileTypes.h"
#include "FileBytes.h"
#include "Process.h"
#include "ShellLinks.h"
#include "XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Kind = FileTypes::Outcome::Kind;

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is read before the new one is set, so the destructor can put it back; qgetenv
    // gives a null array for an unset variable, which is how the destructor tells unset from
    // set-but-empty.
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        // A variable that was unset before is removed again rather than left behind as an empty
        // string.
        if (m_old.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, m_old);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed
    // here do.
    const char* m_name;
    QByteArray m_old;
};

class FileTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_xdg.isValid());
        // GTEST_SKIP in SetUp skips the test body as well.
        if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            GTEST_SKIP() << "no update-mime-database or xdg-mime: scripts/setup installs them";
    }
    // Paths inside the private data and config homes where associate writes and where the tests
    // look.
    QString userGlobs() const { return m_xdg.dataHome() + QStringLiteral("/mime/globs2"); }
    QString mimeapps() const { return m_xdg.configHome() + QStringLiteral("/mimeapps.list"); }
    QString package(const char* name) const {
        return m_xdg.dataHome() + QStringLiteral("/mime/packages/") + QLatin1String(name);
    }
    QString icon(const char* name) const {
        return m_xdg.dataHome() + QStringLiteral("/icons/hicolor/scalable/mimetypes/") +
               QLatin1String(name);
    }

    XdgFolders m_xdg;
    // The space in the path makes the Exec line quote it, as checked below.
    const QString m_editor = QStringLiteral("/opt/quill box/Quillbox");
};

// On the first run neither pattern is taken, so both types register. The second run finds its own
// globs and reports both as Claimed.
TEST_F(FileTypesTest, NothingClaimedRegistersBothAndMakesTheEditorTheDataDefault) {
    EXPECT_FALSE(FileTypes::isClaimed(QStringLiteral("*.qxd")));
    const FileTypes::Association done = FileTypes::associate(m_editor);
    EXPECT_EQ(done.data.kind, Kind::Registered) << done.data.detail;
    EXPECT_EQ(done.templ.kind, Kind::Registered) << done.templ.detail;
    EXPECT_TRUE(QFile::exists(package("quillbox-data.xml")));
    EXPECT_TRUE(QFile::exists(package("quillbox-template.xml")));
    EXPECT_TRUE(QFile::exists(icon("application-x-quillbox-data.svg")));
    EXPECT_TRUE(QFile::exists(icon("application-x-quillbox-template.svg")));
    const QByteArray globs = bytesOf(userGlobs());
    EXPECT_TRUE(globs.contains(":application/x-quillbox-data:*.qxd")) << globs.constData();
    EXPECT_TRUE(globs.contains(":application/x-quillbox-template:*.qxt")) << globs.constData();
    const QByteArray defaults = bytesOf(mimeapps());
    EXPECT_TRUE(defaults.contains("application/x-quillbox-data=quillbox.desktop"))
        << defaults.constData();
    // Only the data type gets a default; the template type has none.
    EXPECT_FALSE(defaults.contains("x-quillbox-template")) << "templates get no open command";
    // Ours is written first, for the default to name.
    const QByteArray entry =
        bytesOf(m_xdg.dataHome() + QStringLiteral("/applications/quillbox.desktop"));
    EXPECT_TRUE(entry.contains("Exec=\"/opt/quill box/Quillbox\" %f\n")) << entry.constData();
    // The menu still finds it where the installed entry put it.
    EXPECT_TRUE(entry.contains("\nCategories=Office;TextEditor;\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("\nGenericName=")) << entry.constData();
    // Our own types count as claimed the next time.
    EXPECT_TRUE(FileTypes::isClaimed(QStringLiteral("*.qxd")));
    // The pattern is matched without regard to case: "*.QXT" finds the "*.qxt" glob written above.
    EXPECT_TRUE(FileTypes::isClaimed(QStringLiteral("*.QXT")));
    const FileTypes::Association again = FileTypes::associate(m_editor);
    EXPECT_EQ(again.data.kind, Kind::Claimed);
    EXPECT_EQ(again.templ.kind, Kind::Claimed);
}

// The default must open with this program, not with what an earlier copy left.
TEST_F(FileTypesTest, TheDefaultNamesAnEntryThatStartsThisProgram) {
    const QString entryPath = m_xdg.dataHome() + QStringLiteral("/applications/quillbox.desktop");
    // The stale entry names a copy that no longer exists; associate must overwrite its Exec line
    // so the default does not start that copy.
    writeBytes(
        entryPath,
        "[Desktop Entry]\nType=Application\nName=Quillbox\nExec=/gone/old-copy/Quillbox %f\n");
    const FileTypes::Association done = FileTypes::associate(m_editor);
    EXPECT_EQ(done.data.kind, Kind::Registered) << done.data.detail;
    const QByteArray entry = bytesOf(entryPath);
    EXPECT_TRUE(entry.contains("Exec=\"/opt/quill box/Quillbox\" %f\n")) << entry.constData();
    EXPECT_TRUE(bytesOf(mimeapps()).contains("application/x-quillbox-data=quillbox.desktop"));
}

// A system globs2 gives *.qxd to another type, so the data type is reported Claimed. Nothing is
// written for it: no package, no default and no user desktop entry. The template type registers on
// its own.
TEST_F(FileTypesTest, AClaimedPatternIsLeftAloneAndTheOtherTypeGoesOn) {
    writeBytes(m_xdg.systemData() + QStringLiteral("/mime/globs2"),
               "# generated\n50:application/x-other:*.qxd\n");
    // An installed entry: not written again.
    writeBytes(m_xdg.systemData() + QStringLiteral("/applications/quillbox.desktop"),
               "[Desktop Entry]\nType=Application\nName=Quillbox\nExec=Quillbox %f\n");
    const FileTypes::Association done = FileTypes::associate(m_editor);
    EXPECT_EQ(done.data.kind, Kind::Claimed);
    EXPECT_EQ(done.templ.kind, Kind::Registered) << done.templ.detail;
    EXPECT_FALSE(QFile::exists(package("quillbox-data.xml")));
    EXPECT_TRUE(QFile::exists(package("quillbox-template.xml")));
    EXPECT_TRUE(bytesOf(userGlobs()).contains(":application/x-quillbox-template:*.qxt"));
    EXPECT_FALSE(QFile::exists(mimeapps())) << "no default for a type left alone";
    EXPECT_FALSE(
        QFile::exists(m_xdg.dataHome() + QStringLiteral("/applications/quillbox.desktop")));
}

TEST_F(FileTypesTest, APackageTheDatabaseDoesNotTakeIsAFailure) {
    // The tool passes over a package it cannot parse and still exits 0.
    writeBytes(m_xdg.configHome() + QStringLiteral("/quillbox/mime/quillbox-data.xml"),
               "<mime-info><oops");
    // associate must find the rejected package by checking the rebuilt database, not by the tool's
    // exit code. Its detail names the missing type, while the template, from a good package, still
    // registers.
    const FileTypes::Association done = FileTypes::associate(m_editor);
    EXPECT_EQ(done.data.kind, Kind::Failed);
    EXPECT_NE(done.data.detail.find("application/x-quillbox-data"), std::string::npos)
        << done.data.detail;
    EXPECT_EQ(done.templ.kind, Kind::Registered) << done.templ.detail;
    EXPECT_FALSE(QFile::exists(mimeapps())) << "no default for a type the database lacks";
}

TEST_F(FileTypesTest, AnUnwritableDataFolderFailsBothTypes) {
    // Mode 0500 lets the folder be read and entered but takes no new entries, so neither package
    // can be written. Write access is given back right after the call.
    QDir().mkpath(m_xdg.dataHome());
    ::chmod(QFile::encodeName(m_xdg.dataHome()).constData(), 0500);
    const FileTypes::Association done = FileTypes::associate(m_editor);
    ::chmod(QFile::encodeName(m_xdg.dataHome()).constData(), 0700);
    EXPECT_EQ(done.data.kind, Kind::Failed);
    EXPECT_EQ(done.templ.kind, Kind::Failed);
    EXPECT_FALSE(done.data.detail.empty());
    // A failure leaves nothing half made: no mime folder and no defaults file.
    EXPECT_FALSE(QFile::exists(m_xdg.dataHome() + QStringLiteral("/mime")));
    EXPECT_FALSE(QFile::exists(mimeapps()));
}

TEST_F(FileTypesTest, AToolThatFailsOrIsMissingFailsTheTypesThatNeedIt) {
    {
        Process::ScriptedRunner runner;
        // The update run is answered with exit code 1. The recorded calls show it was the only
        // run, given the user's mime folder, so xdg-mime is never asked for a default after a
        // failed update.
        runner.queue(1);
        const FileTypes::Association done = FileTypes::associate(m_editor);
        EXPECT_EQ(done.data.kind, Kind::Failed);
        EXPECT_EQ(done.templ.kind, Kind::Failed);
        ASSERT_EQ(runner.calls.size(), 1u) << "no default after a failed update";
        EXPECT_TRUE(runner.calls[0].program.endsWith(QStringLiteral("/update-mime-database")));
        EXPECT_EQ(runner.calls[0].arguments,
                  QStringList{m_xdg.dataHome() + QStringLiteral("/mime")});
    }
    // update-mime-database there, xdg-mime not: the types are in, the default is not.
    QTemporaryDir bin;
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(QStringLiteral("update-mime-database")),
                            bin.filePath(QStringLiteral("update-mime-database"))));
    // PATH holds only the link to update-mime-database, so the types register but xdg-mime cannot
    // be found. The data type fails with a detail naming xdg-mime, and the template type, which
    // needs no default, stays Registered.
    const ScopedEnv path("PATH", QFile::encodeName(bin.path()));
    const FileTypes::Association done = FileTypes::associate(m_editor);
    EXPECT_EQ(done.data.kind, Kind::Failed);
    EXPECT_NE(done.data.detail.find("xdg-mime"), std::string::npos) << done.data.detail;
    EXPECT_EQ(done.templ.kind, Kind::Registered) << done.templ.detail;
}

// After registering, xdg-open of a data file in a Japanese-named folder starts the
// editor's entry with the file's absolute path.
TEST_F(FileTypesTest, XdgOpenHandsADataFileToTheEditor) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("mimetype")).isEmpty())
        GTEST_SKIP()
            << "no xdg-open or mimetype (libfile-mimeinfo-perl): scripts/setup installs them";
    const QString recorder = m_xdg.root() + QStringLiteral("/bin/Quillbox");
    writeBytes(recorder,
               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$RECORD.part\"\n"
               "mv \"$RECORD.part\" \"$RECORD\"\n");
    ::chmod(QFile::encodeName(recorder).constData(), 0755);
    const FileTypes::Association done = FileTypes::associate(recorder);
    ASSERT_EQ(done.data.kind, Kind::Registered) << done.data.detail;
    // A folder name with Japanese characters and a space checks that %f hands over the path
    // unsplit and unchanged.
    const QString document = m_xdg.root() + QStringLiteral("/日本語の フォルダ/メモ 1.qxd");
    writeBytes(document, "x");
    const QString record = m_xdg.root() + QStringLiteral("/record");
    const ScopedEnv recordTo("RECORD", QFile::encodeName(record));
    // The generic xdg-open asks the MIME database only when it sees a display.
    const ScopedEnv display("DISPLAY", qEnvironmentVariableIsEmpty("DISPLAY") ? QByteArray(":0")
                                                                              : qgetenv("DISPLAY"));
    // xdg-open may return before the started program has run. The test therefore waits up to 5 s
    // for the record, checking every 20 ms.
    const Result<int> code = Process::run(xdgOpen, {document}, 20s);
    ASSERT_TRUE(code.hasValue()) << code.error().detail;
    EXPECT_EQ(*code, 0);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!QFile::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(QString::fromUtf8(bytesOf(record)), document + u'\n');
}

} // namespace
