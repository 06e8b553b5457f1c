/*
 * Checks how desktop entry files are built and where shell links put them.
 * DesktopEntry::quotedArgument and execValue turn a command into an Exec value under the desktop
 * entry quoting and string-escape rules, and refuse program paths those rules cannot carry. A real
 * gio launch checks that round trip end to end. The ShellLinks tests write links into the desktop,
 * autostart and applications folders that the XdgFolders member reports, then read single keys
 * back with valueOf. DesktopEntry::text is checked for merging a kept entry's text.
 */
#include "DesktopEntry.h"
#include "FileAccess.h"
#include "FileBytes.h"
#include "Process.h"
#include "ProgramPaths.h"
#include "ShellLinks.h"
#include "XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The value of one key of a desktop entry's text, as written.
QString valueOf(const QByteArray& text, const char* key) {
    // Matches the exact prefix "key=", so "Exec =x" is not found under "Exec" and "Icon[ja]" only
    // under its full name. The first matching line wins, and the value is everything after that
    // '='. For example, "Exec=a %f" with key "Exec" gives mid(5), which is "a %f".
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(QByteArray(key) + '='))
            return QString::fromUtf8(line.mid(qsizetype(qstrlen(key)) + 1));
    // A key that is absent gives an empty string. The link tables compare against that where a key
    // must not be written, as with MimeType on the desktop and startup links.
    return {};
}

// A program that writes the arguments it was given, one a line, to $RECORD.
void writeRecorder(const QString& path) {
    // The script writes to $RECORD.part and then renames it, so recorded() only ever sees a
    // complete record. Each argument goes on its own line, so the arguments used here must not
    // hold a line break. Mode 0755 lets the launcher execute it.
    writeBytes(path,
               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$RECORD.part\"\n"
               "mv \"$RECORD.part\" \"$RECORD\"\n");
    ::chmod(QFile::encodeName(path).constData(), 0755);
}

// The launched program runs on its own and may write after gio has returned. This polls every 20
// ms until the record exists or the limit passes.
QStringList recorded(const QString& path, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!QFile::exists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    QString text = QString::fromUtf8(bytesOf(path));
    // Drops the final line break so the split gives no empty last item. For example, "-N\n/d/x\n"
    // becomes {"-N", "/d/x"}.
    if (text.endsWith(u'\n'))
        text.chop(1);
    // Existence is checked again instead of trusting the text, so a record that never appeared
    // gives an empty list whatever bytesOf returns for a missing file.
    return QFile::exists(path) ? text.split(u'\n') : QStringList();
}

TEST(DesktopEntryExec, AnArgumentIsQuotedOnlyForAReservedCharacter) {
    struct Case {
        const char* name;
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"plain", "/opt/q/Quillbox", "/opt/q/Quillbox"},
        {"blank", "/opt/my q/Quillbox", "\"/opt/my q/Quillbox\""},
        {"quote", "/opt/say \"hi\"", "\"/opt/say \\\"hi\\\"\""},
        {"apostrophe", "/opt/it's", "\"/opt/it's\""},
        {"dollar", "/opt/$HOME", "\"/opt/\\$HOME\""},
        {"backslash", "/opt/a\\b", "\"/opt/a\\\\b\""},
        {"back quote", "/opt/`x`", "\"/opt/\\`x\\`\""},
        {"percent outside quotes", "/opt/100%", "/opt/100%%"},
        {"percent inside quotes", "/opt/100 %", "\"/opt/100 %%\""},
        {"hash", "/opt/#1", "\"/opt/#1\""},
        {"tilde and pipes", "~|&;<>*?()", "\"~|&;<>*?()\""},
        {"Japanese", "/opt/日本語/Quillbox", "/opt/日本語/Quillbox"},
        {"empty", "", "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopEntry::quotedArgument(QString::fromUtf8(c.argument)),
                  QString::fromUtf8(c.quoted));
    }
}

