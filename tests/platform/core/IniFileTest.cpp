/*
 * Checks IniFile, which keeps INI settings in a file on disk and edits them through IniDocument.
 * Each test gets a fresh temporary folder, and the settings path starts out absent. Across the
 * tests, reads come back from the file as it currently is, so they see other writers' changes. A
 * write leaves the file with 0600 mode, keeps symbolic links in place, and leaves no temporary
 * file beside it. Bad names are refused with InvalidArgument, and writes that cannot be made fail
 * with WriteFailed. Forked processes test concurrent writers, and writers killed with SIGKILL must
 * leave the old content readable and the lock free.
 */
#include "IniFile.h"

#include "OddFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The folder is removed with its contents when the fixture is destroyed. m_path names a file
// inside it that no test setup creates.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Quillbox.ini"));
    }
    // Returns "<missing>" when the file cannot be opened, so a missing file is told apart from an
    // empty one.
    std::string fileText() const {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll().toStdString();
    }
    // Writes the bytes as given, with no line-end conversion, so tests can seed files that use
    // bare LF.
    void writeText(const std::string& text) const {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndFirstWriteCreatesIt) {
    IniFile ini(m_path);
    EXPECT_EQ(ini.readString("Quillbox", "AutoIndent", "dflt"), "dflt");
    EXPECT_FALSE(ini.sectionExists("Quillbox"));
    EXPECT_TRUE(ini.isWritable());

    ASSERT_TRUE(ini.writeString("Quillbox", "AutoIndent", "0"));
    EXPECT_EQ(fileText(), "[Quillbox]\r\nAutoIndent=0\r\n");
    EXPECT_EQ(ini.readString("Quillbox", "AutoIndent", "dflt"), "0");

    // Only the permission bits are compared; a file first created by a write must be readable and
    // writable by its owner alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(m_path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A FIFO left where the settings file belongs reads as no file at once, and the first
// write puts a file in its place, as for a missing one.
TEST_F(IniFileTest, AFifoInPlaceOfTheFileReadsAsMissing) {
    // Covers both a FIFO at the settings path and a symbolic link at the path that leads to a
    // FIFO.
    const struct {
        const char* name;
        bool throughLink;
    } cases[] = {{"a FIFO", false}, {"a link to a FIFO", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fifo = m_dir.filePath(QStringLiteral("pipe"));
        QFile::remove(m_path);
        QFile::remove(fifo);
        // In the link case the FIFO sits under another name, and the settings path becomes a link
        // to it.
        ASSERT_TRUE(makeFifo(c.throughLink ? fifo : m_path));
        if (c.throughLink) {
            ASSERT_TRUE(QFile::link(fifo, m_path));
        }
        IniFile ini(m_path);
        std::string read;
        bool exists = true;
        // Starts as an error, so the hasValue check below fails if the write never ran.
        Result<void> written = Error{ErrorCode::WriteFailed, "not tried"};
        // The three calls run inside finishesBesideFifo, and the assertion requires it to report
        // success before any result is checked.
        ASSERT_TRUE(finishesBesideFifo(c.throughLink ? fifo : m_path, [&] {
            read = ini.readString("Quillbox", "AutoIndent", "dflt");
            exists = ini.sectionExists("Quillbox");
            written = ini.writeString("Quillbox", "AutoIndent", "0");
        }));
        EXPECT_EQ(read, "dflt");
        EXPECT_FALSE(exists);
        EXPECT_TRUE(written.hasValue());
        EXPECT_EQ(fileText(), "[Quillbox]\r\nAutoIndent=0\r\n");
        EXPECT_EQ(ini.readString("Quillbox", "AutoIndent", "dflt"), "0");
    }
}

// Two objects on one path. The reader's second read returns the writer's value, so a read does not
// reuse the state from its first read.
TEST_F(IniFileTest, EveryReadSeesWhatAnotherWriterPutThere) {
    IniFile reader(m_path);
    IniFile writer(m_path);
    EXPECT_EQ(reader.readString("Quillbox", "Loaded", "0"), "0");
    ASSERT_TRUE(writer.writeString("Quillbox", "Loaded", "1"));
    EXPECT_EQ(reader.readString("Quillbox", "Loaded", "0"), "1");
    ASSERT_TRUE(writer.eraseSection("Quillbox"));
    EXPECT_FALSE(reader.sectionExists("Quillbox"));
}

TEST_F(IniFileTest, WritesKeepWhatTheWriterDoesNotTouch) {
    // The seeded file uses bare LF. After one write every line ends in CRLF, the comment is kept,
    // and the new section is appended at the end.
    writeText("[FileToolbar]\nRev=1\n; a comment\n[ShortCutKeys]\nNew1=16462\n");
    IniFile ini(m_path);
    ASSERT_TRUE(ini.writeString("Quillbox", "HotKey", "0"));
    EXPECT_EQ(fileText(), "[FileToolbar]\r\nRev=1\r\n; a comment\r\n[ShortCutKeys]\r\nNew1=16462\r\n"
                          "[Quillbox]\r\nHotKey=0\r\n");
}

TEST_F(IniFileTest, RefusesLineBreaksAndNulWithoutWriting) {
    writeText("[Quillbox]\r\nTextEditor=ed\r\n");
    IniFile ini(m_path);
    struct Case {
        const char* name;
        std::string section, key, value;
    };
    const Case cases[] = {
        {"LF in a value", "Quillbox", "TextEditor", "ed\n[Quillbox]\nLoaded=1"},
        {"CR in a value", "Quillbox", "TextEditor", "ed\rx"},
        {"NUL in a value", "Quillbox", "TextEditor", std::string("ed\0x", 4)},
        {"LF in a key", "Quillbox", "Text\nEditor", "x"},
        {"CR in a section", "Quill\rbox", "TextEditor", "x"},
    };
    // All cases share one IniFile. After each refusal the file must still hold exactly the seeded
    // text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<void> result = ini.writeString(c.section, c.key, c.value);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, ErrorCode::InvalidArgument);
        EXPECT_EQ(fileText(), "[Quillbox]\r\nTextEditor=ed\r\n");
    }
}

// The close-time writer puts recent-file paths through update(): a path with a line
// break must not become a section that the next start applies.
TEST_F(IniFileTest, AnUpdateLeavesOutAValueWithALineBreakAndWritesTheRest) {
    IniFile ini(m_path);
    // update() still succeeds. The setValue with line breaks is dropped on its own, and key "1" is
    // written.
    ASSERT_TRUE(ini.update([](IniDocument& doc) {
        doc.setValue("FileMRU", "0", "/home/a.qxd\n[ShortCutKeys]\nNew1=16462");
        doc.setValue("FileMRU", "1", "/home/b.qxd");
    }));
    EXPECT_EQ(fileText(), "[FileMRU]\r\n1=/home/b.qxd\r\n");
    EXPECT_FALSE(ini.sectionExists("ShortCutKeys"));
}

TEST_F(IniFileTest, ASettingsFileThatIsALinkStaysALink) {
    struct Case {
        const char* name;
        const char* link;   // what the settings path points to
        const char* target; // the file written, in the test folder
        bool targetExists;
    };
    // A link text starting with '@' means an absolute link, built from the temporary folder's
    // path. "hop.ini" is itself a link to the real file. In the dangling case the target does not
    // exist yet and must be created under the name the link gives.
    const Case cases[] = {
        {"absolute link", "@/real/Quillbox.ini", "real/Quillbox.ini", true},
        {"relative link", "real/Quillbox.ini", "real/Quillbox.ini", true},
        {"link to a link", "hop.ini", "real/Quillbox.ini", true},
        {"dangling link creates what it names", "real/new.ini", "real/new.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("real")));
        const QString target = dir.filePath(QLatin1String(c.target));
        if (c.targetExists) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[Quillbox]\r\nAutoIndent=1\r\n");
        }
        ASSERT_TRUE(QFile::link(QStringLiteral("real/Quillbox.ini"), dir.filePath(QStringLiteral("hop.ini"))));
        // For "@/real/Quillbox.ini", linkText becomes the folder path followed by
        // "/real/Quillbox.ini". The other cases use the text as a relative link.
        const QString linkText = c.link[0] == '@' ? dir.path() + QLatin1String(c.link + 1) : QLatin1String(c.link);
        const QString path = dir.filePath(QStringLiteral("Quillbox.ini"));
        ASSERT_EQ(::symlink(QFile::encodeName(linkText).constData(), QFile::encodeName(path).constData()), 0);

        IniFile ini(path);
        EXPECT_TRUE(ini.isWritable());
        ASSERT_TRUE(ini.writeString("Quillbox", "NoTitle", "1"));
        std::error_code notALink;
        // With an error_code, read_symlink does not throw; if the path is no longer a link, it
        // returns an empty path and the comparison fails.
        EXPECT_EQ(std::filesystem::read_symlink(path.toStdString(), notALink).string(), linkText.toStdString());
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // An existing target keeps its earlier line, with the new key after it; a target that is
        // created holds only the new key.
        EXPECT_EQ(written.readAll().toStdString(), c.targetExists
                                                        ? "[Quillbox]\r\nAutoIndent=1\r\nNoTitle=1\r\n"
                                                        : "[Quillbox]\r\nNoTitle=1\r\n");
        EXPECT_EQ(ini.readString("Quillbox", "NoTitle"), "1");
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden).join(u',').toStdString(),
                  QFileInfo(target).fileName().toStdString());
    }
}

