#pragma once

#include "store/box_value.h"
#include "store/settings_keys.h"
#include "store/vpn_class.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace zelvan {

namespace platform {
class DataProtection;
}
namespace store {
class Box;
class SerialWorker;
} // namespace store

/// Where the settings store keeps its files. In production both come from the user's standard folders;
/// tests pass temporary folders.
struct StoreLocations {
    /// The box files of "data", "appBox" and "vpnClassBox" lie directly in this folder.
    QString documentsFolder;
    /// The per-user key that protects the password (Linux); kept apart from the box files.
    QString keyFolder;
};

/// Who is signed in, and since when. Work that acts on the signed-in account takes the key before it waits
/// and acts only when it still matches afterwards: a sign-out and a new sign-in (even of the same user)
/// in between make it differ, since signing out always empties the stored user name.
struct SessionKey {
    QString username;
    std::uint64_t accountChanges = 0;

    bool operator==(const SessionKey&) const = default;
};

/// Everything the client remembers from one run to the next, read and written through typed keys
/// (settings_keys.h): the named keys in box "data" and the chosen server in box "vpnClassBox".
///
/// Reads come from memory and never fail: a key that was never written reads as its default. A write
/// changes the value in memory at once, reports the key through `changed`, and reaches the file later, in
/// call order; a write that fails puts the previous value back. One instance per store; the application
/// context hands it to the screens. Everything here runs on the thread of the Qt event loop.
class Settings : public QObject {
    Q_OBJECT

public:
    /// Opens the three boxes in `locations`; fails when a box cannot be opened (locked by another running
    /// client, unreadable) or when the stored server cannot be read.
    static QCoro::Task<std::unique_ptr<Settings>> open(StoreLocations locations);
    ~Settings() override;

    QString text(TextKey key) const;
    /// Starts the write and returns; a failure is logged. "password" is stored only in protected form.
    void set(TextKey key, const QString& value);
    bool flag(FlagKey key) const;
    void set(FlagKey key, bool value);

    /// The signed-in account's key: the stored user name and how often the stored user name has changed.
    SessionKey sessionKey() const;
    /// The same write, for the one caller that waits until the value has reached the file.
    QCoro::Task<void> write(FlagKey key, bool value);

    /// The chosen server: the first record of box "vpnClassBox" in key order, or none.
    std::optional<VPNClass> vpnClass() const;
    /// Empties box "vpnClassBox", waits for that, then adds `record` under the key 0; completes when the
    /// record has reached the file. Of saves that overlap, the last one called is the one kept.
    QCoro::Task<void> setVpnClass(VPNClass record);

    /// Completes when every write made so far has reached the files (or failed).
    QCoro::Task<void> flush();

signals:
    /// A key's value changed in memory; `key` is its stored name, or kChosenServerKey for the server.
    void changed(const QString& key);

private:
    Settings();
    QCoro::Task<void> writeValue(const char* key, store::BoxValue value);

    std::shared_ptr<store::SerialWorker> m_worker;
    std::unique_ptr<store::Box> m_data;
    std::unique_ptr<store::Box> m_appBox; // opened and never used; held so that its lock lasts with the others
    std::unique_ptr<store::Box> m_vpnClassBox;
    std::unique_ptr<platform::DataProtection> m_protection;
    std::uint64_t m_lastServerSave = 0;
    std::uint64_t m_accountChanges = 0;
};

} // namespace zelvan
