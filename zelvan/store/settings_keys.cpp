/*
 * Builds one constant table from the key list, in the list's order, and looks stored names up in
 * it by a linear scan.
 */
#include "store/settings_keys.h"

#include <algorithm>
#include <array>

namespace zelvan {

namespace {

#define ZELVAN_TEXT_ENTRY(name, Name) SettingEntry{#name, SettingKind::text},
#define ZELVAN_FLAG_ENTRY(name, Name, absent) SettingEntry{#name, SettingKind::flag, absent},
// Each expansion ends with a comma, so the whole list becomes the array's initializer; text
// entries keep absent as false.
constexpr std::array kTable{ZELVAN_SETTING_KEYS(ZELVAN_TEXT_ENTRY, ZELVAN_FLAG_ENTRY)};
#undef ZELVAN_TEXT_ENTRY
#undef ZELVAN_FLAG_ENTRY

} // namespace

std::span<const SettingEntry> settingTable() {
    return kTable;
}

const SettingEntry* findSetting(std::string_view name) {
    const auto found = std::find_if(kTable.begin(), kTable.end(),
                                    [name](const SettingEntry& entry) { return entry.name == name; });
    return found == kTable.end() ? nullptr : &*found;
}

} // namespace zelvan
