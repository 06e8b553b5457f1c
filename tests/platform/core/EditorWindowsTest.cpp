/*
 * Checks how EditorWindows picks editor windows. isEditorWindow judges one WindowRecord against
 * the running editor's Identity of host, user id and executable, and editorWindows filters a list
 * down to window ids. Each row starts from a record that matches and changes one field: title,
 * transient flag, user, host, process id, or executable.
 */
#include "EditorWindows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using EditorWindows::Identity;
using EditorWindows::WindowRecord;

// Host "box", user id 1000 and the installed program path. editorWindow copies these, so its
// records match unless a row changes them.
const Identity Editor{QStringLiteral("box"), 1000, QStringLiteral("/opt/q/bin/Quillbox")};

// Fields in order are id, title, transient, client machine, pid, process uid and process
// executable. The pid is a nonzero 4242.
WindowRecord editorWindow(uint32_t id, const QString& name) {
    return WindowRecord{
        id, name, false, QStringLiteral("box"), 4242, 1000u, QStringLiteral("/opt/q/bin/Quillbox")};
}

// A title counts only with a document name before the editor suffix; a trailing " [Collection]" is
// allowed, but a marker inside the suffix is not. The executable's file name must match exactly,
// though its folder may differ. A missing uid, a missing executable or a zero pid each rule the
// window out.
TEST(EditorWindows, OnlyTheTopWindowsOfOurEditorsOfThisUserAndHostAreChosen) {
    struct Case {
        const char* name;
        WindowRecord window;
        bool chosen;
    };
    WindowRecord foreign = editorWindow(1, QStringLiteral("a - Quillbox"));
    foreign.processExe = QStringLiteral("/usr/bin/xterm");
    WindowRecord dialog = editorWindow(2, QStringLiteral("a.qxd - Quillbox"));
    dialog.transient = true;
    WindowRecord otherUser = editorWindow(3, QStringLiteral("a.qxd - Quillbox"));
    otherUser.processUid = 1001u;
    WindowRecord otherHost = editorWindow(4, QStringLiteral("a.qxd - Quillbox"));
    otherHost.clientMachine = QStringLiteral("elsewhere");
    WindowRecord gone = editorWindow(5, QStringLiteral("a.qxd - Quillbox"));
    gone.processUid.reset();
    gone.processExe.clear();
    WindowRecord noPid = editorWindow(6, QStringLiteral("a.qxd - Quillbox"));
    noPid.pid = 0;
    WindowRecord unreadable = editorWindow(7, QStringLiteral("a.qxd - Quillbox"));
    unreadable.processExe.clear();
    WindowRecord otherFolder = editorWindow(8, QStringLiteral("a.qxd - Quillbox"));
    otherFolder.processExe = QStringLiteral("/home/u/src/quillbox/build/release/bin/Quillbox");
    WindowRecord longerName = editorWindow(9, QStringLiteral("a.qxd - Quillbox"));
    longerName.processExe = QStringLiteral("/opt/q/bin/QuillboxViewer");
    const Case cases[] = {
        {"an editor", editorWindow(10, QStringLiteral("a.qxd - Quillbox")), true},
        {"an editor collecting", editorWindow(11, QStringLiteral("a.qxd - Quillbox [Collection]")),
         true},
        {"a minimised editor: no state is asked",
         editorWindow(12, QStringLiteral("b.qxd - Quillbox")), true},
        {"a foreign a - Quillbox", foreign, false},
        {"the editor's dialog", dialog, false},
        {"out in the external editor", editorWindow(13, QStringLiteral("a.qxd - [Ext] Quillbox")),
         false},
        {"the title alone", editorWindow(14, QStringLiteral("Quillbox")), false},
        {"another user's editor", otherUser, false},
        {"another host's editor", otherHost, false},
        {"a process that is gone", gone, false},
        {"no process id", noPid, false},
        {"an executable that cannot be read", unreadable, false},
        {"an editor of another install folder", otherFolder, true},
        {"another program whose name begins alike", longerName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorWindows::isEditorWindow(c.window, Editor), c.chosen);
    }
}

// Matches come back in list order (3 before 1, not sorted), the foreign window is dropped, and an
// empty list gives an empty result.
TEST(EditorWindows, TheChoiceKeepsTheOrderOfTheList) {
    WindowRecord foreign = editorWindow(2, QStringLiteral("x - Quillbox"));
    foreign.processExe = QStringLiteral("/usr/bin/other");
    const std::vector<WindowRecord> windows{editorWindow(3, QStringLiteral("c - Quillbox")),
                                            foreign,
                                            editorWindow(1, QStringLiteral("a - Quillbox"))};
    EXPECT_EQ(EditorWindows::editorWindows(windows, Editor), (std::vector<uint32_t>{3, 1}));
    EXPECT_EQ(EditorWindows::editorWindows({}, Editor), std::vector<uint32_t>{});
}

} // namespace
