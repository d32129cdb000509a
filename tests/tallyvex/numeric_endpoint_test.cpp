/*
 * Checks that numericEndpoint gives a socket address only for an IPv4 dotted quad or a bracketed
 * IPv6 literal with a port from 1 to 65535. Host names, shortened or hex IPv4 forms, bad ports and
 * malformed brackets must give nothing. Each accepted address is turned back into text and a port
 * for comparison with the table.
 */
#include "numeric_endpoint.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct EndpointCase {
    const char* endpoint;
    int family; // AF_UNSPEC: left to gRPC's resolver
    const char* address;
    unsigned port;
};

// Only endpoints written in numbers are connected by hand; everything else must reach gRPC unchanged.
const EndpointCase kCases[] = {
    {"127.0.0.1:8194", AF_INET, "127.0.0.1", 8194},
    {"10.1.2.3:65535", AF_INET, "10.1.2.3", 65535},
    {"[::1]:8194", AF_INET6, "::1", 8194},
    {"[fe80::1:2]:1", AF_INET6, "fe80::1:2", 1},
    {"localhost:8194", AF_UNSPEC, "", 0},
    {"127.1:8194", AF_UNSPEC, "", 0},
    {"0x7f.0.0.1:8194", AF_UNSPEC, "", 0},
    {"127.0.0.1:0", AF_UNSPEC, "", 0},
    {"127.0.0.1:65536", AF_UNSPEC, "", 0},
    {"127.0.0.1:", AF_UNSPEC, "", 0},
    {"127.0.0.1:80x", AF_UNSPEC, "", 0},
    {"127.0.0.1:-1", AF_UNSPEC, "", 0},
    {"127.0.0.1", AF_UNSPEC, "", 0},
    {"::1:8194", AF_UNSPEC, "", 0},
    {"[::1:8194", AF_UNSPEC, "", 0},
    {"[nothing]:8194", AF_UNSPEC, "", 0},
    {"", AF_UNSPEC, "", 0},
};

// Turns a SocketAddress back into its printed address and host-order port, treating any family
// other than AF_INET as IPv6; the port comes out through the reference.
std::string addressText(const tallyvex::SocketAddress& address, unsigned& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.storage.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address.storage);
        port = ntohs(v4.sin_port);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    } else {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address.storage);
        port = ntohs(v6.sin6_port);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    }
    return text;
}

} // namespace

TEST(NumericEndpoint, ConnectsOnlyEndpointsWrittenInNumbers) {
    for (const EndpointCase& c : kCases) {
        SCOPED_TRACE(c.endpoint);
        const auto address = tallyvex::numericEndpoint(c.endpoint);
        // AF_UNSPEC in the table marks the endpoints that must yield no address at all.
        if (c.family == AF_UNSPEC) {
            EXPECT_FALSE(address.has_value());
            continue;
        }
        ASSERT_TRUE(address.has_value());
        EXPECT_EQ(address->storage.ss_family, c.family);
        // The length must be the family's own sockaddr size, not the size of the whole storage.
        EXPECT_EQ(address->length, c.family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
        unsigned port = 0;
        EXPECT_EQ(addressText(*address, port), c.address);
        EXPECT_EQ(port, c.port);
    }
}
