/*
 * Reads the window manager's client list and each window's properties over the application's X
 * connection, and turns each window into an EditorWindows::WindowRecord with what /proc gives for
 * its _NET_WM_PID. Every public call fetches the connection from Application::x11Connection() and
 * returns empty or false when there is none. Close requests go out as WM_PROTOCOLS client messages
 * carrying WM_DELETE_WINDOW. closeVerified sends one only after the window's WM_CLASS and owner
 * check out. Atoms are interned anew on each use, each a blocking round trip to the server.
 */
#include "X11Windows.h"

#include "Application.h"
#include "ProgramPaths.h"

#include <QFile>
#include <QGuiApplication>
#include <QSysInfo>

#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace X11Windows {
namespace {

// only_if_exists is 0, so the server creates the atom if no client has made it yet; a failed reply
// gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.data()), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// A property's bytes; empty when the window has none.
QByteArray property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    // Asks for up to 1 << 16 four-byte units from offset 0, so values past 256 KiB are cut off. A
    // property of another type comes back with no value bytes, so it also reads as empty.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1 << 16), nullptr);
    if (!reply)
        return {};
    QByteArray bytes;
    if (reply->type != XCB_ATOM_NONE) {
        const int length = xcb_get_property_value_length(reply);
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }
    std::free(reply);
    return bytes;
}

std::vector<uint32_t> cardinals(const QByteArray& bytes) {
    // Only whole four-byte values count: 10 bytes give 2 values and drop the last 2; fewer than 4
    // bytes give an empty vector and no copy.
    std::vector<uint32_t> values(static_cast<size_t>(bytes.size()) / 4);
    if (!values.empty())
        std::memcpy(values.data(), bytes.constData(), values.size() * 4);
    return values;
}

std::vector<uint32_t> clientList(xcb_connection_t* c) {
    return cardinals(property(c, rootOf(c), atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW));
}

QString stringOf(const QByteArray& bytes) {
    // Cuts at the first NUL, so a NUL-separated list yields only its first string.
    const qsizetype end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

EditorWindows::WindowRecord recordOf(xcb_connection_t* c, xcb_window_t window) {
    EditorWindows::WindowRecord record;
    record.id = window;
    record.name = stringOf(property(c, window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING")));
    record.transient = !property(c, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).isEmpty();
    record.clientMachine =
        stringOf(property(c, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING));
    const std::vector<uint32_t> pid =
        cardinals(property(c, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL));
    // The pid is 0 when the window names no process; /proc is then not read, and processUid and
    // processExe keep their defaults.
    record.pid = pid.empty() ? 0 : pid.front();
    if (record.pid > 0) {
        const QString folder = QStringLiteral("/proc/%1").arg(record.pid);
        // The owner of /proc/<pid> is the user the process runs as; when stat fails, processUid
        // keeps its initial value.
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) == 0)
            record.processUid = info.st_uid;
        record.processExe = ProgramPaths::executableOfLink(folder + QStringLiteral("/exe"));
    }
    return record;
}

} // namespace

std::vector<EditorWindows::WindowRecord> clientWindows() {
    std::vector<EditorWindows::WindowRecord> records;
    xcb_connection_t* c = Application::x11Connection();
    if (!c)
        return records;
    for (const uint32_t window : clientList(c))
        records.push_back(recordOf(c, window));
    return records;
}

bool isListed(uint32_t window) {
    xcb_connection_t* c = Application::x11Connection();
    if (!c)
        return false;
    // Scans a freshly read list, so a window the manager has just dropped reads false.
    for (const uint32_t listed : clientList(c))
        if (listed == window)
            return true;
    return false;
}

bool hasTransient(uint32_t window) {
    return !transientsOf(window).empty();
}

std::vector<uint32_t> transientsOf(uint32_t window) {
    std::vector<uint32_t> transients;
    xcb_connection_t* c = Application::x11Connection();
    if (!c)
        return transients;
    // Only windows on the client list are checked, and only the first WM_TRANSIENT_FOR value is
    // compared.
    for (const uint32_t listed : clientList(c)) {
        const std::vector<uint32_t> owner =
            cardinals(property(c, listed, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW));
        if (!owner.empty() && owner.front() == window)
            transients.push_back(listed);
    }
    return transients;
}

bool sendDelete(uint32_t window) {
    xcb_connection_t* c = Application::x11Connection();
    if (!c)
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes the receiver read data32; data32[1] is the timestamp, given here as
    // CurrentTime.
    message.format = 32;
    message.window = window;
    message.type = atom(c, "WM_PROTOCOLS");
    message.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With propagate 0 and an empty event mask, the server delivers the event to the client that
    // created the window. The true result means only that a connection existed, not that the
    // window closed.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}

bool isDeleteRequest(const void* event, uint32_t window) {
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    // The 0x7f mask drops the bit the server sets on events another client sent, so a delete
    // request that came through SendEvent still matches.
    if ((generic->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* message = static_cast<const xcb_client_message_event_t*>(event);
    if (message->window != window || message->format != 32)
        return false;
    xcb_connection_t* c = Application::x11Connection();
    return c && message->type == atom(c, "WM_PROTOCOLS") &&
           message->data.data32[0] == atom(c, "WM_DELETE_WINDOW");
}

bool typeAsTornOffToolbar(uint32_t window) {
    xcb_connection_t* c = Application::x11Connection();
    if (!c || window == 0)
        return false;
    // Replaces the whole property with both atoms in this order; the window manager uses the first
    // type it knows.
    const xcb_atom_t types[] = {atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                atom(c, "_NET_WM_WINDOW_TYPE_DIALOG")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 2, types);
    xcb_flush(c);
    return true;
}

EditorWindows::Identity identityFor(const QString& programPath) {
    return EditorWindows::Identity{QSysInfo::machineHostName(), static_cast<uint32_t>(::getuid()),
                                   programPath};
}

bool closeVerified(uint32_t window, const QString& wmClass, const QString& programPath) {
    xcb_connection_t* c = Application::x11Connection();
    if (!c || window == 0)
        return false;
    const EditorWindows::Identity self = identityFor(programPath);
    const EditorWindows::WindowRecord record = recordOf(c, window);
    // WM_CLASS is "instance\0class\0".
    const QList<QByteArray> names =
        property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    // names[1] is the class part: "app\0App\0" splits into "app", "App" and an empty tail, so
    // wmClass must equal "App". A missing or one-part WM_CLASS refuses the close.
    if (names.size() < 2 || QString::fromUtf8(names[1]) != wmClass)
        return false;
    return EditorWindows::isOwnedBy(record, self) && sendDelete(window);
}

namespace {

xcb_window_t selectionOwner(xcb_connection_t* c, xcb_atom_t selection) {
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return owner;
}

} // namespace

bool clipboardHeldByManager() {
    xcb_connection_t* c = Application::x11Connection();
    if (!c)
        return false;
    const xcb_window_t manager = selectionOwner(c, atom(c, "CLIPBOARD_MANAGER"));
    const xcb_window_t owner = selectionOwner(c, atom(c, "CLIPBOARD"));
    if (manager == XCB_WINDOW_NONE || owner == XCB_WINDOW_NONE)
        return false;
    // A manager may hold the clipboard with another window than the one that owns
    // CLIPBOARD_MANAGER; the server gives all windows of one client the same id base.
    const uint32_t clientBits = ~xcb_get_setup(c)->resource_id_mask;
    return (owner & clientBits) == (manager & clientBits);
}

} // namespace X11Windows
