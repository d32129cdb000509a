#pragma once

#include "port_moves.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace xray_stand_in {

/// The client's document cannot be served: its message names the part that is wrong.
class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What the stand-in runs: a v2ray configuration equivalent to the document on this machine, and the
/// remote server that the document would have proxied through (empty when it names none).
struct CoreConfig {
    nlohmann::json v2ray;
    std::string remoteServer;
};

/// Reads the document's JSON text; throws DocumentError when it is not a JSON object.
nlohmann::json parseDocument(std::string_view text);

/// Builds the v2ray configuration: a socks inbound for each "mixed"/"socks" inbound, a forwarding inbound
/// for each "direct" inbound with an override address, the StatsService at the "v2ray_api" listen address
/// with traffic counters for the inbounds it lists, and one direct outbound. Throws DocumentError.
CoreConfig translateDocument(const nlohmann::json& document, const PortMoves& moves);

/// The core's first log line: traffic leaves this machine directly, not through the remote server.
std::string directNotice(const CoreConfig& config);

} // namespace xray_stand_in
