#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace xray_knife {

struct Server {
    std::string host;
    std::uint16_t port = 0;
};

/// The link cannot be tested: a share link the engine cannot read, or an outbound without a usable
/// server. The message never holds the link itself, which carries the user's credentials.
class LinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The server that the engine's outbound for `link` would connect to ("server" and "server_port").
Server linkServer(const std::string& link);

} // namespace xray_knife