TEST(DesktopEntryExec, TheStringEscapesFollowTheQuoting) {
    struct Case {
        const char* name;
        QStringList command;
        bool file;
        const char* value;
    } cases[] = {
        {"plain with -N", {"/opt/q/Quillbox", "-N"}, false, "/opt/q/Quillbox -N"},
        {"percent in an argument", {"/opt/q", "100 %"}, false, "/opt/q \"100 %%\""},
        {"file argument stays outside", {"/opt/my q/Quillbox"}, true, "\"/opt/my q/Quillbox\" %f"},
        {"a literal backslash is four", {"/opt/a\\b"}, false, "\"/opt/a\\\\\\\\b\""},
        {"a quoted dollar", {"/opt/$x"}, false, "\"/opt/\\\\$x\""},
        {"a quoted quote", {"/o\"p"}, false, "\"/o\\\\\"p\""},
        {"a tab", {"/opt/a\tb"}, false, "\"/opt/a\\tb\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QString> value = DesktopEntry::execValue(c.command, c.file);
        // The row stops here on a refusal, before *value is read.
        ASSERT_TRUE(value.hasValue());
        EXPECT_EQ(*value, QString::fromUtf8(c.value));
    }
}

// Refusal concerns the program path: an equals sign or percent in it, bytes that are not UTF-8, a
// control character, an empty command, or an empty or relative path. The check after the loop
// shows that "a=b" and "5%" are accepted in later arguments, with the percent doubled as usual.
TEST(DesktopEntryExec, AProgramTheRulesCannotCarryIsRefused) {
    struct Case {
        const char* name;
        QStringList command;
    } cases[] = {
        {"equals sign", {QStringLiteral("/opt/a=b/Quillbox")}},
        {"percent, which gio looks for before it undoes %%",
         {QStringLiteral("/opt/100%/Quillbox")}},
        {"not UTF-8", {QFile::decodeName(QByteArray("/opt/\xff\xfe/Quillbox"))}},
        {"control character", {QStringLiteral("/opt/a\x01/Quillbox")}},
        {"nothing", {}},
        {"an empty program path", {QString(), QStringLiteral("-N")}},
        {"a relative program path", {QStringLiteral("Quillbox")}},
        {"a path relative to a folder", {QStringLiteral("bin/qxLoader")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DesktopEntry::execValue(c.command, true).hasValue());
    }
    const Result<QString> later = DesktopEntry::execValue(
        {QStringLiteral("/opt/q"), QStringLiteral("a=b"), QStringLiteral("5%")}, false);
    ASSERT_TRUE(later.hasValue()) << "both are fine in a later argument";
    EXPECT_EQ(*later, QStringLiteral("/opt/q a=b 5%%"));
}

// Each entry, launched by gio as a desktop would, runs its program with exactly the
// arguments given, whatever the program's path holds.
TEST(DesktopEntryExec, GioLaunchRunsTheProgramWithExactlyTheArguments) {
    // Skips instead of failing when no gio is on the PATH, since the test needs a real launcher.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        GTEST_SKIP() << "no gio (libglib2.0-bin): scripts/setup installs it";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Every folder name is appended to this path, and a blank in the base would add quoting to
    // every row.
    ASSERT_FALSE(dir.path().contains(u' ')) << "the table expects a plain temporary folder";
    // Each folder name carries characters from the quoting table, including non-ASCII text, so the
    // program path exercises quoting and escaping through a real launch.
    const char* folders[] = {"plain", "with blank",      "say \"hi\"",
                             "it's",  "$HOME",           "back\\slash",
                             "#tag",  "日本語 フォルダ", "~a|b&c;d<e>f*g?h(i)`j`"};
    // The document name holds a quote, apostrophe, dollar, a literal %f and a %. The launched
    // program must receive it unchanged, not expanded a second time.
    const QString document = dir.filePath(QStringLiteral("it's a \"doc\" $x %f 100%.qxd"));
    writeBytes(document, "x");
    const QString record = dir.filePath(QStringLiteral("record"));
    // The recorder script reads RECORD from its environment, so it must reach the script through
    // gio. It is unset at the end so later tests do not see it.
    qputenv("RECORD", QFile::encodeName(record));
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        const QString program =
            dir.path() + u'/' + QString::fromUtf8(folder) + QStringLiteral("/rec");
        writeRecorder(program);
        DesktopEntry::Entry entry;
        entry.name = QStringLiteral("Recorder");
        entry.command = {program, QStringLiteral("-N")};
        entry.fileArgument = true;
        // Written as the Path key, so the program runs in its own folder.
        entry.workingFolder = QFileInfo(program).absolutePath();
        ASSERT_TRUE(DesktopEntry::write(dir.path(), QStringLiteral("rec.desktop"), entry, false)
                        .hasValue());
        // Removing the previous folder's record makes recorded() wait for this launch's output
        // instead of returning stale arguments.
        QFile::remove(record);
        const Result<int> code = Process::run(
            gio, {QStringLiteral("launch"), dir.filePath(QStringLiteral("rec.desktop")), document},
            10s);
        ASSERT_TRUE(code.hasValue()) << code.error().detail;
        EXPECT_EQ(*code, 0);
        // Exactly "-N" and the document must arrive, whatever the folder name held.
        EXPECT_EQ(recorded(record, 5s), (QStringList{QStringLiteral("-N"), document}));
    }
    qunsetenv("RECORD");
}

// SetUp asserts the XdgFolders member is valid, so each test stops early if it is not. m_target
// contains a blank, so every Exec value must quote it, and "/opt/quill box" is the Path each link
// should carry.
class ShellLinksTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_xdg.isValid()); }
    XdgFolders m_xdg;
    const QString m_target = QStringLiteral("/opt/quill box/Quillbox");
};

