/*
 * Registers one system-wide hot key on X11 by grabbing a key on the root window through XCB.
 * registerKey turns a virtual-key shortcut into a keycode and a modifier base, and asks
 * modifierMasks which modifier rows carry Alt and Num Lock. It then hands a Grab the masks from
 * grabMasks. A Grab either keeps every one of those grabs and installs itself as a native event
 * filter, or keeps none. Only one Grab lives at a time: registering again or unregistering
 * destroys it, which removes the filter and releases the grabs.
 */
#include "GlobalHotKey.h"

#include "Application.h"
#include "X11KeyMap.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t XkNumLock = 0xFF7F;
constexpr uint32_t XkAltL = 0xFFE9;
constexpr uint32_t XkAltR = 0xFFEA;
constexpr uint32_t XkMetaL = 0xFFE7;
constexpr uint32_t XkMetaR = 0xFFE8;

struct ModifierMasks {
    // Stays Mod1 when the server's mapping has no Alt or Meta key.
    uint16_t alt = XCB_MOD_MASK_1;
    // Zero means no modifier carries Num Lock; grabMasks then adds no Num Lock variants.
    uint16_t numLock = 0;
};

// Which of Mod1..Mod5 carry Alt and Num Lock on this server.
ModifierMasks modifierMasks(xcb_connection_t* c, xcb_key_symbols_t* symbols) {
    ModifierMasks masks;
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    // Without a reply, the defaults above stand.
    if (!reply)
        return masks;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    bool altFound = false;
    // Rows 0 to 2 of the mapping are Shift, Lock and Control. So Mod1 is row 3, and its bit is 1
    // << 3.
    for (int modifier = 3; modifier < 8; ++modifier) { // Mod1..Mod5
        for (int i = 0; i < perModifier; ++i) {
            // The mapping is a flat table with keycodes_per_modifier entries per row; a zero entry
            // is an unused slot.
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code == 0)
                continue;
            for (int column = 0; column < 4; ++column) {
                const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols, code, column);
                const auto bit = static_cast<uint16_t>(1u << modifier);
                if (sym == XkNumLock)
                    masks.numLock = bit;
                // The first Alt or Meta found wins, whereas Num Lock takes the last row it appears
                // in.
                if (!altFound &&
                    (sym == XkAltL || sym == XkAltR || sym == XkMetaL || sym == XkMetaR)) {
                    masks.alt = bit;
                    altFound = true;
                }
            }
        }
    }
    // The reply comes from malloc inside xcb and is released here.
    std::free(reply);
    return masks;
}

// The keycode of a virtual-key code: a character key as the layout places it, else by keysym.
xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_key_symbols_t* symbols, int virtualKey) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Scanning the layout first lets a character key follow the active keyboard layout. Only when
    // no keycode matches is the fixed keysym table consulted.
    for (int code = setup->min_keycode; code <= setup->max_keycode; ++code) {
        const std::optional<KeyCodes::KeySyms> syms =
            X11KeyMap::keySymsOf(static_cast<uint32_t>(code));
        if (syms && KeyCodes::virtualKeyFromKeySyms(*syms) == virtualKey)
            return static_cast<xcb_keycode_t>(code);
    }
    const std::optional<uint32_t> sym = GlobalHotKey::namedKeySym(virtualKey);
    if (!sym)
        return 0;
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, *sym);
    // The keycode list is allocated by xcb-keysyms and may be null. Its first entry is taken, or 0
    // when there is none.
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    return code;
}

} // namespace

// The grabs of one key, and the filter that hears its presses.
class GlobalHotKey::Grab : public QAbstractNativeEventFilter {
public:
    Grab(GlobalHotKey& owner, xcb_connection_t* c, xcb_window_t root, xcb_keycode_t code,
         uint16_t base, uint16_t watched)
        : m_owner(owner), m_connection(c), m_root(root), m_keycode(code), m_base(base),
          m_watched(watched) {}

    ~Grab() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        // Releases only the masks that the server actually granted.
        for (const uint16_t mask : m_masks)
            xcb_ungrab_key(m_connection, m_keycode, m_root, mask);
        xcb_flush(m_connection);
    }

    // All variants or none: one refused grab takes the others back.
    bool grab(const std::vector<uint16_t>& masks) {
        std::vector<xcb_void_cookie_t> cookies;
        for (const uint16_t mask : masks)
            cookies.push_back(xcb_grab_key_checked(m_connection, 0, m_root, mask, m_keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        bool refused = false;
        for (size_t i = 0; i < cookies.size(); ++i) {
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookies[i])) {
                refused = true;
                std::free(error);
            } else {
                // Granted masks are recorded even when another mask fails, so the destructor
                // releases them. A false return leads registerKey to destroy this Grab.
                m_masks.push_back(masks[i]);
            }
        }
        if (refused)
            return false;
        QCoreApplication::instance()->installNativeEventFilter(this);
        return true;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type marks events sent by another client; masking it off keeps
        // those presses too.
        if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
            return false;
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        // Lock and Num Lock lie outside m_watched, so a press matches whatever their state. Any
        // Shift, Control or Alt beyond the base rejects it. Example: with base Control,
        // Control+CapsLock matches but Control+Shift does not.
        if (press->detail != m_keycode || press->event != m_root ||
            (press->state & m_watched) != m_base)
            return false;
        Q_EMIT m_owner.activated();
        // Returning true consumes the press, so Qt does not handle it further.
        return true;
    }

