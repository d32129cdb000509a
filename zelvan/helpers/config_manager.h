#pragma once

#include <functional>
#include <list>
#include <string>
#include <typeinfo>

namespace zelvan {

/// A change notifier whose listeners are methods bound to objects. Two listeners are the same when they
/// are the same method of the same object, so a listener can be removed without keeping a handle.
class ConfigChangeNotifier {
public:
    template <typename T> void addListener(T* object, void (T::*method)()) {
        m_listeners.push_back({keyOf(object, method), [object, method] {
                                   (object->*method)();
                               }});
    }

    /// Unlinks the first entry equal to the given listener; nothing happens when there is none.
    template <typename T> void removeListener(T* object, void (T::*method)()) { removeKey(keyOf(object, method)); }

    template <typename T> bool hasListener(T* object, void (T::*method)()) const {
        return containsKey(keyOf(object, method));
    }

    std::size_t listenerCount() const { return m_listeners.size(); }

protected:
    ConfigChangeNotifier() = default;
    ~ConfigChangeNotifier() = default;

private:
    struct ListenerEntry {
        std::string key;
        std::function<void()> callback;
    };

    // The object's address, the class and the bytes of the member pointer: equal exactly when the same
    // method is bound to the same object.
    template <typename T> static std::string keyOf(T* object, void (T::*method)()) {
        std::string key(reinterpret_cast<const char*>(&object), sizeof object);
        key += typeid(T).name();
        key.push_back('\0');
        key.append(reinterpret_cast<const char*>(&method), sizeof method);
        return key;
    }

    void removeKey(const std::string& key);
    bool containsKey(const std::string& key) const;

    std::list<ListenerEntry> m_listeners;
};

/// The process-wide change notifier that the root listens to. Nothing in the client notifies it.
class ConfigManager final : public ConfigChangeNotifier {
public:
    /// The one instance, created at its first use.
    static ConfigManager& instance();

private:
    ConfigManager() = default;
};

/// The same object as ConfigManager::instance().
ConfigManager& sharedConfigManager();

} // namespace zelvan
