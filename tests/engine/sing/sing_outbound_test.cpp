// Outbound builders fed with records directly, and fromUri's choice of builder.

#include "errors/v2ray_parser_error.h"
#include "sing/sing_outbound.h"
#include "sing/sing_ss_outbound.h"
#include "sing/sing_ssr_outbound.h"
#include "sing/sing_trojan_outbound.h"
#include "sing/sing_vless_outbound.h"
#include "sing/sing_vmess_outbound.h"
#include "sing/sing_wireguard_outbound.h"

#include <build_settings.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

using nlohmann::ordered_json;

namespace {

// Security is left unset, so the builder's handling of empty security is what the cases check; aid
// 2 appears as alter_id.
ParserVmess vmessRecord() {
    ParserVmess r;
    r.address = "vm.example.com";
    r.port = 443;
    r.uuid = "id-1";
    r.aid = 2;
    r.stream = StreamField{};
    return r;
}

// Encryption and remark are set but never appear in the expected maps; flow and the stream's
// packet encoding do.
ParserVless vlessRecord() {
    ParserVless r;
    r.address = "vl.example.com";
    r.port = 443;
    r.uuid = "id-2";
    r.encryption = "none";
    r.flow = "xtls-rprx-vision";
    r.remark = "name";
    r.stream = StreamField{.packetEncoding = "xudp"};
    return r;
}

// Obfs and proto are both non-empty, so they appear as obfs and protocol; clearing them leaves the
// keys out.
ParserSSR ssrRecord() {
    ParserSSR r;
    r.address = "ssr.example.com";
    r.port = 9000;
    r.method = "aes-256-cfb";
    r.password = "pw";
    r.obfs = "plain";
    r.proto = "origin";
    r.stream = StreamField{};
    return r;
}

// No plugin, obfs, mode or mux, so only the base keys appear; cases set those fields one group at
// a time.
ParserSS ssRecord() {
    ParserSS r;
    r.address = "ss.example.com";
    r.port = 8388;
    r.method = "aes-256-gcm";
    r.password = "pw";
    r.stream = StreamField{};
    return r;
}

// Expected output maps addrV4 to a /32 and addrV6 to a /128 entry of local_address, and deviceName
// to interface_name.
ParserWireguard wireguardRecord() {
    ParserWireguard r;
    r.privateKey = "priv";
    r.addrV4 = "172.16.0.9";
    r.addrV6 = "fd01::9";
    r.mtu = 1420;
    r.publicKey = "pub";
    r.deviceName = "wg1";
    r.address = "wg.example.com";
    r.port = 2408;
    return r;
}

// Takes the record by value and moves it into the builder; returning the base pointer lets every
// case share one make type.
template <typename Outbound, typename Record> std::unique_ptr<SingOutbound> build(Record record) {
    return std::make_unique<Outbound>(std::move(record));
}

ordered_json defaultWireguard() {
    ordered_json m = ordered_json::object();
    m["type"] = "wireguard";
    m["tag"] = "vesk_v2ray_parser";
    m["server"] = build_settings::kWireguardPeerIpv4;
    m["server_port"] = 928;
    m["system_interface"] = false;
    m["interface_name"] = "wg0";
    m["local_address"] =
        ordered_json::array({"172.16.0.2/32", std::string(build_settings::kWireguardInterfaceIpv6) + "/128"});
    m["private_key"] = build_settings::kWireguardPrivateKey;
    m["peer_public_key"] = build_settings::kWireguardPeerPublicKey;
    m["mtu"] = 1280;
    return m;
}

// Both members are functions, so the outbound and its expected map are built when the test runs,
// fresh for each case.
struct BuilderCase {
    const char* name;
    std::function<std::unique_ptr<SingOutbound>()> make;
    std::function<ordered_json()> expected;
};

// ordered_json keeps keys in the order written, so each expected text also fixes the order the
// builder must use.
ordered_json text(const char* json) {
    return ordered_json::parse(json);
}

const BuilderCase kBuilderCases[] = {
    {"VmessEmptySecurityBecomesNone", [] { return build<SingVmessOutbound>(vmessRecord()); },
     [] {
         return text(R"({"type":"vmess","tag":"vesk_v2ray_parser","server":"vm.example.com","server_port":443,
                         "uuid":"id-1","security":"none","alter_id":2})");
     }},
    {"VmessWithoutAddressKeepsDefaults",
     [] {
         auto r = vmessRecord();
         r.address = "";
         r.security = "aes-128-gcm";
         return build<SingVmessOutbound>(r);
     },
     [] {
         return text(R"({"type":"vmess","tag":"vesk_v2ray_parser","server":"127.0.0.1","server_port":10315,
                         "uuid":"","security":"auto","alter_id":0})");
     }},
    {"VlessWithPacketEncoding", [] { return build<SingVlessOutbound>(vlessRecord()); },
     [] {
         return text(R"({"tag":"vesk_v2ray_parser","type":"vless","server":"vl.example.com","server_port":443,
                         "uuid":"id-2","flow":"xtls-rprx-vision","packet_encoding":"xudp"})");
     }},
    {"VlessWithoutPortKeepsDefaultUserId",
     [] {
         auto r = vlessRecord();
         // Port 0 works like a missing address: defaults throughout, flow becomes empty and
         // packet_encoding is left out.
         r.port = 0;
         return build<SingVlessOutbound>(r);
     },
     [] {
         auto m = text(R"({"tag":"vesk_v2ray_parser","type":"vless","server":"127.0.0.1","server_port":10315,
                           "uuid":null,"flow":""})");
         // The default id comes from build settings, so it is put in after parsing instead of
         // being written in the text.
         m["uuid"] = build_settings::kDefaultVlessId;
         return m;
     }},
    {"TrojanEmptyPacketEncodingIsLeftOut",
     [] {
         ParserTrojan r;
         r.address = "tj.example.com";
         r.port = 443;
         r.password = "pw";
         // An empty packet encoding leaves the packet_encoding key out entirely rather than
         // writing "".
         r.stream = StreamField{.packetEncoding = ""};
         return build<SingTrojanOutbound>(r);
     },
     [] {
         return text(R"({"tag":"vesk_v2ray_parser","type":"trojan","server":"tj.example.com","server_port":443,
                         "password":"pw"})");
     }},
    {"SsrOnlyNonEmptyExtras", [] { return build<SingSSROutbound>(ssrRecord()); },
     [] {
         return text(R"({"tag":"vesk_v2ray_parser","type":"shadowsocksr","server":"ssr.example.com",
                         "server_port":9000,"method":"aes-256-cfb","password":"pw","protocol":"origin",
                         "obfs":"plain"})");
     }},
    {"SsrWithoutAddressKeepsDefaults",
     [] {
         auto r = ssrRecord();
         // Without an address the defaults apply: method aes-128-cfb and an empty password, and
         // the record's proto and obfs do not appear.
         r.address.reset();
         return build<SingSSROutbound>(r);
     },
     [] {
         return text(R"({"tag":"vesk_v2ray_parser","type":"shadowsocksr","server":"127.0.0.1",
                         "server_port":10315,"method":"aes-128-cfb","password":""})");
     }},
    {"SsrMissingPasswordIsNull",
     [] {
         auto r = ssrRecord();
         // A missing password is written as null, not left out, while a missing proto and an empty
         // obfs drop their keys.
         r.password.reset();
         r.proto.reset();
         r.obfs = "";
         return build<SingSSROutbound>(r);
     },
     [] {
         return text(R"({"tag":"vesk_v2ray_parser","type":"shadowsocksr","server":"ssr.example.com",
                         "server_port":9000,"method":"aes-256-cfb","password":null})");
     }},
    {"SsObfsPluginOptions",
     [] {
         auto r = ssRecord();
         // With a plugin named, obfs and obfsHost are joined into plugin_opts as
         // "obfs=tls;obfs-host=cdn".
         r.plugin = "obfs-local";
         r.obfs = "tls";
         r.obfsHost = "cdn";
         return build<SingSSOutbound>(r);
     },
     [] {
         return text(R"({"tag":"vesk_v2ray_parser","type":"shadowsocks","server":"ss.example.com",
                         "server_port":8388,"method":"aes-256-gcm","password":"pw","plugin":"obfs-local",
                         "plugin_opts":"obfs=tls;obfs-host=cdn"})");
     }},
    {"SsModeReplacesObfsOptionsInPlace",
     [] {
         auto r = ssRecord();
         r.obfs = "tls";
         r.obfsHost = "cdn";
         // A mode replaces the whole obfs option string with its own text, so plugin_opts is just
         // "m"; no plugin key is written since plugin is unset, and mux "0" adds no mux keys.
         r.mode = "m";
         r.mux = "0";
         return build<SingSSOutbound>(r);
     },
     [] {
         return text(R"({"tag":"vesk_v2ray_parser","type":"shadowsocks","server":"ss.example.com",
                         "server_port":8388,"method":"aes-256-gcm","password":"pw","plugin_opts":"m"})");
     }},
    {"SsObfsWithoutHostAndMux",
     [] {
         auto r = ssRecord();
         r.obfs = "tls";
         // Obfs alone, with no host and no plugin, gives no plugin_opts; mux "4" gives mux true
         // and mux_concurrency as the string "4", not a number.
         r.mux = "4";
         return build<SingSSOutbound>(r);
     },
     [] {
         return text(R"({"tag":"vesk_v2ray_parser","type":"shadowsocks","server":"ss.example.com",
                         "server_port":8388,"method":"aes-256-gcm","password":"pw","mux":true,
                         "mux_concurrency":"4"})");
     }},
    {"WireguardNamedServer", [] { return build<SingWireguardOutbound>(wireguardRecord()); },
     [] {
         return text(R"({"type":"wireguard","tag":"vesk_v2ray_parser","server":"wg.example.com",
                         "server_port":2408,"system_interface":false,"interface_name":"wg1",
                         "local_address":["172.16.0.9/32","fd01::9/128"],"private_key":"priv",
                         "peer_public_key":"pub","mtu":1420})");
     }},
    {"WireguardIpv4Only",
     [] {
         auto r = wireguardRecord();
         // Missing IPv6, device name and MTU: local_address holds only the /32 entry, while
         // interface_name and mtu stay as keys with null.
         r.addrV6.reset();
         r.deviceName.reset();
         r.mtu.reset();
         return build<SingWireguardOutbound>(r);
     },
     [] {
         return text(R"({"type":"wireguard","tag":"vesk_v2ray_parser","server":"wg.example.com",
                         "server_port":2408,"system_interface":false,"interface_name":null,
                         "local_address":["172.16.0.9/32"],"private_key":"priv","peer_public_key":"pub",
                         "mtu":null})");
     }},
    {"WireguardWithoutAddresses",
     [] {
         auto r = wireguardRecord();
         // With neither address, local_address is an empty list rather than missing.
         r.addrV4.reset();
         r.addrV6.reset();
         return build<SingWireguardOutbound>(r);
     },
     [] {
         return text(R"({"type":"wireguard","tag":"vesk_v2ray_parser","server":"wg.example.com",
                         "server_port":2408,"system_interface":false,"interface_name":"wg1",
                         "local_address":[],"private_key":"priv","peer_public_key":"pub","mtu":1420})");
     }},
    {"WireguardWithoutPortIsTheDefaultProfile",
     [] {
         auto r = wireguardRecord();
         // Only the port is removed, yet the result is the full default profile, so every other
         // field of the record is dropped.
         r.port.reset();
         return build<SingWireguardOutbound>(r);
     },
     defaultWireguard},
    {"WireguardEmptyRecordIsTheDefaultProfile", [] { return build<SingWireguardOutbound>(ParserWireguard{}); },
     defaultWireguard},
};

