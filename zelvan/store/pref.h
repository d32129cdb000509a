#pragma once

#include "store/vpn_class.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

namespace zelvan {

/// Where the settings store keeps its files. In production both come from the user's standard folders;
/// tests pass temporary folders.
struct StoreLocations {
    /// The box files of "data", "appBox" and "vpnClassBox" lie directly in this folder.
    QString documentsFolder;
    /// The per-user key that protects the password (Linux); kept apart from the box files.
    QString keyFolder;
};

/// Everything the client remembers from one run to the next, in two boxes: "data" for the named keys
/// below and "vpnClassBox" for the chosen server.
///
/// Reads come from memory and never fail: a key that was never written reads as its default ("" for
/// texts, false for flags, true for "fisrtTime"). A setter changes the value in memory at once and
/// returns; the file follows later, in call order, and a write that fails puts the previous value back.
/// Getters carry the key's name, setters "set" and the key's name with its first letter in upper case.
///
/// Everything here runs on the thread of the Qt event loop.
class Pref : public QObject {
    Q_OBJECT

public:
    /// The object that reports changes of box "vpnClassBox"; it exists before and after the store opens.
    static Pref* instance();

    /// Opens the store in the user's Documents folder; fails when that folder cannot be determined, when
    /// a box cannot be opened (locked by another running client, unreadable) or when the stored server
    /// cannot be read.
    static QCoro::Task<void> initializeStore();
    /// The same in the given folders.
    static QCoro::Task<void> initializeStore(StoreLocations locations);
    /// Closes the store after its pending writes have reached the files. The client never calls it; it
    /// lets one process open stores one after the other (tests, tools).
    static QCoro::Task<void> closeStore();

    static bool isLogin();
    static void setIsLogin(bool value);
    static QString username();
    static void setUsername(const QString& value);
    /// Kept in the file only in protected form.
    static QString password();
    static void setPassword(const QString& value);
    static QString status();
    static void setStatus(const QString& value);
    static QString subscription();
    static void setSubscription(const QString& value);
    static QString pro();
    static void setPro(const QString& value);
    static QString full();
    static void setFull(const QString& value);
    static QString date();
    static void setDate(const QString& value);
    static QString oprator();
    static void setOprator(const QString& value);
    static QString days();
    static void setDays(const QString& value);
    static bool isActive();
    static void setIsActive(bool value);
    static bool isDay();
    static void setIsDay(bool value);
    static bool isGB();
    static void setIsGB(bool value);
    static QString version();
    static void setVersion(const QString& value);
    static QString versionWin();
    static void setVersionWin(const QString& value);
    static QString link();
    static void setLink(const QString& value);
    static QString linkWin();
    static void setLinkWin(const QString& value);
    static QString sure();
    static void setSure(const QString& value);
    static QString title_buy();
    static void setTitle_buy(const QString& value);
    static QString name_buy();
    static void setName_buy(const QString& value);
    static QString buy();
    static void setBuy(const QString& value);
    static QString title_support();
    static void setTitle_support(const QString& value);
    static QString name_support();
    static void setName_support(const QString& value);
    static QString support();
    static void setSupport(const QString& value);
    static QString not_name();
    static void setNot_name(const QString& value);
    static QString not_text();
    static void setNot_text(const QString& value);
    static QString not_link();
    static void setNot_link(const QString& value);
    static QString not_status();
    static void setNot_status(const QString& value);
    static QString not_users();
    static void setNot_users(const QString& value);
    static QString app_name();
    static void setApp_name(const QString& value);
    static QString app_text();
    static void setApp_text(const QString& value);
    static QString app_logo();
    static void setApp_logo(const QString& value);
    static bool isConnectWin();
    static void setIsConnectWin(bool value);
    static bool isConnect();
    static void setIsConnect(bool value);

    static bool fisrtTime();
    /// Stores false under "fisrtTime"; completes when the value has reached the file.
    static QCoro::Task<void> setFisrtTime();

    /// The chosen server: the first record of box "vpnClassBox" in key order, or none.
    static std::optional<VPNClass> vpnClass();
    /// Empties box "vpnClassBox", waits for that, then adds `record` under the key 0; completes when the
    /// record has reached the file.
    static QCoro::Task<void> setVpnClass(VPNClass record);

signals:
    /// Box "vpnClassBox" changed in memory (a record added, the box cleared, a failed write undone).
    void vpnClassBoxChanged();

private:
    Pref() = default;
};

} // namespace zelvan
