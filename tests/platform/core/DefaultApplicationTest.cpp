/*
 * Tests three things inside a throwaway folder tree: the lookup of the default application for a
 * MIME type, the splitting of a desktop entry's Exec line, and the choice of a text editor.
 * DesktopTree gives each test a root with a bin folder of stub shell scripts. It points
 * XDG_CONFIG_DIRS at the root's etc/xdg and unsets XDG_CURRENT_DESKTOP. Tests write desktop
 * entries and mimeapps lists under that root, then call DefaultApplication or SettingsSchema. Each
 * table-driven test wipes the folders it uses before every case, so one case's files never reach
 * the next. Where xdg-mime is installed, some cases also check that it gives the same answer.
 */
#include "DefaultApplication.h"
#include "Process.h"
#include "SettingsSchema.h"
#include "XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sets (or, for a null value, removes) an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is read in the initializer list, before set runs, so the destructor can
    // restore exactly what was there. qgetenv gives a null array for an unset variable, and set
    // turns that back into an unset.
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)) {
        set(value);
    }
    // Putting back the saved value also unsets the variable again if it was absent before.
    ~ScopedEnv() { set(m_old); }
    // Copying is deleted because two copies would each restore on destruction, and the later one
    // would write back a stale value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const QByteArray& value) {
        // A null array unsets the variable, while an empty but non-null array sets it to the empty
        // string; the two cases are kept apart here.
        if (value.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, value);
    }
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* m_name;
    QByteArray m_old;
};

using Files = std::vector<std::pair<const char*, const char*>>;

// A home and XDG tree of the test's own, also for the configuration folders and the
// desktop's name, and a folder of stub programs.
class DesktopTree : public ::testing::Test {
protected:
    // If the tree or its bin folder cannot be made, the test stops before any file is written.
    void SetUp() override {
        ASSERT_TRUE(m_xdg.isValid());
        ASSERT_TRUE(QDir().mkpath(bin()));
    }
    // Stubs go here, and DesktopTextEditorTest puts only this folder on PATH.
    QString bin() const { return m_xdg.root() + QStringLiteral("/bin"); }
    // Paths are under the tree's root; "@" in a text stands for the root.
    void write(const Files& files) {
        // For example, with root /tmp/x the text "Exec=@/bin/texty %F" is written as
        // "Exec=/tmp/x/bin/texty %F".
        for (const auto& [path, text] : files) {
            const QString full = m_xdg.root() + u'/' + QLatin1String(path);
            // Parent folders are made on demand, so a nested path such as
            // usr/share/applications/x.desktop works on a freshly wiped tree.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
            QFile file(full);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(text).replace('@', QFile::encodeName(m_xdg.root())));
        }
    }
    // Writes a shell script that exits 0, makes it executable by its owner and returns its full
    // path. EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void.
    QString stub(const QString& name) {
        const QString path = bin() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        // The execute bit matters: lookups of programs on PATH or by absolute path should find
        // these files as runnable.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // m_xdg is declared first because the two ScopedEnv members below read m_xdg.root() in their
    // initializers. Members are built in declaration order and destroyed in reverse, so the
    // variables are restored before the tree goes.
    XdgFolders m_xdg;
    ScopedEnv m_configDirs{"XDG_CONFIG_DIRS", QFile::encodeName(m_xdg.root() + QStringLiteral("/etc/xdg"))};
    // QByteArray() is null, so XDG_CURRENT_DESKTOP is unset for every test unless a case sets it.
    ScopedEnv m_desktop{"XDG_CURRENT_DESKTOP", QByteArray()};
};

// The "@" in these Exec lines is replaced by write, so they point at the stubs in bin.
const char* const Texty = "[Desktop Entry]\nType=Application\nName=Texty\nExec=@/bin/texty %F\n";
const char* const Other = "[Desktop Entry]\nType=Application\nName=Other\nExec=@/bin/otherpad --new %U\n";

class DefaultApplicationTest : public DesktopTree {};

