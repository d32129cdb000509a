#pragma once

#include "store/settings.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace zelvan {

/// The static face of the process's settings store: the store that `initializeStore` opens, reached by
/// each key's name. Screens use the typed Settings that the application context hands them; this face is
/// for start-up and for code outside the screens.
///
/// Before the store is open, reads give each key's default and writes fail (the failure is logged).
/// Getters carry the key's name, setters "set" and the key's name with its first letter in upper case.
class Pref {
public:
    /// Opens the store in the user's Documents folder; fails when that folder cannot be determined, when
    /// a box cannot be opened (locked by another running client, unreadable) or when the stored server
    /// cannot be read.
    static QCoro::Task<void> initializeStore();
    /// The same in the given folders.
    static QCoro::Task<void> initializeStore(StoreLocations locations);
    /// Closes the store after its pending writes have reached the files. The client never calls it; it
    /// lets one process open stores one after the other (tests, tools).
    static QCoro::Task<void> closeStore();

    /// The open store, or nullptr before `initializeStore` has completed.
    static Settings* settings();

#define ZELVAN_PREF_TEXT(name, Name)                                                                              \
    static QString name();                                                                                        \
    static void set##Name(const QString& value);
#define ZELVAN_PREF_FLAG(name, Name, absent)                                                                      \
    static bool name();                                                                                           \
    static void set##Name(bool value);
    ZELVAN_SETTING_KEYS(ZELVAN_PREF_TEXT, ZELVAN_PREF_FLAG)
#undef ZELVAN_PREF_TEXT
#undef ZELVAN_PREF_FLAG

    /// Stores false under "fisrtTime"; completes when the value has reached the file.
    static QCoro::Task<void> setFisrtTime();

    /// The chosen server: the first record of box "vpnClassBox" in key order, or none.
    static std::optional<VPNClass> vpnClass();
    /// Empties box "vpnClassBox", waits for that, then adds `record` under the key 0.
    static QCoro::Task<void> setVpnClass(VPNClass record);
};

} // namespace zelvan