// Cases print as their names in test listings.
void PrintTo(const BuilderCase& c, std::ostream* os) {
    *os << c.name;
}

class Builder : public testing::TestWithParam<BuilderCase> {};

// Each case builds its outbound and compares the whole map, order included, with the expected one.
TEST_P(Builder, OutboundMapHoldsTheKeysInOrder) {
    const auto outbound = GetParam().make();
    // Compared as text: ordered_json equality ignores nothing, but the dump also shows the order on failure.
    EXPECT_EQ(outbound->outbound().dump(), GetParam().expected().dump());
}

std::string caseName(const testing::TestParamInfo<BuilderCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Builder, testing::ValuesIn(kBuilderCases), caseName);

// The builder writes its chosen security back into the record it keeps, which parser() returns
// through the base record type.
TEST(SingOutboundRecord, VmessBuilderStoresNoneAsTheRecordsSecurity) {
    const SingVmessOutbound outbound(vmessRecord());
    EXPECT_EQ(static_cast<const ParserVmess&>(outbound.parser()).security, "none");
}

// A key the caller adds to the outbound map comes after the builder's keys, while config appends
// transport and tls after all of them into a copy: a second call gives the same result and the map
// itself stays without transport.
TEST(SingOutboundConfig, CallerKeysComeBeforeTransportAndTls) {
    SingVlessOutbound outbound(vlessRecord());
    outbound.outbound()["tls_fragment"] = {{"enabled", true}, {"size", "10-100"}, {"sleep", "50-200"}};

    const ordered_json config = outbound.config();
    std::vector<std::string> keys;
    for (const auto& item : config.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"tag", "type", "server", "server_port", "uuid", "flow",
                                              "packet_encoding", "tls_fragment", "transport", "tls"}));
    EXPECT_EQ(outbound.config(), config);
    EXPECT_FALSE(outbound.outbound().contains("transport")) << "config must not write into the outbound map";
}

