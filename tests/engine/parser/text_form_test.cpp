/*
 * Pins the multi-line text that each parsed share-link record returns from toString, and the
 * message and name of each parser error type. A record prints a header with its type name, then
 * tab-indented "field: value" lines in a fixed order. ShadowsocksR, VMess, VLESS and Trojan
 * records then append a StreamField block, and the WireGuard form ends with its own fields. Unset
 * values print as null, set but empty texts print nothing after the colon, and lists print in
 * brackets.
 */
#include "errors/v2ray_parser_error.h"
#include "parser/share_link_records.h"

#include <gtest/gtest.h>

namespace {

// Expected block for a stream whose fifteen fields are all unset. It has no trailing newline, so a
// record's lines, which end in one, are concatenated straight in front of it.
const char* const kEmptyStream =
    "StreamField:\n\tnetwork: null\n\tstreamSecurity: null\n\tpath: null\n\thost: null"
    "\n\ttcpHeaderType: null\n\tgrpcServiceName: null\n\tgrpcMultiMode: null"
    "\n\tserverName: null\n\ttlsalpn: null\n\ttlsAllowInsecure: null"
    "\n\tfingerprint: null\n\trealityShortId: null\n\trealitySpiderX: null"
    "\n\trealityPublicKey: null\n\tpacketEncoding: null";

TEST(TextForm, ShadowsocksREndsWithAnEmptyStream) {
    // The link gives host, port, proto, method, obfs and password in that order, yet the text
    // prints method before obfs and proto after it. The empty obfsparam prints as empty text, not
    // null.
    const ParserSSR r = ParserSSR::parse("ssr://h:1:origin:aes-128-ctr:plain:cHc?obfsparam=");
    EXPECT_EQ(r.toString(),
              std::string("ParserSSR:\n\taddress: h\n\tport: 1\n\tmethod: aes-128-ctr\n\tpassword: pw"
                          "\n\tobfs: plain\n\tproto: origin\n\tobfsParam: \n\tprotoParam: \n") +
                  kEmptyStream);
    // Without the colon-separated fields, address, port, password and proto stay null while method
    // and obfs fall back to rc4-md5 and plain, so only the start is compared.
    EXPECT_TRUE(
        ParserSSR::parse("ssr://x?")
            .toString()
            .starts_with(
                "ParserSSR:\n\taddress: null\n\tport: null\n\tmethod: rc4-md5\n\tpassword: null\n\tobfs: plain"
                "\n\tproto: null\n"));
}

TEST(TextForm, VmessPutsAidBeforeSecurity) {
    const ParserVmess r = ParserVmess::parse(
        R"(vmess://{"add":"a.b","port":1,"id":"u","aid":"2","scy":"auto","v":"2","ps":"p","net":"tcp"})");
    // Keys missing from the JSON print as empty text here and skipCertVerify as false, and remark
    // repeats ps. The grpc, reality, tlsAllowInsecure and packetEncoding stream fields stay null.
    EXPECT_EQ(r.toString(), "ParserVmess:\n\taddress: a.b\n\tport: 1\n\tuuid: u\n\taid: 2\n\tsecurity: auto"
                            "\n\tnation: \n\tps: p\n\tserverPort: \n\tskipCertVerify: false\n\ttestName: \n\tv: 2"
                            "\n\tremark: p\nStreamField:\n\tnetwork: tcp\n\tstreamSecurity: \n\tpath: \n\thost: "
                            "\n\ttcpHeaderType: \n\tgrpcServiceName: null\n\tgrpcMultiMode: null\n\tserverName: "
                            "\n\ttlsalpn: \n\ttlsAllowInsecure: null\n\tfingerprint: \n\trealityShortId: null"
                            "\n\trealitySpiderX: null\n\trealityPublicKey: null\n\tpacketEncoding: null");
}

TEST(TextForm, VlessAndTrojanLabels) {
    // A vless link with no query still prints encryption none and an empty flow.
    EXPECT_EQ(ParserVless::parse("vless://id@h:2#r").toString(),
              std::string("ParserVless:\n\taddress: h\n\tport: 2\n\tuuid: id\n\tencryption: none\n\tflow: "
                          "\n\tremark: r\n") +
                  kEmptyStream);
    EXPECT_EQ(ParserTrojan::parse("trojan://pw@h:3").toString(),
              std::string("ParserTrojan:\n\taddress: h\n\tport: 3\n\tpassword: pw\n\tremark: \n") + kEmptyStream);
}

TEST(TextForm, WireguardListsAndNones) {
    const ParserWireguard r =
        ParserWireguard::parse(R"({"AllowedIPs":["0.0.0.0/0","::/0"],"Reserved":[1,2,3],"MTU":1280})");
    // Every key missing from the JSON prints null, address and port included.
    EXPECT_EQ(r.toString(), "ParserWireguard:\n\tprivateKey: null\n\taddrV4: null\n\taddrV6: null\n\tdns: null"
                            "\n\tmtu: 1280\n\tpublicKey: null\n\tallowedIPs: [0.0.0.0/0, ::/0]\n\tendpoint: null"
                            "\n\tclientID: null\n\tdeviceName: null\n\treserved: [1, 2, 3]\n\taddress: null"
                            "\n\tport: null");
    // An absent AllowedIPs list prints as empty brackets, not null.
    EXPECT_NE(ParserWireguard::parse("{}").toString().find("allowedIPs: []"), std::string::npos);
}

TEST(TextForm, RecordsCopyAsValuesThroughTheBase) {
    const ParserTrojan original = ParserTrojan::parse("trojan://pw@h:3?sni=s&allowInsecure=1");
    // Copying into the base pointer must keep both the derived fields and the stream. Because sni
    // comes with allowInsecure, the Trojan stream takes the sni as its host.
    const std::shared_ptr<Parser> held = std::make_shared<ParserTrojan>(original);
    EXPECT_EQ(held->toString(), original.toString());
    EXPECT_EQ(held->stream->host, "s");
}

TEST(ParserError, MessagesAndTypeNames) {
    struct Case {
        V2rayParserErrorType type;
        const char* message;
        const char* name;
    };
    for (const Case& c :
         {Case{V2rayParserErrorType::parseURI, "V2rayParserError: Error parsing the uri.",
               "V2rayParserErrorType.parseURI"},
          Case{V2rayParserErrorType::tagIsExist, "V2rayParserError: outbound with entered tag is already exists.",
               "V2rayParserErrorType.tagIsExist"},
          Case{V2rayParserErrorType::tagNotFound,
               "V2rayParserError: The outbound with the entered tag could not be found.",
               "V2rayParserErrorType.tagNotFound"}}) {
        // what() is a fixed sentence after the V2rayParserError prefix, and toString gives the
        // enumerator qualified by its enum name.
        EXPECT_STREQ(V2rayParserError(c.type).what(), c.message);
        EXPECT_EQ(toString(c.type), c.name);
    }
}

} // namespace