TEST_F(DefaultApplicationTest, TheDefaultOfTheTypeIsFoundWhereTheDesktopToolsLook) {
    const struct {
        const char* name;
        const char* desktop; // XDG_CURRENT_DESKTOP
        Files files;
        const char* expected; // under the root; "" for none
        bool xdgMimeAgrees;   // the generic xdg-mime gives the same entry
    } cases[] = {
        {"the user's default", "",
         {{"home/.config/mimeapps.list", "[Default Applications]\ntext/plain=texty.desktop\n"},
          {"usr/share/applications/texty.desktop", Texty}},
         "usr/share/applications/texty.desktop", true},
        {"the first of the list that is installed", "",
         {{"home/.config/mimeapps.list",
           "[Added Associations]\ntext/plain=otherpad.desktop\n"
           "[Default Applications]\ntext/html=otherpad.desktop\ntext/plain = gone.desktop;texty.desktop;\n"},
          {"usr/share/applications/texty.desktop", Texty},
          {"usr/share/applications/otherpad.desktop", Other}},
         "usr/share/applications/texty.desktop", false}, // it tries the first of the list only
        {"hidden, terminal, no application and missing programs are passed over", "",
         {{"home/.config/mimeapps.list",
           "[Default Applications]\ntext/plain=hidden.desktop;term.desktop;link.desktop;none.desktop;"
           "texty.desktop\n"},
          {"usr/share/applications/hidden.desktop", "[Desktop Entry]\nType=Application\nExec=@/bin/texty\nHidden=true\n"},
          {"usr/share/applications/term.desktop", "[Desktop Entry]\nType=Application\nExec=@/bin/texty\nTerminal=true\n"},
          {"usr/share/applications/link.desktop", "[Desktop Entry]\nType=Link\nExec=@/bin/texty\n"},
          {"usr/share/applications/none.desktop", "[Desktop Entry]\nType=Application\nExec=/no/such/editor %F\n"},
          {"usr/share/applications/texty.desktop", Texty}},
         "usr/share/applications/texty.desktop", false},
        {"the user's hidden copy hides the system's entry", "",
         {{"home/.config/mimeapps.list", "[Default Applications]\ntext/plain=texty.desktop;otherpad.desktop\n"},
          {"home/.local/share/applications/texty.desktop", "[Desktop Entry]\nType=Application\nExec=@/bin/texty\nHidden=true\n"},
          {"usr/share/applications/texty.desktop", Texty},
          {"usr/share/applications/otherpad.desktop", Other}},
         "usr/share/applications/otherpad.desktop", false},
        {"the desktop's own list before the common one", "XFCE:GNOME",
         {{"home/.config/mimeapps.list", "[Default Applications]\ntext/plain=texty.desktop\n"},
          {"home/.config/gnome-mimeapps.list", "[Default Applications]\ntext/plain=otherpad.desktop\n"},
          {"usr/share/applications/texty.desktop", Texty},
          {"usr/share/applications/otherpad.desktop", Other}},
         "usr/share/applications/otherpad.desktop", false},
        {"the configuration folders before the data folders", "",
         {{"etc/xdg/mimeapps.list", "[Default Applications]\ntext/plain=texty.desktop\n"},
          {"home/.local/share/applications/mimeapps.list", "[Default Applications]\ntext/plain=otherpad.desktop\n"},
          {"usr/share/applications/texty.desktop", Texty},
          {"usr/share/applications/otherpad.desktop", Other}},
         "usr/share/applications/texty.desktop", true},
        {"a data folder's list", "",
         {{"usr/share/applications/mimeapps.list", "[Default Applications]\ntext/plain=otherpad.desktop\n"},
          {"usr/share/applications/texty.desktop", Texty},
          {"usr/share/applications/otherpad.desktop", Other}},
         "usr/share/applications/otherpad.desktop", true},
        {"no default: the first application that handles the type", "",
         {{"usr/share/applications/mimeinfo.cache",
           "[MIME Cache]\ntext/html=texty.desktop;\ntext/plain=otherpad.desktop;texty.desktop;\n"},
          {"usr/share/applications/texty.desktop", Texty},
          {"usr/share/applications/otherpad.desktop", Other}},
         "usr/share/applications/otherpad.desktop", true},
        {"nothing handles it", "",
         {{"home/.config/mimeapps.list", "[Default Applications]\ntext/html=texty.desktop\n"},
          {"usr/share/applications/texty.desktop", Texty}},
         "", false},
    };
    // The stubs are made once, outside the loop, because the loop wipes only the configuration and
    // data folders, not bin. Without them texty and otherpad would count as missing programs and
    // be passed over.
    stub(QStringLiteral("texty"));
    stub(QStringLiteral("otherpad"));
    // If xdg-mime is not installed, this is empty and every cross-check is skipped.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing "etc" also clears etc/xdg, which XDG_CONFIG_DIRS points at.
        for (const char* folder : {"home/.config", "home/.local/share/applications", "etc", "usr/share/applications"})
            QDir(m_xdg.root() + u'/' + QLatin1String(folder)).removeRecursively();
        write(c.files);
        // Scoped to one case. An empty desktop name gives a null array and so unsets the variable.
        // "XFCE:GNOME" is the case that expects gnome-mimeapps.list to win over mimeapps.list.
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", *c.desktop ? QByteArray(c.desktop) : QByteArray());
        const QString entry = DefaultApplication::entryFor(QStringLiteral("text/plain"));
        // The expected value is an absolute path under the root, or an empty string when nothing
        // should be found.
        const QString expected = *c.expected ? m_xdg.root() + u'/' + QLatin1String(c.expected) : QString();
        EXPECT_EQ(entry.toStdString(), expected.toStdString());
        // xdg-mime runs with the same environment and prints only the entry's file name, so it is
        // compared with the file name of the expected path.
        if (c.xdgMimeAgrees && !xdgMime.isEmpty()) {
            QProcess query;
            query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
            // The query is capped at ten seconds, so a hung xdg-mime fails the case instead of
            // blocking the run.
            ASSERT_TRUE(query.waitForFinished(10000));
            EXPECT_EQ(query.readAllStandardOutput().trimmed().toStdString(),
                      QFileInfo(expected).fileName().toStdString());
        }
    }
}