TEST_F(ShellLinksTest, TheThreeLinksGoWhereTheDesktopLooksForThem) {
    // The desktop folder as the user's folders name it.
    writeBytes(m_xdg.configHome() + QStringLiteral("/user-dirs.dirs"),
               "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n");
    // The desktop row expects an executable link with no file argument. The startup row, with
    // minimizedNew true, adds -N. The send-to row goes into applications under a lowercase file
    // name, with %f and a MimeType.
    struct Case {
        const char* name;
        ShellLinks::Folder folder;
        bool minimizedNew;
        QString path;
        QString exec;
        QString mimeType;
        bool executable;
    } cases[] = {
        {"desktop", ShellLinks::Folder::Desktop, false,
         m_xdg.home() + QStringLiteral("/デスクトップ/Quillbox.desktop"),
         QStringLiteral("\"/opt/quill box/Quillbox\""), QString(), true},
        {"startup", ShellLinks::Folder::Startup, true,
         m_xdg.configHome() + QStringLiteral("/autostart/Quillbox.desktop"),
         QStringLiteral("\"/opt/quill box/Quillbox\" -N"), QString(), false},
        {"send to", ShellLinks::Folder::SendTo, false,
         m_xdg.dataHome() + QStringLiteral("/applications/quillbox.desktop"),
         QStringLiteral("\"/opt/quill box/Quillbox\" %f"),
         QStringLiteral("application/x-quillbox-data;"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ShellLinks::CreateShellLink(QStringLiteral("Quillbox"), m_target, c.folder,
                                                c.minimizedNew)
                        .hasValue());
        const QByteArray text = bytesOf(c.path);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
        EXPECT_EQ(valueOf(text, "Type"), QStringLiteral("Application"));
        EXPECT_EQ(valueOf(text, "Name"), QStringLiteral("Quillbox"));
        EXPECT_EQ(valueOf(text, "Exec"), c.exec);
        EXPECT_EQ(valueOf(text, "Path"), QStringLiteral("/opt/quill box"));
        EXPECT_EQ(valueOf(text, "Comment"), QStringLiteral("Outline Text Editor - Quillbox"));
        EXPECT_EQ(valueOf(text, "MimeType"), c.mimeType);
        // Not installed in this tree: the shipped picture by absolute path.
        const QString icon = valueOf(text, "Icon");
        EXPECT_TRUE(QDir::isAbsolutePath(icon) && icon.endsWith(QStringLiteral("quillbox.svg")))
            << icon.toStdString();
        // Only the desktop copy carries the execute bit; the others must not.
        EXPECT_EQ(QFileInfo(c.path).isExecutable(), c.executable);
    }
}

// The applications entry shares the installed entry's id and hides it: everything the
// shipped entry says stays, only the program, its folder, icon and description are the link's.
TEST_F(ShellLinksTest, TheApplicationsEntryKeepsEveryKeyOfTheShippedEntry) {
    // The link is compared line by line with the entry shipped with the program, which must exist
    // and must not already have a Path key.
    const QByteArray shipped =
        bytesOf(ProgramPaths::shippedFile(QStringLiteral("quillbox.desktop")));
    ASSERT_FALSE(shipped.isEmpty());
    ASSERT_FALSE(shipped.contains("\nPath=")) << "the link adds the working folder";
    // The first round has no themed icon. The second first places an svg under the system data
    // hicolor folder, and its link overwrites the first round's file.
    for (const bool themeIcon : {false, true}) {
        SCOPED_TRACE(themeIcon ? "icon in the theme" : "icon by path");
        if (themeIcon)
            writeBytes(m_xdg.systemData() +
                           QStringLiteral("/icons/hicolor/scalable/apps/quillbox.svg"),
                       "<svg/>");
        ASSERT_TRUE(ShellLinks::CreateShellLink(QStringLiteral("Quillbox"), m_target,
                                                ShellLinks::Folder::SendTo, false)
                        .hasValue());
        const QString path = m_xdg.dataHome() + QStringLiteral("/applications/quillbox.desktop");
        const QByteArray text = bytesOf(path);
        QList<QByteArray> lines = text.split('\n');
        const QList<QByteArray> shippedLines = shipped.split('\n');
        // After the shipped group's last key, before the end of the file.
        ASSERT_EQ(lines.size(), shippedLines.size() + 1) << text.constData();
        // Both texts end with a line break, so each split ends with an empty item. For example,
        // shipped "A\nB\n" gives {A,B,""} and the link "A\nB\nPath=…\n" gives {A,B,Path,""}. The
        // Path line is therefore next to last, and removing it lines the rest up index for index.
        EXPECT_EQ(lines[lines.size() - 2], QByteArray("Path=/opt/quill box"));
        lines.removeAt(lines.size() - 2);
        // For Exec, Icon and Comment only the first five characters are compared, which checks
        // that the key stays in place while its value changes. Every other line must match byte
        // for byte.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (shippedLines[i].startsWith("Exec=") || shippedLines[i].startsWith("Icon=") ||
                shippedLines[i].startsWith("Comment="))
                EXPECT_EQ(lines[i].left(5), shippedLines[i].left(5));
            else
                EXPECT_EQ(lines[i], shippedLines[i]);
        }
        EXPECT_EQ(valueOf(text, "Exec"), QStringLiteral("\"/opt/quill box/Quillbox\" %f"));
        EXPECT_EQ(valueOf(text, "Comment"), QStringLiteral("Outline Text Editor - Quillbox"));
        // A localized key of the shipped entry survives unchanged.
        EXPECT_EQ(valueOf(text, "GenericName[ja]"), QStringLiteral("アウトラインメモエディタ"));
        EXPECT_EQ(valueOf(text, "Categories"), QStringLiteral("Office;TextEditor;"));
        EXPECT_EQ(valueOf(text, "MimeType"), QStringLiteral("application/x-quillbox-data;"));
        const QString icon = valueOf(text, "Icon");
        if (themeIcon)
            EXPECT_EQ(icon, QStringLiteral("quillbox"));
        else
            EXPECT_TRUE(QDir::isAbsolutePath(icon) && icon.endsWith(QStringLiteral("quillbox.svg")))
                << icon.toStdString();
        EXPECT_FALSE(QFileInfo(path).isExecutable());
    }
}

