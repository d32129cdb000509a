/*
 * Parses numeric IPv4 or bracketed IPv6 endpoints into a sockaddr ready for connect(). The port is
 * split off at the last colon, so "[::1]:80" keeps the colons inside its brackets as part of the
 * host.
 */
#include "numeric_endpoint.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace tallyvex {
namespace {

// Accepts only plain decimal digits from 1 to 65535: "080" gives 80, while "", "+80", "0", "65536"
// and "80x" give nothing.
std::optional<std::uint16_t> portNumber(std::string_view text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Copies a sockaddr_in or sockaddr_in6 into the zeroed storage and records its size as the length
// connect() needs.
template <typename Raw> SocketAddress stored(const Raw& raw) {
    SocketAddress address;
    std::memcpy(&address.storage, &raw, sizeof raw);
    address.length = sizeof raw;
    return address;
}

} // namespace

std::optional<SocketAddress> numericEndpoint(std::string_view endpoint) {
    const auto colon = endpoint.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto port = portNumber(endpoint.substr(colon + 1));
    if (!port)
        return std::nullopt;
    std::string_view host = endpoint.substr(0, colon);
    // A host without brackets is tried only as IPv4, so "::1:80" splits into host "::1" and port
    // 80 and then gives nothing.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        const std::string literal(host.substr(1, host.size() - 2));
        sockaddr_in6 v6{};
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(*port);
        if (inet_pton(AF_INET6, literal.c_str(), &v6.sin6_addr) != 1)
            return std::nullopt;
        return stored(v6);
    }
    // inet_pton takes only the dotted quad, so "127.1" or "0x7f.0.0.1" still go to the resolver.
    const std::string literal(host);
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(*port);
    if (inet_pton(AF_INET, literal.c_str(), &v4.sin_addr) != 1)
        return std::nullopt;
    return stored(v4);
}

} // namespace tallyvex