// A tls key already in the map keeps its place before extra, but its value is replaced by the
// built one, {"enabled":false}; transport, not yet present, is appended last with the grpc service
// name.
TEST(SingOutboundConfig, TransportKeyAlreadyInTheMapKeepsItsPlace) {
    auto record = vlessRecord();
    record.stream = StreamField{.network = "grpc", .grpcServiceName = "svc"};
    SingVlessOutbound outbound(record);
    outbound.outbound()["tls"] = "caller";
    outbound.outbound()["extra"] = 1;

    const ordered_json config = outbound.config();
    EXPECT_EQ(config.dump(),
              R"({"tag":"vesk_v2ray_parser","type":"vless","server":"vl.example.com",)"
              R"("server_port":443,"uuid":"id-2","flow":"xtls-rprx-vision","tls":{"enabled":false},)"
              R"("extra":1,"transport":{"type":"grpc","service_name":"svc"}})");
}

// SS and SSR records with an empty stream still get both keys: transport as an empty object and
// tls disabled, with tls as the last key.
TEST(SingOutboundConfig, StreamWithoutFieldsGivesEmptyTransportAndDisabledTls) {
    for (const auto& outbound : {build<SingSSOutbound>(ssRecord()), build<SingSSROutbound>(ssrRecord())}) {
        const ordered_json config = outbound->config();
        EXPECT_EQ(config["transport"], ordered_json::object());
        EXPECT_EQ(config["tls"].dump(), R"({"enabled":false})");
        EXPECT_EQ(std::prev(config.end()).key(), "tls");
    }
}

