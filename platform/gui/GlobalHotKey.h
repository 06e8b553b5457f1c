#pragma once

#include "KeyCodes.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A system-wide hot key: a passive grab of the key on the X root window over Qt's own
// connection, in every Caps Lock and Num Lock state.
class GlobalHotKey : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Registered,
        Taken,  // another client grabs the key already
        NoKey,  // none, or no key of this keyboard gives it
        NotX11, // no global hot key on this platform
    };

    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    // Replaces the key held before.
    Outcome registerKey(KeyCodes::ShortCut shortCut);
    void unregisterKey();
    bool isRegistered() const;

    // The keysym of a virtual-key code that gives no character: function, editing and pad keys.
    static std::optional<uint32_t> namedKeySym(int virtualKey);
    // The modifier states grabbed for one key: the base, with Caps Lock, with Num Lock
    // and with both (a Num Lock of mask 0 adds nothing).
    static std::vector<uint16_t> grabMasks(uint16_t base, uint16_t numLockMask);

Q_SIGNALS:
    void activated();

private:
    class Grab;
    std::unique_ptr<Grab> m_grab;
};
