#pragma once

#include "store/vpn_class.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace zelvan {

/// The rows of a "getWServers" answer's "confs" list that the account may see, in the answer's order: an
/// item stays when its "status" is the text "true" and its "permium" is the text of the account's plan
/// tag, or the plan tag is "Full". Raises BackendAnswerError when "confs" is not a list, or an item is
/// not an object or lacks one of its texts; values of another kind than text never match.
std::vector<VPNClass> visibleServers(const nlohmann::json& answer, const QString& planTag);

/// The account states that the list request answers with a word instead of a list.
enum class BlockedAnswer { timeEnded, volumeEnded, suspended };

/// The blocked state that `result` names ("EndDay", "EndGB", "suspended"), if any.
std::optional<BlockedAnswer> blockedAnswerOf(std::string_view result);

/// The two explanatory rows shown in place of servers for a blocked account; their image is the backend's
/// "/user_ban.png".
std::vector<VPNClass> blockedRows(BlockedAnswer answer, const QString& backendBaseUrl);

} // namespace zelvan