// For wireguard, config adds nothing: it equals the outbound map.
TEST(SingOutboundConfig, WireguardHasNoTransportOrTls) {
    const SingWireguardOutbound outbound(wireguardRecord());
    EXPECT_EQ(outbound.config(), outbound.outbound());
}

// Scheme matching is case-sensitive: upper- or mixed-case schemes, unknown schemes, a bare colon
// and the empty string all throw V2rayParserError with type parseURI.
TEST(SingOutboundFromUri, RejectsLinksOfNoKnownScheme) {
    for (const char* link :
         {"no scheme at all", "VMESS://e30", "Vless://id@h:1", "http://example.com", ":x", ""}) {
        try {
            SingOutbound::fromUri(link);
            ADD_FAILURE() << link << " was accepted";
        } catch (const V2rayParserError& error) {
            EXPECT_EQ(error.type(), V2rayParserErrorType::parseURI) << link;
        }
    }
}

TEST(SingOutboundFromUri, PicksTheBuilderByScheme) {
    struct SchemeCase {
        const char* link;
        const char* type;
    };
    const SchemeCase cases[] = {
        {"ss://aes-256-gcm:pw@ss.example.com:8388", "shadowsocks"},
        {"ssr://ssr.example.com:9000:origin:aes-256-cfb:plain:cHc/?remarks=", "shadowsocksr"},
        {"trojan://pw@tj.example.com:443", "trojan"},
        {"vless://id@vl.example.com:443", "vless"},
        {R"(vmess://{"add":"vm.example.com","port":443,"id":"id"})", "vmess"},
        {R"(wireguard://{"Address":"wg.example.com","Port":2408})", "wireguard"},
    };
    for (const auto& c : cases) {
        const auto outbound = SingOutbound::fromUri(c.link);
        EXPECT_EQ(outbound->outbound()["type"], c.type) << c.link;
        EXPECT_NE(outbound->outbound()["server"], "127.0.0.1") << c.link << " should name its server";
    }
}

// The user part of this ss link has no colon-separated method and password; the parser's error
// passes out of fromUri with its type unchanged.
TEST(SingOutboundFromUri, ParserErrorsPassThrough) {
    try {
        SingOutbound::fromUri("ss://bm90LWEtcGFpcg@ss.example.com:8388");
        ADD_FAILURE() << "a Base64 user information was accepted";
    } catch (const V2rayParserError& error) {
        EXPECT_EQ(error.type(), V2rayParserErrorType::parseURI);
    }
}

} // namespace
