/*
 * Tests ProgramPaths, which picks the folders the program works in. Settings go in the program's
 * own folder when a writable Quillbox.ini sits beside it, else in a quillbox folder under
 * XDG_CONFIG_HOME. User files go in the documents or home folder, and state goes under
 * XDG_STATE_HOME or ~/.local/state. It also finds files shipped with the program and the program
 * file a link names. The last test starts a probe, replaces its file while it runs and checks it
 * still reports its paths.
 */
#include "ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

namespace {

TEST(ProgramPaths, APortableCopyKeepsItsFilesBesideTheProgram) {
    QTemporaryDir exeFolder;
    QFile ini(exeFolder.filePath(QStringLiteral("Quillbox.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    // An empty Quillbox.ini beside the program is enough to make the copy portable.
    EXPECT_EQ(ProgramPaths::programFolderFor(exeFolder.path()), exeFolder.path());
}

TEST(ProgramPaths, OtherwiseTheFolderIsUnderXdgConfigHome) {
    QTemporaryDir exeFolder;
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quillbox");
    // The folder is removed first, so programFolderFor must create it and the mode check below
    // sees the permissions it was made with: owner-only 0700.
    QDir(expected).removeRecursively();
    EXPECT_EQ(ProgramPaths::programFolderFor(exeFolder.path()), expected);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(expected).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The user's documents go to the desktop's documents folder when it is there, else home.
TEST(ProgramPaths, TheUserFolderIsTheDocumentsFolderOnlyWhenItExists) {
    QTemporaryDir scratch;
    // A non-ASCII folder name checks that the path survives being written through
    // QFile::encodeName and read back by userFolder.
    const QString named = scratch.filePath(QStringLiteral("書類"));
    const QString dirsPath = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
    ASSERT_TRUE(QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME")));
    QFile dirs(dirsPath);
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(named) + "\"\n");
    dirs.close();
    // The file names the folder, but the folder doesn't exist yet, so home is used; once it is
    // made, the same file gives the named folder.
    EXPECT_EQ(ProgramPaths::userFolder().toStdString(), QDir::homePath().toStdString());
    ASSERT_TRUE(QDir().mkpath(named));
    EXPECT_EQ(ProgramPaths::userFolder().toStdString(), named.toStdString());
    QFile::remove(dirsPath);
    // With the file removed, home is expected only when home has no Documents folder, so the check
    // doesn't depend on the machine's home.
    if (!QFileInfo(QDir::homePath() + QStringLiteral("/Documents")).exists()) {
        EXPECT_EQ(ProgramPaths::userFolder().toStdString(), QDir::homePath().toStdString());
    }
}

TEST(ProgramPaths, TheStateFolderIsUnderXdgStateHomeOrTheHomeFolder) {
    const QByteArray own = qgetenv("XDG_STATE_HOME");
    struct Case {
        const char* name;
        QByteArray stateHome;
        QString expected;
    };
    // An absolute XDG_STATE_HOME gets quillbox appended; an empty or relative one falls back to
    // ~/.local/state/quillbox. The variable's own value is restored after the loop.
    const Case cases[] = {
        {"set", "/srv/state", QStringLiteral("/srv/state/quillbox")},
        {"unset", "", QDir::homePath() + QStringLiteral("/.local/state/quillbox")},
        {"a relative path counts as unset", "state",
         QDir::homePath() + QStringLiteral("/.local/state/quillbox")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("XDG_STATE_HOME", c.stateHome);
        EXPECT_EQ(ProgramPaths::stateFolder().toStdString(), c.expected.toStdString());
    }
    qputenv("XDG_STATE_HOME", own);
}

TEST(ProgramPaths, AReadOnlySettingsFileBesideTheProgramIsNoPortableCopy) {
    QTemporaryDir exeFolder;
    const QString iniPath = exeFolder.filePath(QStringLiteral("Quillbox.ini"));
    QFile ini(iniPath);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    // With only owner read permission the file can't be written, so the folder beside the program
    // is not used.
    ASSERT_TRUE(QFile::setPermissions(iniPath, QFileDevice::ReadOwner));
    EXPECT_NE(ProgramPaths::programFolderFor(exeFolder.path()), exeFolder.path());
}

TEST(ProgramPaths, ShippedFilesAreFoundInTheSourceTreeWhenRunFromABuild) {
    // Run from a build, shippedFile finds quillbox.desktop in the source tree; a name with no file
    // gives an empty string.
    const QString desktop = ProgramPaths::shippedFile(QStringLiteral("quillbox.desktop"));
    ASSERT_FALSE(desktop.isEmpty());
    EXPECT_TRUE(QFileInfo(desktop).isFile());
    EXPECT_TRUE(ProgramPaths::shippedFile(QStringLiteral("no-such-file")).isEmpty());
}

TEST(ProgramPaths, AProgramLinkNamesTheFileEvenOnceItIsReplaced) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marked = dir.filePath(QStringLiteral("really (deleted)"));
    QFile markedFile(marked);
    ASSERT_TRUE(markedFile.open(QIODevice::WriteOnly));
    markedFile.close();
    // A link to a program whose file was replaced reads with " (deleted)" at its end. Only that
    // trailing mark with its blank is taken off, and only when no file exists under the marked
    // name, so a real file named "really (deleted)" keeps its full name. A mark inside the path,
    // or one with no blank before it, stays.
    struct Case {
        const char* name;
        QString target;
        QString expected;
    } cases[] = {
        {"a plain path", QStringLiteral("/opt/q/Quillbox"), QStringLiteral("/opt/q/Quillbox")},
        {"a replaced file", QStringLiteral("/opt/q/Quillbox (deleted)"),
         QStringLiteral("/opt/q/Quillbox")},
        {"the mark in the middle stays", QStringLiteral("/opt/q (deleted)/Quillbox (deleted) 2"),
         QStringLiteral("/opt/q (deleted)/Quillbox (deleted) 2")},
        {"only a trailing mark goes", QStringLiteral("/opt/q (deleted)/Quillbox (deleted)"),
         QStringLiteral("/opt/q (deleted)/Quillbox")},
        {"no blank before it, no mark", QStringLiteral("/opt/q/Quillbox(deleted)"),
         QStringLiteral("/opt/q/Quillbox(deleted)")},
        {"a file that is there by the marked name", marked, marked},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own link, so the index numbers the names exe0, exe1 and so on.
        const QString link = dir.filePath(QStringLiteral("exe%1").arg(index++));
        ASSERT_TRUE(QFile::link(c.target, link));
        EXPECT_EQ(ProgramPaths::executableOfLink(link).toStdString(), c.expected.toStdString());
    }
    // A regular file or a missing path is no link and gives an empty string.
    EXPECT_EQ(ProgramPaths::executableOfLink(marked).toStdString(), "") << "no link";
    EXPECT_EQ(ProgramPaths::executableOfLink(dir.filePath(QStringLiteral("none"))).toStdString(),
              "");
}

// As a package upgrade does it: a new file renamed over the running one.
TEST(ProgramPaths, AProgramWhoseFileIsReplacedWhileItRunsStillKnowsItsPaths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The canonical path is used so the expected paths match the resolved path /proc shows for the
    // running file, even if the temporary folder lies behind a symbolic link.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString program = folder + QStringLiteral("/Quillbox");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLBOX_PATH_PROBE), program));
    // A portable copy, so a lost folder shows in the settings path too.
    QFile ini(folder + QStringLiteral("/Quillbox.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();

    QProcess probe;
    // The probe's error output goes straight to the test's, so only its standard output is
    // compared.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(program, {});
    ASSERT_TRUE(probe.waitForStarted(5000));
    const QString replacement = program + QStringLiteral(".new");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLBOX_PATH_PROBE), replacement));
    // rename puts the new file under the old name in one step while the running process keeps the
    // old file, so /proc/<pid>/exe now shows the path followed by " (deleted)".
    ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(),
                          QFile::encodeName(program).constData()),
              0);
    const QString exeLink = QStringLiteral("/proc/%1/exe").arg(probe.processId());
    EXPECT_EQ(QFileInfo(exeLink).symLinkTarget().toStdString(),
              (program + QStringLiteral(" (deleted)")).toStdString())
        << "the running file is replaced";

    // Writing "paths" and closing the input asks the probe for its program path and its settings
    // file path, one per line; the settings file is in the same folder because the copy is
    // portable.
    probe.write("paths\n");
    probe.closeWriteChannel();
    ASSERT_TRUE(probe.waitForFinished(5000));
    const QByteArray expected =
        QFile::encodeName(program) + "\n" + QFile::encodeName(folder) + "/Quillbox.ini\n";
    EXPECT_EQ(probe.readAllStandardOutput().toStdString(), expected.toStdString());
}

} // namespace
