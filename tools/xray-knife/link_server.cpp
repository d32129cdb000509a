/*
 * Reads a share link through SingOutbound and takes the "server" and "server_port" entries from
 * the resulting outbound. Every failure is turned into a LinkError.
 */
#include "link_server.h"

#include "sing/sing_outbound.h"

namespace xray_knife {

Server linkServer(const std::string& link) {
    std::unique_ptr<SingOutbound> outbound;
    try {
        outbound = SingOutbound::fromUri(link);
    } catch (const std::exception& error) {
        throw LinkError(std::string("cannot read the link: ") + error.what());
    }
    const auto& map = outbound->outbound();
    const auto server = map.find("server");
    const auto port = map.find("server_port");
    if (server == map.end() || !server->is_string() || server->get_ref<const std::string&>().empty()) {
        throw LinkError("the link's outbound names no server");
    }
    // Only an integer from 1 to 65535 is accepted; 0, 70000 and a quoted "443" are all refused.
    if (port == map.end() || !port->is_number_integer() || port->get<std::int64_t>() < 1 ||
        port->get<std::int64_t>() > 65535) {
        throw LinkError("the link's outbound names no server port");
    }
    return {server->get<std::string>(), static_cast<std::uint16_t>(port->get<std::int64_t>())};
}

} // namespace xray_knife