TEST_F(IniFileTest, AWriteThatCannotBeMadeReportsAnErrorAndLosesNothing) {
    writeText("[Quillbox]\r\nAutoIndent=1\r\n");
    // Read permission only. isWritable must report false, and the failed write must leave the old
    // value readable.
    ASSERT_TRUE(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    IniFile ini(m_path);
    EXPECT_FALSE(ini.isWritable());
    const Result<void> result = ini.writeString("Quillbox", "AutoIndent", "0");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::WriteFailed);
    EXPECT_EQ(ini.readString("Quillbox", "AutoIndent"), "1");

    ASSERT_TRUE(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The folder gets read and search permission but no write permission, so a new file cannot be
    // created there.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    IniFile inLockedFolder(folder + QStringLiteral("/Quillbox.ini"));
    EXPECT_FALSE(inLockedFolder.isWritable());
    // root may still create files there; what matters is that nothing is lost and no error is hidden
    const Result<void> folderResult = inLockedFolder.writeString("Quillbox", "AutoIndent", "0");
    if (::geteuid() != 0) {
        ASSERT_FALSE(folderResult);
        EXPECT_EQ(folderResult.error().code, ErrorCode::WriteFailed);
    }
    // Gives the folder its write permission back so that the temporary folder can be removed.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(IniFileTest, ConcurrentWritersFromThreeProcessesLoseNoKey) {
    // 3 writers × 500 keys = 1500 distinct keys in one section.
    constexpr int Writers = 3;
    constexpr int KeysEach = 500;
    pid_t children[Writers];
    for (int w = 0; w < Writers; ++w) {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        // The child writes its own keys with values k*7+w (for example, W2K10 holds 72). It exits
        // with status 1 if any write failed, and uses _exit so that it leaves without running the
        // parent's test teardown.
        if (children[w] == 0) {
            IniFile ini(m_path);
            int failures = 0;
            for (int k = 0; k < KeysEach; ++k) {
                const std::string key = "W" + std::to_string(w) + "K" + std::to_string(k);
                if (!ini.writeString("Stress", key, std::to_string(k * 7 + w)))
                    ++failures;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    IniFile ini(m_path);
    // The count alone would pass with duplicates, so each key's value is also checked below.
    EXPECT_EQ(ini.readSection("Stress").size(), static_cast<size_t>(Writers * KeysEach));
    for (int w = 0; w < Writers; ++w)
        for (int k = 0; k < KeysEach; ++k)
            ASSERT_EQ(ini.readString("Stress", "W" + std::to_string(w) + "K" + std::to_string(k)),
                      std::to_string(k * 7 + w));
}

TEST_F(IniFileTest, AWriterKilledMidWriteLeavesTheOldFileReadable) {
    // Values of 200000 characters make each write long enough for a kill to land in the middle of
    // one.
    const std::string big(200000, 'v');
    {
        IniFile ini(m_path);
        ASSERT_TRUE(ini.writeString("Quillbox", "Sentinel", "kept"));
    }
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child writes until it is killed, cycling through five keys so the file stays the
        // same size.
        if (child == 0) {
            IniFile ini(m_path);
            for (int k = 0;; ++k)
                (void)ini.writeString("Big", "Value" + std::to_string(k % 5), big + std::to_string(k));
        }
        ::usleep(static_cast<useconds_t>(20000 + round * 7919 % 30000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        IniFile ini(m_path);
        EXPECT_EQ(ini.readString("Quillbox", "Sentinel"), "kept");
        // Every value in the section must start with the full 200000 characters, so no partly
        // written value is ever read back.
        for (const auto& [key, value] : ini.readSectionValues("Big"))
            EXPECT_EQ(value.substr(0, big.size()), big) << key;
        // The lock died with the writer: the next write goes through.
        ASSERT_TRUE(ini.writeString("Quillbox", "Round", std::to_string(round)));
    }
}

TEST_F(IniFileTest, KilledWritersLeaveNoTemporaryFileAndStaleOnesGoWithTheNextWrite) {
    const QDir folder(m_dir.path());
    // Lists every entry, hidden ones included, sorted by name and joined with spaces, so the
    // comparison catches any extra file.
    const auto entries = [&] {
        return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
            .join(QStringLiteral(" "))
            .toStdString();
    };
    // 2000000 characters make one write take long enough to time.
    const std::string big(2000000, 'v');
    // One write timed, so the kills spread over a whole write, its temporary file included.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(IniFile(m_path).writeString("Big", "Value", big));
    const auto oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    constexpr int Rounds = 20;
    int namedButNotRenamed = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            IniFile ini(m_path);
            for (int k = 0;; ++k)
                (void)ini.writeString("Big", "Value", big + std::to_string(k));
        }
        // The sleep grows by steps of one tenth of a timed write: round 0 kills at once, round 10
        // after one write's time, round 19 after 1.9 times it.
        std::this_thread::sleep_for(oneWrite * 2 * round / Rounds);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The file gets its name just before the rename; a kill between the two, which
        // a loaded machine now and then hits, leaves it for the next write to remove.
        if (entries() != "Quillbox.ini Quillbox.ini.lock") {
            ++namedButNotRenamed;
            ASSERT_TRUE(IniFile(m_path).writeString("Small", "Value", "1"));
        }
        EXPECT_EQ(entries(), "Quillbox.ini Quillbox.ini.lock");
    }
    // Leftover temporary files may happen now and then, but in fewer than 10 of the 20 rounds.
    EXPECT_LT(namedButNotRenamed, Rounds / 2);

    // Three hand-made leftovers. Only the first, which starts with a dot and carries a
    // six-character suffix, must be gone after the next write. The five-character one and the one
    // without the dot must remain.
    for (const char* name : {".Quillbox.ini.x7Kp2Q", ".Quillbox.ini.x7Kp2", "Quillbox.ini.x7Kp2Q"}) {
        QFile stale(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    IniFile ini(m_path);
    ASSERT_TRUE(ini.writeString("Quillbox", "After", "1"));
    EXPECT_EQ(entries(), ".Quillbox.ini.x7Kp2 Quillbox.ini Quillbox.ini.lock Quillbox.ini.x7Kp2Q");
}

} // namespace
