// The "transport" and "tls" objects, compared as compact JSON text so that key order counts too.

#include "sing/transport_and_tls.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// One table row: the name shown in test listings and used as the test's name, the stream fields
// given to the builder, and the exact compact JSON text it must produce.
struct StreamCase {
    const char* name;
    StreamField stream;
    const char* expected;
};

// Cases print as their names in test listings.
void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

// Names each instance after its row, as in
// "Cases/Transport.BuildsTheObjectInItsKeyOrder/TcpIsHttp"; googletest accepts only unique names
// of letters, digits and underscores, so every row's name must keep to that.
std::string caseName(const testing::TestParamInfo<StreamCase>& info) {
    return info.param.name;
}

class Transport : public testing::TestWithParam<StreamCase> {};

// dump() without an indent gives text with no spaces or newlines, so the expected strings must be
// written the same compact way.
TEST_P(Transport, BuildsTheObjectInItsKeyOrder) {
    EXPECT_EQ(prepareTransport(GetParam().stream).dump(), GetParam().expected);
}

// The rows pin these rules: the network is matched case-sensitively and an unknown one gives an
// empty object; "tcp" becomes http; http's "host" is an array (serverName when host is empty,
// empty with no "headers" when both are) while ws puts Host in headers as a string; an "ed" query
// is cut from the path and becomes max_early_data only when it is a positive number; ws names the
// early-data header even without early data, http only with it; a path that fails to parse as a
// URI gives ""; grpc writes null for an empty service name.
const StreamCase kTransportCases[] = {
    {"NoNetwork", {}, "{}"},
    {"NetworkComparedExactly", {.network = "TCP", .path = "/p", .host = "h"}, "{}"},
    {"UnknownNetwork", {.network = "quic"}, "{}"},
    {"TcpIsHttp",
     {.network = "tcp", .path = "/p", .host = "h"},
     R"({"type":"http","host":["h"],"path":"/p","headers":{"Host":["h"]}})"},
    {"HttpHostFallsBackToServerName",
     {.network = "http", .host = "", .serverName = "s"},
     R"({"type":"http","host":["s"],"path":"/","headers":{"Host":["s"]}})"},
    {"HttpWithoutAnyHost", {.network = "http", .host = ""}, R"({"type":"http","host":[],"path":"/"})"},
    {"HttpEarlyData",
     {.network = "http", .path = "/up?ed=1024", .host = "h"},
     R"({"type":"http","host":["h"],"path":"/up","headers":{"Host":["h"]},"max_early_data":1024,)"
     R"("early_data_header_name":"Sec-WebSocket-Protocol"})"},
    {"HttpZeroEarlyDataAddsNoHeaderName",
     {.network = "http", .path = "/up?ed=0"},
     R"({"type":"http","host":[],"path":"/up"})"},
    {"WsEarlyDataFromThePath",
     {.network = "ws", .path = "/ws?ed=2048", .host = "h"},
     R"({"type":"ws","path":"/ws","headers":{"Host":"h"},"max_early_data":2048,)"
     R"("early_data_header_name":"Sec-WebSocket-Protocol"})"},
    {"WsWithoutPathStillNamesTheHeader",
     {.network = "ws"},
     R"({"type":"ws","path":"/","early_data_header_name":"Sec-WebSocket-Protocol"})"},
    {"WsEarlyDataThatIsNoNumber",
     {.network = "ws", .path = "/ws?ed=many", .serverName = "s"},
     R"({"type":"ws","path":"/ws","headers":{"Host":"s"},"early_data_header_name":"Sec-WebSocket-Protocol"})"},
    {"WsNegativeEarlyData",
     {.network = "ws", .path = "/ws?ed=-5"},
     R"({"type":"ws","path":"/ws","early_data_header_name":"Sec-WebSocket-Protocol"})"},
    {"WsRelativePath",
     {.network = "ws", .path = "ws?ed=16"},
     R"({"type":"ws","path":"ws","max_early_data":16,"early_data_header_name":"Sec-WebSocket-Protocol"})"},
    {"WsPathThatIsNoUriKeepsEmptyPath",
     {.network = "ws", .path = "http://h:port/ws"},
     R"({"type":"ws","path":"","early_data_header_name":"Sec-WebSocket-Protocol"})"},
    {"WsQueryWithBadEscapeKeepsThePath",
     {.network = "ws", .path = "/ws?ed=%zz"},
     R"({"type":"ws","path":"/ws","early_data_header_name":"Sec-WebSocket-Protocol"})"},
    {"Grpc", {.network = "grpc", .grpcServiceName = "svc"}, R"({"type":"grpc","service_name":"svc"})"},
    {"GrpcWithoutServiceName", {.network = "grpc"}, R"({"type":"grpc","service_name":null})"},
};
// ValuesIn runs one instance per row, under the prefix "Cases".
INSTANTIATE_TEST_SUITE_P(Cases, Transport, testing::ValuesIn(kTransportCases), caseName);