// An entry kept from another takes its keys' places in the main group only.
TEST(DesktopEntryTest, AKeptEntrysKeysGoIntoItsMainGroupOnly) {
    // The main-group keys are replaced in their own lines, while action groups and look-alike keys
    // (ExecX, Icon[ja], TryExec) stay. Blanks around '=' are dropped, and keys the base lacks are
    // appended at the end of the main group, before its blank line. A missing final line break is
    // supplied, and a text with no main group gets one put in front.
    const struct Case {
        const char* name;
        const char* base;
        const char* expected;
    } cases[] = {
        {"keys in their places",
         "[Desktop Entry]\nType=Application\nName=Q\nExec=Quillbox %f\nIcon=quillbox\n"
         "Terminal=false\n",
         "[Desktop Entry]\nType=Application\nName=Q\nExec=/opt/q/Quillbox %f\nIcon=/i/q.svg\n"
         "Terminal=false\n"},
        {"an action keeps its own",
         "[Desktop Entry]\nType=Application\nName=Q\nExec=Quillbox %f\nIcon=q\nTerminal=false\n"
         "\n[Desktop Action new]\nExec=Quillbox -N\n",
         "[Desktop Entry]\nType=Application\nName=Q\nExec=/opt/q/Quillbox %f\nIcon=/i/q.svg\n"
         "Terminal=false\n\n[Desktop Action new]\nExec=Quillbox -N\n"},
        {"missing keys close the main group",
         "# shipped\n[Desktop Entry]\nName=Q\nX-Kept=1\n\n[Desktop Action new]\nName=N\n",
         "# shipped\n[Desktop Entry]\nName=Q\nX-Kept=1\nType=Application\n"
         "Exec=/opt/q/Quillbox %f\nIcon=/i/q.svg\nTerminal=false\n\n[Desktop Action new]\n"
         "Name=N\n"},
        {"look-alike keys stay",
         "[Desktop Entry]\nType=Application\nName=Q\nExecX=1\nIcon[ja]=x\nTryExec=Quillbox\n"
         "Exec=Quillbox\nIcon=q\nTerminal=false\n",
         "[Desktop Entry]\nType=Application\nName=Q\nExecX=1\nIcon[ja]=x\nTryExec=Quillbox\n"
         "Exec=/opt/q/Quillbox %f\nIcon=/i/q.svg\nTerminal=false\n"},
        {"blanks around the equals sign",
         "[Desktop Entry]\nType = Application\nName=Q\nExec =Quillbox\nIcon=q\nTerminal=false\n",
         "[Desktop Entry]\nType=Application\nName=Q\nExec=/opt/q/Quillbox %f\nIcon=/i/q.svg\n"
         "Terminal=false\n"},
        {"no final line break",
         "[Desktop Entry]\nType=Application\nName=Q\nIcon=q\nTerminal=false\nExec=Quillbox",
         "[Desktop Entry]\nType=Application\nName=Q\nIcon=/i/q.svg\nTerminal=false\n"
         "Exec=/opt/q/Quillbox %f\n"},
        {"no main group", "[Desktop Action new]\nExec=Quillbox -N\n",
         "[Desktop Entry]\nType=Application\nName=Q\nExec=/opt/q/Quillbox %f\nIcon=/i/q.svg\n"
         "Terminal=false\n[Desktop Action new]\nExec=Quillbox -N\n"},
    };
    // One entry serves every row and only keptFrom changes, so Exec with %f and the icon path are
    // the same in each expectation.
    DesktopEntry::Entry entry;
    entry.name = QStringLiteral("Q");
    entry.command = QStringList{QStringLiteral("/opt/q/Quillbox")};
    entry.fileArgument = true;
    entry.icon = QStringLiteral("/i/q.svg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry.keptFrom = c.base;
        const Result<std::string> text = DesktopEntry::text(entry);
        ASSERT_TRUE(text.hasValue()) << text.error().detail;
        EXPECT_EQ(*text, c.expected);
    }
    // keptFrom still holds the last row's text, so the refusal comes from the relative program and
    // not from a missing base.
    entry.command = QStringList{QStringLiteral("Quillbox")};
    EXPECT_FALSE(DesktopEntry::text(entry).hasValue()) << "a relative program";
}

