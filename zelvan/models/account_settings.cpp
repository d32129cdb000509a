/*
 * Implements AccountSettings over the static Pref accessors. Each key name is looked up in one of
 * two name tables, one for text values and one for flags, and the matching Pref getter or setter
 * is called. The tables are built once on first use and afterwards only read. Text names and flag
 * names live in separate tables, so asking text() for a flag name, or flag() for a text name,
 * fails like an unknown name. PrefAccountSettings holds no state of its own, and every call goes
 * straight to Pref.
 */
#include "models/account_settings.h"

#include "store/pref.h"

#include <QHash>
#include <stdexcept>

namespace zelvan {

namespace {

// The getter and setter of one key, held as plain function pointers to Pref's static members.
struct TextKey {
    QString (*get)();
    void (*set)(const QString&);
};
struct FlagKey {
    bool (*get)();
    void (*set)(bool);
};

// A function-local static, so it is built on the first call and shared by every later call; names
// must match what the screens pass exactly, including case.
const QHash<QString, TextKey>& textKeys() {
    static const QHash<QString, TextKey> keys{
        {QStringLiteral("username"), {&Pref::username, &Pref::setUsername}},
        {QStringLiteral("password"), {&Pref::password, &Pref::setPassword}},
        {QStringLiteral("status"), {&Pref::status, &Pref::setStatus}},
        {QStringLiteral("subscription"), {&Pref::subscription, &Pref::setSubscription}},
        {QStringLiteral("pro"), {&Pref::pro, &Pref::setPro}},
        {QStringLiteral("full"), {&Pref::full, &Pref::setFull}},
        {QStringLiteral("date"), {&Pref::date, &Pref::setDate}},
        {QStringLiteral("oprator"), {&Pref::oprator, &Pref::setOprator}},
        {QStringLiteral("days"), {&Pref::days, &Pref::setDays}},
        {QStringLiteral("version"), {&Pref::version, &Pref::setVersion}},
        {QStringLiteral("versionWin"), {&Pref::versionWin, &Pref::setVersionWin}},
        {QStringLiteral("link"), {&Pref::link, &Pref::setLink}},
        {QStringLiteral("linkWin"), {&Pref::linkWin, &Pref::setLinkWin}},
        {QStringLiteral("sure"), {&Pref::sure, &Pref::setSure}},
        {QStringLiteral("title_buy"), {&Pref::title_buy, &Pref::setTitle_buy}},
        {QStringLiteral("name_buy"), {&Pref::name_buy, &Pref::setName_buy}},
        {QStringLiteral("buy"), {&Pref::buy, &Pref::setBuy}},
        {QStringLiteral("title_support"), {&Pref::title_support, &Pref::setTitle_support}},
        {QStringLiteral("name_support"), {&Pref::name_support, &Pref::setName_support}},
        {QStringLiteral("support"), {&Pref::support, &Pref::setSupport}},
        {QStringLiteral("not_name"), {&Pref::not_name, &Pref::setNot_name}},
        {QStringLiteral("not_text"), {&Pref::not_text, &Pref::setNot_text}},
        {QStringLiteral("not_link"), {&Pref::not_link, &Pref::setNot_link}},
        {QStringLiteral("not_status"), {&Pref::not_status, &Pref::setNot_status}},
        {QStringLiteral("not_users"), {&Pref::not_users, &Pref::setNot_users}},
        {QStringLiteral("app_name"), {&Pref::app_name, &Pref::setApp_name}},
        {QStringLiteral("app_text"), {&Pref::app_text, &Pref::setApp_text}},
        {QStringLiteral("app_logo"), {&Pref::app_logo, &Pref::setApp_logo}},
    };
    return keys;
}

const QHash<QString, FlagKey>& flagKeys() {
    static const QHash<QString, FlagKey> keys{
        {QStringLiteral("isLogin"), {&Pref::isLogin, &Pref::setIsLogin}},
        {QStringLiteral("isActive"), {&Pref::isActive, &Pref::setIsActive}},
        {QStringLiteral("isDay"), {&Pref::isDay, &Pref::setIsDay}},
        {QStringLiteral("isGB"), {&Pref::isGB, &Pref::setIsGB}},
        {QStringLiteral("isConnectWin"), {&Pref::isConnectWin, &Pref::setIsConnectWin}},
        {QStringLiteral("isConnect"), {&Pref::isConnect, &Pref::setIsConnect}},
    };
    return keys;
}

// Used by both tables: returns the getter and setter pair for the key, or throws
// std::invalid_argument naming the key, so a misspelt name fails at the call instead of silently
// reading a default.
template <typename Map> const typename Map::mapped_type& lookup(const Map& keys, const QString& key) {
    const auto found = keys.constFind(key);
    if (found == keys.cend())
        throw std::invalid_argument("unknown settings key: " + key.toStdString());
    return *found;
}

} // namespace

// One instance for the whole process, created on first use.
PrefAccountSettings& PrefAccountSettings::shared() {
    static PrefAccountSettings settings;
    return settings;
}

QString PrefAccountSettings::text(const QString& key) const {
    return lookup(textKeys(), key).get();
}

void PrefAccountSettings::setText(const QString& key, const QString& value) {
    lookup(textKeys(), key).set(value);
}

bool PrefAccountSettings::flag(const QString& key) const {
    return lookup(flagKeys(), key).get();
}

void PrefAccountSettings::setFlag(const QString& key, bool value) {
    lookup(flagKeys(), key).set(value);
}

// The first-run marker is outside both tables and has its own pair of calls, whose setter hands
// Pref's task back for the caller to await.
bool PrefAccountSettings::fisrtTime() const {
    return Pref::fisrtTime();
}

QCoro::Task<void> PrefAccountSettings::setFisrtTime() {
    return Pref::setFisrtTime();
}

} // namespace zelvan
