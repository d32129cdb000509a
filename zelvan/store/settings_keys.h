#pragma once

// The one table of the client's stored keys in box "data": each key's name, kind and what it reads as
// when it was never written. Everything else (the typed keys, Pref's static face, lookups by name) is
// generated from it, so a key is written down once.

#include <span>
#include <string_view>

namespace zelvan {

// TEXT(name, Name) and FLAG(name, Name, absent): the stored name, the same with its first letter in upper
// case (for Pref's setter names), and for flags the value an absent key reads as.
#define ZELVAN_SETTING_KEYS(TEXT, FLAG)                                                                           \
    FLAG(isLogin, IsLogin, false)                                                                                 \
    TEXT(username, Username)                                                                                      \
    TEXT(password, Password)                                                                                      \
    TEXT(status, Status)                                                                                          \
    TEXT(subscription, Subscription)                                                                              \
    TEXT(pro, Pro)                                                                                                \
    TEXT(full, Full)                                                                                              \
    TEXT(date, Date)                                                                                              \
    TEXT(oprator, Oprator)                                                                                        \
    TEXT(days, Days)                                                                                              \
    FLAG(isActive, IsActive, false)                                                                               \
    FLAG(isDay, IsDay, false)                                                                                     \
    FLAG(isGB, IsGB, false)                                                                                       \
    TEXT(version, Version)                                                                                        \
    TEXT(versionWin, VersionWin)                                                                                  \
    TEXT(link, Link)                                                                                              \
    TEXT(linkWin, LinkWin)                                                                                        \
    TEXT(sure, Sure)                                                                                              \
    TEXT(title_buy, Title_buy)                                                                                    \
    TEXT(name_buy, Name_buy)                                                                                      \
    TEXT(buy, Buy)                                                                                                \
    TEXT(title_support, Title_support)                                                                            \
    TEXT(name_support, Name_support)                                                                              \
    TEXT(support, Support)                                                                                        \
    TEXT(not_name, Not_name)                                                                                      \
    TEXT(not_text, Not_text)                                                                                      \
    TEXT(not_link, Not_link)                                                                                      \
    TEXT(not_status, Not_status)                                                                                  \
    TEXT(not_users, Not_users)                                                                                    \
    TEXT(app_name, App_name)                                                                                      \
    TEXT(app_text, App_text)                                                                                      \
    TEXT(app_logo, App_logo)                                                                                      \
    FLAG(isConnectWin, IsConnectWin, false)                                                                       \
    FLAG(isConnect, IsConnect, false)                                                                             \
    FLAG(fisrtTime, FisrtTime, true)

/// A stored text key; reads as "" when absent.
struct TextKey {
    const char* name;
};

/// A stored flag key and what it reads as when absent.
struct FlagKey {
    const char* name;
    bool absent;
};

namespace keys {
#define ZELVAN_TEXT_KEY(name, Name) inline constexpr TextKey name{#name};
#define ZELVAN_FLAG_KEY(name, Name, absent) inline constexpr FlagKey name{#name, absent};
ZELVAN_SETTING_KEYS(ZELVAN_TEXT_KEY, ZELVAN_FLAG_KEY)
#undef ZELVAN_TEXT_KEY
#undef ZELVAN_FLAG_KEY
} // namespace keys

enum class SettingKind { text, flag };

struct SettingEntry {
    const char* name;
    SettingKind kind;
    bool absent = false; // flags: what the key reads as when it was never written

    TextKey textKey() const { return TextKey{name}; }
    FlagKey flagKey() const { return FlagKey{name, absent}; }
};

/// Every key of the table, in its order.
std::span<const SettingEntry> settingTable();
/// The table's entry for a stored name, or nullptr.
const SettingEntry* findSetting(std::string_view name);

/// The name under which changes of the chosen server (box "vpnClassBox") are reported.
inline constexpr std::string_view kChosenServerKey = "vpnClassBox";

} // namespace zelvan