// Once an svg exists in the hicolor theme under the system data folder, the link names the icon by
// theme name instead of an absolute path.
TEST_F(ShellLinksTest, TheIconIsTheThemesOnceInstalled) {
    writeBytes(m_xdg.systemData() + QStringLiteral("/icons/hicolor/scalable/apps/quillbox.svg"),
               "<svg/>");
    ASSERT_TRUE(ShellLinks::CreateShellLink(QStringLiteral("Quillbox"), m_target,
                                            ShellLinks::Folder::Desktop, false)
                    .hasValue());
    EXPECT_EQ(valueOf(bytesOf(ShellLinks::linkPath(QStringLiteral("Quillbox"),
                                                   ShellLinks::Folder::Desktop)),
                      "Icon"),
              QStringLiteral("quillbox"));
}

// A hand-edited link is replaced by exactly the bytes of the first write. The folder then holds
// one file, counting hidden ones, so nothing was left beside it.
TEST_F(ShellLinksTest, ASecondPressReplacesTheFile) {
    const QString path =
        ShellLinks::linkPath(QStringLiteral("Quillbox"), ShellLinks::Folder::Desktop);
    ASSERT_TRUE(ShellLinks::CreateShellLink(QStringLiteral("Quillbox"), m_target,
                                            ShellLinks::Folder::Desktop, false)
                    .hasValue());
    const QByteArray first = bytesOf(path);
    writeBytes(path, "[Desktop Entry]\nName=changed by hand\n");
    ASSERT_TRUE(ShellLinks::CreateShellLink(QStringLiteral("Quillbox"), m_target,
                                            ShellLinks::Folder::Desktop, false)
                    .hasValue());
    EXPECT_EQ(bytesOf(path), first);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left";
}

