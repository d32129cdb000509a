#pragma once

#include <netinet/in.h>
#include <optional>
#include <string_view>
#include <sys/socket.h>

namespace tallyvex {

/// A socket address written out in numbers, ready for connect().
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

/// Reads "1.2.3.4:port" or "[v6 address]:port". A host name, a missing or out-of-range port or anything
/// else gives nothing: those endpoints are left to gRPC's own resolver.
std::optional<SocketAddress> numericEndpoint(std::string_view endpoint);

} // namespace tallyvex