class Tls : public testing::TestWithParam<StreamCase> {};

// Same comparison as for Transport, against prepareTls.
TEST_P(Tls, BuildsTheObjectInItsKeyOrder) {
    EXPECT_EQ(prepareTls(GetParam().stream).dump(), GetParam().expected);
}

// The rows pin these rules: TLS is enabled for "tls" and "reality" but not for "TLS", "none" or no
// security; server_name is serverName, else host, else null; insecure is true for "1" and "true"
// and false for "0"; alpn splits at every comma, keeps empty parts and is left out when empty;
// utls appears only with a fingerprint; a reality block needs a public key and is added under
// "tls" too; spiderX never shows in the output.
const StreamCase kTlsCases[] = {
    {"NoSecurity", {.serverName = "s"}, R"({"enabled":false})"},
    {"SecurityNone", {.streamSecurity = "none", .serverName = "s"}, R"({"enabled":false})"},
    {"SecurityComparedExactly", {.streamSecurity = "TLS"}, R"({"enabled":false})"},
    {"ServerNameFallsBackToHost",
     {.streamSecurity = "tls", .host = "h", .serverName = ""},
     R"({"enabled":true,"disable_sni":false,"server_name":"h","insecure":false})"},
    {"ServerNameBeforeHost",
     {.streamSecurity = "tls", .host = "h", .serverName = "s"},
     R"({"enabled":true,"disable_sni":false,"server_name":"s","insecure":false})"},
    {"NoNameAtAll",
     {.streamSecurity = "tls"},
     R"({"enabled":true,"disable_sni":false,"server_name":null,"insecure":false})"},
    {"AllowInsecureOne",
     {.streamSecurity = "tls", .serverName = "s", .tlsAllowInsecure = "1"},
     R"({"enabled":true,"disable_sni":false,"server_name":"s","insecure":true})"},
    {"AllowInsecureTrue",
     {.streamSecurity = "tls", .serverName = "s", .tlsAllowInsecure = "true"},
     R"({"enabled":true,"disable_sni":false,"server_name":"s","insecure":true})"},
    {"AllowInsecureZero",
     {.streamSecurity = "tls", .serverName = "s", .tlsAllowInsecure = "0"},
     R"({"enabled":true,"disable_sni":false,"server_name":"s","insecure":false})"},
    {"AlpnSplitAtCommas",
     {.streamSecurity = "tls", .serverName = "s", .tlsalpn = "h2,h3"},
     R"({"enabled":true,"disable_sni":false,"server_name":"s","insecure":false,"alpn":["h2","h3"]})"},
    {"AlpnKeepsEmptyParts",
     {.streamSecurity = "tls", .serverName = "s", .tlsalpn = "h2,"},
     R"({"enabled":true,"disable_sni":false,"server_name":"s","insecure":false,"alpn":["h2",""]})"},
    {"RealityWithEverything",
     {.streamSecurity = "reality",
      .serverName = "s",
      .tlsalpn = "h2",
      .fingerprint = "chrome",
      .realityShortId = "ab",
      .realitySpiderX = "/",
      .realityPublicKey = "pk"},
     R"({"enabled":true,"disable_sni":false,"server_name":"s","insecure":false,"alpn":["h2"],)"
     R"("utls":{"enabled":true,"fingerprint":"chrome"},"reality":{"enabled":true,"public_key":"pk","short_id":"ab"}})"},
    {"RealityKeysUnderTlsToo",
     {.streamSecurity = "tls", .serverName = "s", .realityShortId = "ab", .realityPublicKey = "pk"},
     R"({"enabled":true,"disable_sni":false,"server_name":"s","insecure":false,)"
     R"("reality":{"enabled":true,"public_key":"pk","short_id":"ab"}})"},
    {"ShortIdWithoutPublicKey",
     {.streamSecurity = "reality", .serverName = "s", .fingerprint = "", .realityShortId = "ab"},
     R"({"enabled":true,"disable_sni":false,"server_name":"s","insecure":false})"},
};
// One instance per row, named by caseName as for Transport.
INSTANTIATE_TEST_SUITE_P(Cases, Tls, testing::ValuesIn(kTlsCases), caseName);

} // namespace
