#pragma once

#include "EditorWindows.h"

#include <QString>

#include <cstdint>
#include <vector>

// Top-level windows of the X display as the window manager lists them, read and asked
// to close over Qt's connection. Off X11 there are none.
namespace X11Windows {

// Every window of _NET_CLIENT_LIST, minimised ones included, with what /proc says of
// the process each names.
std::vector<EditorWindows::WindowRecord> clientWindows();
bool isListed(uint32_t window);
// Whether a listed window is transient for this one (its dialog).
bool hasTransient(uint32_t window);
// The listed windows transient for this one.
std::vector<uint32_t> transientsOf(uint32_t window);
// WM_DELETE_WINDOW, as a window manager's close button sends it.
bool sendDelete(uint32_t window);
// Whether a native event (Qt's "xcb_generic_event_t") is such a request for this window.
bool isDeleteRequest(const void* event, uint32_t window);
// Types a window not yet mapped as a tool bar torn off its main window, then as a dialog:
// the one type for which openbox leaves minimise, and with it maximise, off the frame
// (it ignores the Motif hints' buttons). False off X11.
bool typeAsTornOffToolbar(uint32_t window);

// This user, this host.
EditorWindows::Identity identityFor(const QString& programPath);

// Closes one window only when it is a window of our program: its WM_CLASS class, and its
// _NET_WM_PID a process of this user on this host running a program of programPath's
// name, wherever it is installed.
bool closeVerified(uint32_t window, const QString& wmClass, const QString& programPath);

// Whether the clipboard is held by the client that owns CLIPBOARD_MANAGER: a clipboard
// manager that took a copy over. False off X11 and while no manager runs.
bool clipboardHeldByManager();

} // namespace X11Windows