private:
    GlobalHotKey& m_owner;
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_keycode_t m_keycode;
    uint16_t m_base;
    uint16_t m_watched;
    std::vector<uint16_t> m_masks;
};

GlobalHotKey::GlobalHotKey(QObject* parent) : QObject(parent) {}

GlobalHotKey::~GlobalHotKey() = default;

bool GlobalHotKey::isRegistered() const {
    return m_grab != nullptr;
}

void GlobalHotKey::unregisterKey() {
    m_grab.reset();
}

GlobalHotKey::Outcome GlobalHotKey::registerKey(KeyCodes::ShortCut shortCut) {
    // The earlier grab is released first, so any failure below leaves no key registered.
    unregisterKey();
    xcb_connection_t* c = Application::x11Connection();
    if (!c)
        return Outcome::NotX11;
    // Virtual key 0 means the shortcut has no key part.
    if (KeyCodes::virtualKey(shortCut) == 0)
        return Outcome::NoKey;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    const xcb_keycode_t code = keycodeOf(c, symbols, KeyCodes::virtualKey(shortCut));
    const ModifierMasks masks = modifierMasks(c, symbols);
    // The symbol table is needed by both lookups and is freed once both are done.
    xcb_key_symbols_free(symbols);
    // Keycode 0 is AnyKey: grabbing it would take the whole keyboard.
    if (code == 0)
        return Outcome::NoKey;
    uint16_t base = 0;
    if (shortCut & KeyCodes::scShift)
        base |= XCB_MOD_MASK_SHIFT;
    if (shortCut & KeyCodes::scCtrl)
        base |= XCB_MOD_MASK_CONTROL;
    if (shortCut & KeyCodes::scAlt)
        base |= masks.alt;
    // Only Shift, Control and Alt are compared when a press arrives.
    const uint16_t watched = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | masks.alt;
    // Grabs on the first screen's root window.
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto grab = std::make_unique<Grab>(*this, c, root, code, base, watched);
    // On refusal the unique_ptr destroys the Grab, which releases any variants that were granted.
    if (!grab->grab(grabMasks(base, masks.numLock)))
        return Outcome::Taken;
    m_grab = std::move(grab);
    return Outcome::Registered;
}

std::vector<uint16_t> GlobalHotKey::grabMasks(uint16_t base, uint16_t numLockMask) {
    // X matches a grab against the exact modifier state, so each lock combination needs its own
    // grab. Example: base Control with Num Lock on Mod2 gives Control, Control|Lock, Control|Mod2
    // and Control|Mod2|Lock.
    std::vector<uint16_t> masks{base, static_cast<uint16_t>(base | XCB_MOD_MASK_LOCK)};
    if (numLockMask != 0) {
        masks.push_back(static_cast<uint16_t>(base | numLockMask));
        masks.push_back(static_cast<uint16_t>(base | numLockMask | XCB_MOD_MASK_LOCK));
    }
    return masks;
}

std::optional<uint32_t> GlobalHotKey::namedKeySym(int virtualKey) {
    if (virtualKey >= 0x70 && virtualKey <= 0x87) // F1..F24
        return 0xFFBEu + static_cast<uint32_t>(virtualKey - 0x70);
    if (virtualKey >= 0x60 && virtualKey <= 0x69) // pad 0..9
        return 0xFFB0u + static_cast<uint32_t>(virtualKey - 0x60);
    struct Entry {
        int virtualKey;
        uint32_t keySym;
    };
    static constexpr Entry Named[] = {
        {0x08, 0xFF08}, {0x09, 0xFF09}, {0x0D, 0xFF0D}, {0x13, 0xFF13}, {0x1B, 0xFF1B},
        {0x20, 0x0020}, {0x21, 0xFF55}, {0x22, 0xFF56}, {0x23, 0xFF57}, {0x24, 0xFF50},
        {0x25, 0xFF51}, {0x26, 0xFF52}, {0x27, 0xFF53}, {0x28, 0xFF54}, {0x2C, 0xFF61},
        {0x2D, 0xFF63}, {0x2E, 0xFFFF}, {0x6A, 0xFFAA}, {0x6B, 0xFFAB}, {0x6D, 0xFFAD},
        {0x6E, 0xFFAE}, {0x6F, 0xFFAF},
    };
    // A linear search of the small table. An unlisted key gives nullopt, which keycodeOf turns
    // into keycode 0 and registerKey into NoKey.
    const auto* found =
        std::find_if(std::begin(Named), std::end(Named),
                     [virtualKey](const Entry& e) { return e.virtualKey == virtualKey; });
    if (found == std::end(Named))
        return std::nullopt;
    return found->keySym;
}
