#include "X11KeyMap.h"

#include "Application.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a field 'explicit', a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace X11KeyMap {
namespace {

// xcb_key_symbols caches the whole map, so it is dropped whenever the map changes.
// Qt has taken up XKB on the connection, and the server then tells a new layout by
// XKB events rather than by a core MappingNotify.
class KeySymbolCache : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeySymbolCache(xcb_connection_t* connection) : QObject(qApp), m_connection(connection) {
        const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
        m_xkbEvent = xkb && xkb->present ? xkb->first_event : 0;
        qApp->installNativeEventFilter(this);
    }
    ~KeySymbolCache() override { xcb_key_symbols_free(m_symbols); }
    KeySymbolCache(const KeySymbolCache&) = delete;
    KeySymbolCache& operator=(const KeySymbolCache&) = delete;

    xcb_connection_t* connection() const { return m_connection; }

    std::optional<KeyCodes::KeySyms> keySymsOf(uint32_t keycode) {
        if (keycode > 0xFF)
            return std::nullopt;
        if (!m_symbols)
            m_symbols = xcb_key_symbols_alloc(m_connection);
        if (!m_symbols)
            return std::nullopt;
        // Reading column 0 waits for the map, so no request is left pending when the
        // connection goes with the application.
        const auto code = static_cast<xcb_keycode_t>(keycode);
        const KeyCodes::KeySyms keySyms{xcb_key_symbols_get_keysym(m_symbols, code, 0),
                                        xcb_key_symbols_get_keysym(m_symbols, code, 1)};
        if (keySyms.unshifted == XCB_NO_SYMBOL)
            return std::nullopt;
        return keySyms;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || !m_symbols)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t type = event->response_type & 0x7F;
        bool changed = false;
        if (type == XCB_MAPPING_NOTIFY)
            changed = reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_KEYBOARD;
        else if (m_xkbEvent != 0 && type == m_xkbEvent) {
            const uint8_t xkbType = reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event)->xkbType;
            changed = xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY;
        }
        if (changed) {
            xcb_key_symbols_free(m_symbols);
            m_symbols = nullptr;
        }
        return false; // Qt updates its own map from the same events
    }

private:
    xcb_connection_t* m_connection;
    xcb_key_symbols_t* m_symbols = nullptr;
    uint8_t m_xkbEvent = 0;
};

KeySymbolCache* cache() {
    static QPointer<KeySymbolCache> instance; // goes with the application
    xcb_connection_t* connection = Application::x11Connection();
    if (!connection)
        return nullptr;
    if (!instance || instance->connection() != connection) {
        delete instance;
        instance = new KeySymbolCache(connection);
    }
    return instance;
}

} // namespace

std::optional<KeyCodes::KeySyms> keySymsOf(uint32_t keycode) {
    KeySymbolCache* symbols = cache();
    return symbols ? symbols->keySymsOf(keycode) : std::nullopt;
}

} // namespace X11KeyMap