// The first delete runs with nothing there and must succeed. The loader's entry is written under
// its own name with an unquoted Exec, since its path has no blank. Deleting must remove that file
// and leave the editor's own autostart entry.
TEST_F(ShellLinksTest, DeletingTheStartupShortcutTakesOnlyTheLoadersEntry) {
    ASSERT_TRUE(ShellLinks::DeleteStartupShortcut().hasValue()) << "a missing entry is no error";
    ASSERT_TRUE(ShellLinks::CreateShellLink(QStringLiteral("Quillbox"), m_target,
                                            ShellLinks::Folder::Startup, true)
                    .hasValue());
    ASSERT_TRUE(ShellLinks::CreateShellLink(QStringLiteral("Quillbox Startup"),
                                            QStringLiteral("/opt/q/qxLoader"),
                                            ShellLinks::Folder::Startup, false)
                    .hasValue());
    const QString loader =
        m_xdg.configHome() + QStringLiteral("/autostart/Quillbox Startup.desktop");
    EXPECT_EQ(valueOf(bytesOf(loader), "Exec"), QStringLiteral("/opt/q/qxLoader"));
    EXPECT_EQ(valueOf(bytesOf(loader), "Name"), QStringLiteral("Quillbox Startup"));
    ASSERT_TRUE(ShellLinks::DeleteStartupShortcut().hasValue());
    EXPECT_FALSE(QFile::exists(loader));
    EXPECT_TRUE(QFile::exists(m_xdg.configHome() + QStringLiteral("/autostart/Quillbox.desktop")));
}

// The config folder is made read-only so the autostart folder cannot be created. The mode is
// restored before any check, so a failure still leaves a tree that can be removed. The last check
// shows that an '=' in the program path is refused for a desktop link too, as execValue refuses
// it.
TEST_F(ShellLinksTest, AFolderThatCannotBeWrittenIsAnError) {
    QDir().mkpath(m_xdg.configHome());
    ::chmod(QFile::encodeName(m_xdg.configHome()).constData(), 0500);
    const Result<void> written = ShellLinks::CreateShellLink(QStringLiteral("Quillbox"), m_target,
                                                             ShellLinks::Folder::Startup, true);
    ::chmod(QFile::encodeName(m_xdg.configHome()).constData(), 0700);
    EXPECT_FALSE(written.hasValue());
    EXPECT_FALSE(QFile::exists(m_xdg.configHome() + QStringLiteral("/autostart")));
    EXPECT_FALSE(ShellLinks::CreateShellLink(QStringLiteral("Quillbox"),
                                             QStringLiteral("/opt/a=b/Quillbox"),
                                             ShellLinks::Folder::Desktop, false)
                     .hasValue());
}

} // namespace
