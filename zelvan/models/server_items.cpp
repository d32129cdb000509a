/*
 * Turns a server-list answer into VPNClass rows and, when the account is blocked, supplies the
 * rows shown in place of servers. visibleServers filters and converts the "confs" items.
 * blockedAnswerOf maps the answer's result word to a blocked state, and blockedRows builds the two
 * rows for that state. Rows from both paths start with no delay measured.
 */
#include "models/server_items.h"

#include "repositories/backend_answer.h"

#include <array>
#include <string>

namespace zelvan {

namespace {

using nlohmann::json;

// Throws instead of defaulting, so a visible item that lacks any one of its seven texts aborts the
// whole list.
std::string itemText(const json& item, const char* key) {
    const auto found = item.find(key);
    if (found == item.end() || !found->is_string())
        throw BackendAnswerError(std::string("server item without the text \"") + key + "\"");
    return found->get<std::string>();
}

// Matches only a JSON string equal to expected; a boolean true or the number 1 never matches
// "true".
bool isText(const json& item, const char* key, const std::string& expected) {
    const auto found = item.find(key);
    return found != item.end() && found->is_string() && found->get_ref<const std::string&>() == expected;
}

// The fixed user id of the placeholder links; the address is one that nothing can reach.
constexpr const char* kPlaceholderLink =
    "vless://7e2b9f60-a7d1-4c3e-8b5f-e29a07c6d31f@8.8.8.8.8:81?encryption=none&"
    "security=none&type=tcp&headerType=http#";

} // namespace

std::vector<VPNClass> visibleServers(const json& answer, const QString& planTag) {
    const auto confs = answer.find("confs");
    if (confs == answer.end() || !confs->is_array())
        throw BackendAnswerError("list answer without a \"confs\" list");
    const std::string plan = planTag.toStdString();
    // An exact, case-sensitive comparison: only the tag "Full" lifts the plan filter.
    const bool seesEveryPlan = plan == "Full";
    std::vector<VPNClass> rows;
    for (const json& item : *confs) {
        if (!item.is_object())
            throw BackendAnswerError("server item that is not an object");
        // The filter runs before any text is read, so a hidden item may lack fields without
        // failing the list.
        if (!isText(item, "status", "true") || !(seesEveryPlan || isText(item, "permium", plan)))
            continue;
        rows.push_back(VPNClass{.id = itemText(item, "id"),
                                .name = itemText(item, "name"),
                                .src = itemText(item, "src"),
                                .locations = itemText(item, "locations"),
                                .title = itemText(item, "title"),
                                .link = itemText(item, "link"),
                                .ping = std::nullopt,
                                .oprator = itemText(item, "oprator")});
    }
    return rows;
}

// Exact, case-sensitive matches; any other word, including the success words, gives nothing.
std::optional<BlockedAnswer> blockedAnswerOf(std::string_view result) {
    if (result == "EndDay")
        return BlockedAnswer::timeEnded;
    if (result == "EndGB")
        return BlockedAnswer::volumeEnded;
    if (result == "suspended")
        return BlockedAnswer::suspended;
    return std::nullopt;
}

std::vector<VPNClass> blockedRows(BlockedAnswer answer, const QString& backendBaseUrl) {
    struct Names {
        const char* persian;
        const char* english;
        const char* linkName;
    };
    const Names names = answer == BlockedAnswer::timeEnded
                            ? Names{"زمان اشتراک شما به پایان رسیده است", "End Day", "End volume"}
                        : answer == BlockedAnswer::volumeEnded
                            ? Names{"حجم شما به پایان رسیده است", "End volume", "End volume"}
                            : Names{"اکانت شما مسدود میباشد", "Your account is blocked", "Banned"};
    const std::string image = (backendBaseUrl + QStringLiteral("/user_ban.png")).toStdString();
    // The state's link name is appended after the placeholder link's "#".
    const std::string link = std::string(kPlaceholderLink) + names.linkName;
    // Both rows share id "0", the image and the link, and differ only in name and locations; with
    // no ping they draw as unmeasured.
    auto row = [&](const char* name, const char* locations) {
        return VPNClass{.id = "0",
                        .name = name,
                        .src = image,
                        .locations = locations,
                        .title = "",
                        .link = link,
                        .ping = std::nullopt,
                        .oprator = ""};
    };
    return {row(names.persian, "جهت بررسی با پشتیبانی در تماس باشید"),
            row(names.english, "Contact support to check")};
}

} // namespace zelvan