TEST(DefaultApplication, AnExecLineSplitsAsTheDesktopEntryRulesSay) {
    const struct {
        const char* name;
        const char* exec;
        QStringList arguments;
    } cases[] = {
        {"field codes go", "texty %F", {"texty"}},
        {"every field code", "texty -a %f %u %U %i %c %k %d %D %n %N %v %m -b", {"texty", "-a", "-b"}},
        {"a quoted program with blanks", "\"/opt/my editor/ed\" --new-window %U", {"/opt/my editor/ed", "--new-window"}},
        {"escapes inside quotes", "ed \"say \\\"hi\\\" \\$HOME \\`x\\`\"", {"ed", "say \"hi\" $HOME `x`"}},
        {"a backslash: the string escape, then the quoting one", "ed \"a\\\\\\\\b\"", {"ed", "a\\b"}},
        {"string escapes", "ed\\s-x\\t-y", {"ed", "-x", "-y"}},
        {"a literal percent sign", "ed 100%% --at=%f", {"ed", "100%", "--at="}},
        {"blanks around and between", "  ed   -q  ", {"ed", "-q"}},
        {"an empty quoted argument stays", "ed \"\" -q", {"ed", "", "-q"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Joining with '|' gives a readable failure message, but it cannot tell an empty list from
        // a list holding one empty string; both join to "". The size check below separates them,
        // as the "nothing" case needs.
        EXPECT_EQ(DefaultApplication::splitExec(QString::fromUtf8(c.exec)).join(u'|').toStdString(),
                  c.arguments.join(u'|').toStdString());
        EXPECT_EQ(DefaultApplication::splitExec(QString::fromUtf8(c.exec)).size(), c.arguments.size());
    }
}

// Replacing PATH with only the bin folder means any program lookup can see only the stubs each
// case makes.
class DesktopTextEditorTest : public DesktopTree {
protected:
    void SetUp() override {
        DesktopTree::SetUp();
        // This is made in SetUp, after DesktopTree::SetUp has made the bin folder. It is released
        // with the fixture, which restores PATH.
        m_path = std::make_unique<ScopedEnv>("PATH", QFile::encodeName(bin()));
    }
    std::unique_ptr<ScopedEnv> m_path;
};

// Only the stubs are on PATH: the first known editor among them is taken, told its switches.
TEST_F(DesktopTextEditorTest, TheFirstKnownEditorOnPathIsTaken) {
    // Taken together, the cases fix a preference order: gedit first; kate before kwrite; editors
    // told CP932 before those told SHIFT_JIS, and those before editors told no encoding; geany
    // last.
    const struct {
        const char* name;
        std::vector<const char*> installed;
        const char* expected;
        const char* option;
    } cases[] = {
        {"all of them", {"geany", "leafpad", "featherpad", "xed", "pluma", "mousepad", "kwrite", "gnome-text-editor", "kate", "gedit"},
         "gedit", "--wait --encoding=CP932"},
        {"kate before kwrite", {"kwrite", "kate"}, "kate", "--block --encoding=CP932"},
        {"one told CP932 before the desktop's first choice", {"gnome-text-editor", "pluma"}, "pluma", "--encoding=CP932"},
        {"CP932 before Shift_JIS", {"mousepad", "leafpad", "xed"}, "xed", "--encoding=CP932"},
        {"leafpad's own switch", {"mousepad", "leafpad"}, "leafpad", "--codeset=CP932"},
        {"Shift_JIS before none", {"geany", "featherpad", "gnome-text-editor", "mousepad"}, "mousepad",
         "--disable-server --encoding=SHIFT_JIS"},
        {"none told the encoding", {"geany", "featherpad", "gnome-text-editor"}, "gnome-text-editor", "--standalone"},
        {"featherpad before geany", {"geany", "featherpad"}, "featherpad", "--standalone"},
        {"geany last", {"geany", "vim"}, "geany", "--new-instance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bin folder is remade empty for each case, so only that case's stubs exist.
        QDir(bin()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(bin()));
        for (const char* program : c.installed)
            stub(QString::fromLatin1(program));
        const SettingsSchema::EditorChoice choice = SettingsSchema::desktopTextEditor();
        // The program is expected as a full path into bin, not a bare name.
        EXPECT_EQ(choice.program, (bin() + u'/' + QLatin1String(c.expected)).toStdString());
        EXPECT_EQ(choice.option, c.option);
    }
}

// No known editor: the desktop's text/plain default, by absolute path, its fixed arguments
// leading the option in the form the hand-over splits back; else xdg-open.
TEST_F(DesktopTextEditorTest, WithoutAKnownEditorTheDefaultOfTextIsTaken) {
    const struct {
        const char* name;
        const char* exec;
        std::vector<const char*> installed;
        const char* program; // "@" for the root
        QStringList fixed;   // the option split as the hand-over splits it
    } cases[] = {
        {"a program on PATH", "texty %F", {"texty"}, "@/bin/texty", {}},
        {"its fixed arguments", "texty --new-window \"two words\" \"say \\\"hi\\\"\" %U", {"texty"},
         "@/bin/texty", {"--new-window", "two words", "say \"hi\""}},
        {"a known editor outside PATH keeps its switches", "@/opt/gedit/bin/gedit -s %U", {}, "@/opt/gedit/bin/gedit",
         {"-s", "--wait", "--encoding=CP932"}},
        {"a program that is not there", "nowhere %F", {}, "xdg-open", {}},
        {"a known editor on PATH comes first", "texty %F", {"texty", "geany"}, "@/bin/geany", {"--new-instance"}},
    };
    // The root is used for the opt stub and for "@" replacement.
    const QString root = m_xdg.root();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(bin()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(bin()));
        for (const char* program : c.installed)
            stub(QString::fromLatin1(program));
        // The Exec line goes into t.desktop, which mimeapps.list names as the text/plain default.
        const std::string entry = std::string("[Desktop Entry]\nType=Application\nName=T\nExec=") + c.exec + "\n";
        write({{"home/.config/mimeapps.list", "[Default Applications]\ntext/plain=t.desktop\n"},
               {"usr/share/applications/t.desktop", entry.c_str()}});
        // For the outside-PATH case, a gedit stub is made in bin and then moved to opt/gedit/bin.
        // It stays executable but is not on PATH. The expected option is the entry's "-s" followed
        // by gedit's own "--wait --encoding=CP932".
        if (QLatin1String(c.program).startsWith(QLatin1String("@/opt"))) {
            QDir().mkpath(root + QStringLiteral("/opt/gedit/bin"));
            QFile::rename(stub(QStringLiteral("gedit")), root + QStringLiteral("/opt/gedit/bin/gedit"));
        }
        const SettingsSchema::EditorChoice choice = SettingsSchema::desktopTextEditor();
        // "@" becomes the root, and "xdg-open" is left as a bare name.
        EXPECT_EQ(choice.program, QString::fromLatin1(c.program).replace(u'@', root).toStdString());
        // The option is split with QProcess::splitCommand, so "two words" and "say \"hi\"" must
        // come back as single arguments with their quotes resolved.
        EXPECT_EQ(QProcess::splitCommand(QString::fromStdString(choice.option)).join(u'|').toStdString(),
                  c.fixed.join(u'|').toStdString());
    }
    // With no stubs and no mimeapps.list, there is neither a known editor nor a text/plain
    // default, so the choice falls back to xdg-open.
    QDir(bin()).removeRecursively();
    QDir(root + QStringLiteral("/home/.config")).removeRecursively();
    EXPECT_EQ(SettingsSchema::desktopTextEditor().program, "xdg-open");
}

} // namespace
