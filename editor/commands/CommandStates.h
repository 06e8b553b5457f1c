#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

// The enabled state of every command by its name, kept whether or not a menu item
// or button for it exists yet; the command table binds its actions to these names.
class CommandStates {
public:
    // Unknown names read as enabled, as a freshly built menu item is.
    bool isEnabled(std::string_view name) const;
    void setEnabled(std::string_view name, bool enabled);

    // Told of every change (not of a write that keeps the state).
    std::function<void(const std::string& name, bool enabled)> onChange;

private:
    std::map<std::string, bool, std::less<>> m_enabled;
};
