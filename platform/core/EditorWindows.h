#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Which top-level windows are editor windows that the loader may ask to close. A
// window's title, class and process id are its client's word; the process behind the
// id, its owner and the host are checked too.
namespace EditorWindows {

struct WindowRecord {
    uint32_t id = 0;
    QString name;                       // the whole _NET_WM_NAME
    bool transient = false;             // has WM_TRANSIENT_FOR: a dialog
    QString clientMachine;              // WM_CLIENT_MACHINE
    int64_t pid = 0;                    // _NET_WM_PID; 0 when none
    std::optional<uint32_t> processUid; // the owner of that process, when it runs
    QString processExe;                 // its executable, from /proc; empty when not readable
};

struct Identity {
    QString host;
    uint32_t uid = 0;
    QString editorPath;
};

bool isEditorWindow(const WindowRecord& window, const Identity& editor);
// The window's process runs a program of `editor.editorPath`'s name, from any folder, on
// this host for this user.
bool isOwnedBy(const WindowRecord& window, const Identity& editor);
// The ids of the editor windows, in the order given.
std::vector<uint32_t> editorWindows(const std::vector<WindowRecord>& windows,
                                    const Identity& editor);

} // namespace EditorWindows
