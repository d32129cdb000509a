// The whole document for one link of each kind, compared byte for byte with files written by hand.
// golden/document.json holds the fixed document; each kind's file holds its server outbound, which is
// spliced in at the "@SERVER_OUTBOUND@" line.

#include "sing/sing_outbound.h"
#include "sing/v2ray_sing_parser.h"

#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>

namespace {

std::string readGolden(const std::string& name) {
    std::ifstream file(std::string(ZELVAN_SING_GOLDEN_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The outbound file is a document of its own; inside the outbounds list it sits four blanks deeper.
std::string expectedDocument(const std::string& outboundFile) {
    std::string outbound = readGolden(outboundFile);
    std::string indented;
    std::istringstream lines(outbound);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        if (!first)
            indented += "\n    ";
        indented += line;
        first = false;
    }
    std::string document = readGolden("document.json");
    const std::string marker = "@SERVER_OUTBOUND@";
    const auto at = document.find(marker);
    EXPECT_NE(at, std::string::npos);
    return document.replace(at, marker.size(), indented);
}

struct GoldenCase {
    const char* name;
    const char* link;
    bool addTlsFragment; // as the client does before building the document
};

const GoldenCase kCases[] = {
    {"vless_ws_tls_early_data",
     "vless://3f1c2a9e-8b7d-4e6f-a5c4-1b2d3e4f5a6b@ws.example.com:443?type=ws&security=tls"
     "&path=%2Fws%3Fed%3D2048&host=cdn.example.com&sni=ws.example.com&alpn=h2,http/1.1&fp=chrome"
     "&packetEncoding=xudp&encryption=none#WS%20TLS",
     false},
    {"vless_grpc_reality",
     "vless://3f1c2a9e-8b7d-4e6f-a5c4-1b2d3e4f5a6b@reality.example.com:8443?type=grpc&serviceName=tunnel"
     "&security=reality&sni=www.example.org&fp=firefox&pbk=Zq3t8Lr5XvBn2KdWy7HcFjPm4SgTuA9eRo6Ni1QbVwE"
     "&sid=6ba85179e30d4fc2&spx=%2F&flow=xtls-rprx-vision#Reality",
     false},
    // {"v":"2","ps":"vmess http","add":"vm.example.com","port":"8443",
    //  "id":"b831381d-6324-4d53-ad4f-8cda48b30811","aid":"0","scy":"","net":"tcp","type":"http","host":"",
    //  "path":"/news","tls":"tls","sni":"vm.example.com","alpn":"h2","fp":""}, Base64 without its "=".
    {"vmess_http_tls_with_fragment",
     "vmess://eyJ2IjoiMiIsInBzIjoidm1lc3MgaHR0cCIsImFkZCI6InZtLmV4YW1wbGUuY29tIiwicG9ydCI6Ijg0NDMiLCJpZCI6ImI4Mz"
     "EzODFkLTYzMjQtNGQ1My1hZDRmLThjZGE0OGIzMDgxMSIsImFpZCI6IjAiLCJzY3kiOiIiLCJuZXQiOiJ0Y3AiLCJ0eXBlIjoiaHR0cCIs"
     "Imhvc3QiOiIiLCJwYXRoIjoiL25ld3MiLCJ0bHMiOiJ0bHMiLCJzbmkiOiJ2bS5leGFtcGxlLmNvbSIsImFscG4iOiJoMiIsImZwIjoiIn0",
     true},
    {"trojan_tls_defaults", "trojan://s3cret%40pass@tj.example.com:443?sni=tj.example.com&allowInsecure=1#Trojan",
     false},
    {"ss_obfs_plugin_mux",
     "ss://chacha20-ietf-poly1305:p4ssw0rd@ss.example.com:8388?plugin=obfs-local&obfs=http"
     "&obfs-host=cdn.example.com&mux=4#SS",
     false},
    // password "pass12", obfsparam "cdn.example.com", protoparam "71:key", all in Base64
    {"ssr_obfs_params",
     "ssr://ssr.example.com:9000:auth_aes128_md5:aes-256-cfb:http_simple:cGFzczEy/"
     "?obfsparam=Y2RuLmV4YW1wbGUuY29t&protoparam=NzE6a2V5&remarks=c3Ny",
     false},
    {"wireguard_profile",
     R"(wireguard://{"PrivateKey":"aGVsbG8td2lyZWd1YXJkLXRlc3Qta2V5LTMyYnl0ZXM=","AddrV4":"172.16.0.9",)"
     R"("AddrV6":"fd01::9","DNS":"1.1.1.1","MTU":1420,"PublicKey":"cGVlci1wdWJsaWMta2V5LWZvci1nb2xkZW4tdGVzdCE=",)"
     R"("AllowedIPs":["0.0.0.0/0"],"Endpoint":"wg.example.com:2408","ClientID":"abc","DeviceName":"wg1",)"
     R"("Reserved":[1,2,3],"Address":"wg.example.com","Port":2408})",
     false},
};

// Cases print as their names in test listings.
void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

class GoldenDocument : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenDocument, JsonTextMatchesTheHandWrittenDocument) {
    const GoldenCase& c = GetParam();
    auto outbound = SingOutbound::fromUri(c.link);
    if (c.addTlsFragment)
        outbound->outbound()["tls_fragment"] = {{"enabled", true}, {"size", "10-100"}, {"sleep", "50-200"}};

    EXPECT_EQ(V2raySingParser::quick(*outbound).json(), expectedDocument(std::string(c.name) + ".json"));
}

std::string caseName(const testing::TestParamInfo<GoldenCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EachLinkKind, GoldenDocument, testing::ValuesIn(kCases), caseName);

} // namespace
