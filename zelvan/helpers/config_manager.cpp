/*
 * Out-of-line search helpers over the listener list, and the process-wide notifier created when
 * first used.
 */
#include "helpers/config_manager.h"

#include <algorithm>

namespace zelvan {

void ConfigChangeNotifier::removeKey(const std::string& key) {
    // Only the first matching entry goes, so a listener added twice needs two removals.
    const auto found =
        std::find_if(m_listeners.begin(), m_listeners.end(), [&](const ListenerEntry& e) { return e.key == key; });
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

bool ConfigChangeNotifier::containsKey(const std::string& key) const {
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [&](const ListenerEntry& e) { return e.key == key; });
}

ConfigManager& ConfigManager::instance() {
    // A function-local static, built on the first call with the thread-safe initialisation that
    // C++ guarantees.
    static ConfigManager manager;
    return manager;
}

ConfigManager& sharedConfigManager() {
    return ConfigManager::instance();
}

} // namespace zelvan
