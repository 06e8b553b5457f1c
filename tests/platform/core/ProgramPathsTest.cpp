#include "ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(ProgramPaths, APortableCopyKeepsItsFilesBesideTheProgram) {
    QTemporaryDir exeFolder;
    QFile ini(exeFolder.filePath(QStringLiteral("Quillbox.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    EXPECT_EQ(ProgramPaths::programFolderFor(exeFolder.path()), exeFolder.path());
}

TEST(ProgramPaths, OtherwiseTheFolderIsUnderXdgConfigHome) {
    QTemporaryDir exeFolder;
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quillbox");
    QDir(expected).removeRecursively();
    EXPECT_EQ(ProgramPaths::programFolderFor(exeFolder.path()), expected);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(expected).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(ProgramPaths, AReadOnlySettingsFileBesideTheProgramIsNoPortableCopy) {
    QTemporaryDir exeFolder;
    const QString iniPath = exeFolder.filePath(QStringLiteral("Quillbox.ini"));
    QFile ini(iniPath);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    ASSERT_TRUE(QFile::setPermissions(iniPath, QFileDevice::ReadOwner));
    EXPECT_NE(ProgramPaths::programFolderFor(exeFolder.path()), exeFolder.path());
}

TEST(ProgramPaths, ShippedFilesAreFoundInTheSourceTreeWhenRunFromABuild) {
    const QString desktop = ProgramPaths::shippedFile(QStringLiteral("quillbox.desktop"));
    ASSERT_FALSE(desktop.isEmpty());
    EXPECT_TRUE(QFileInfo(desktop).isFile());
    EXPECT_TRUE(ProgramPaths::shippedFile(QStringLiteral("no-such-file")).isEmpty());
}

} // namespace
