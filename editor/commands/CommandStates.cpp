/*
 * Stores enabled flags by command name, and tells onChange only of real changes.
 */
#include "CommandStates.h"

bool CommandStates::isEnabled(std::string_view name) const {
    const auto it = m_enabled.find(name);
    return it == m_enabled.end() || it->second;
}

void CommandStates::setEnabled(std::string_view name, bool enabled) {
    const auto it = m_enabled.find(name);
    // A first write to an unknown name always stores and notifies, even when it writes true.
    if (it != m_enabled.end() && it->second == enabled)
        return;
    const std::string key(name);
    m_enabled[key] = enabled;
    if (onChange)
        onChange(key, enabled);
}
