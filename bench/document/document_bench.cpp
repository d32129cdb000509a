// Time from a share link to the core document's text, as the client does it on every connect.

#include "sing/sing_outbound.h"
#include "sing/v2ray_sing_parser.h"

#include <benchmark/benchmark.h>

namespace {

// Each iteration does the whole path: parsing the link, adding the fragment setting, building the
// document and writing its text. DoNotOptimize keeps the text from being discarded as unused.
void linkToDocument(benchmark::State& state, const char* link) {
    for (auto _ : state) {
        auto outbound = SingOutbound::fromUri(link);
        // The same fragment setting as in the connected benchmark, set on the outbound before it
        // becomes a document.
        outbound->outbound()["tls_fragment"] = {{"enabled", true}, {"size", "10-100"}, {"sleep", "50-200"}};
        std::string text = V2raySingParser::quick(*outbound).json();
        benchmark::DoNotOptimize(text);
    }
}

// The three steps apart, on one link, to show where the time goes.
constexpr const char* kStageLink =
    "vless://3f1c2a9e-8b7d-4e6f-a5c4-1b2d3e4f5a6b@ws.example.com:443?type=ws&security=tls"
    "&path=%2Fws%3Fed%3D2048&host=cdn.example.com&sni=ws.example.com&alpn=h2,http/1.1&fp=chrome#WS";

// Only the parsing of the link is timed.
void stageFromUri(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SingOutbound::fromUri(kStageLink));
}

// The link is parsed once, outside the loop, so only the building of the document is timed.
void stageQuick(benchmark::State& state) {
    const auto outbound = SingOutbound::fromUri(kStageLink);
    for (auto _ : state)
        benchmark::DoNotOptimize(V2raySingParser::quick(*outbound));
}

// Parsing and building happen once, before the loop, so only the writing of the text is timed.
void stageJson(benchmark::State& state) {
    const auto document = V2raySingParser::quick(*SingOutbound::fromUri(kStageLink));
    for (auto _ : state)
        benchmark::DoNotOptimize(document.json());
}

} // namespace

BENCHMARK(stageFromUri);
BENCHMARK(stageQuick);
BENCHMARK(stageJson);

// Each capture becomes its own case, named linkToDocument/vless_ws_tls and so on, with its link
// passed as the extra argument. Each case uses a different link scheme.
BENCHMARK_CAPTURE(linkToDocument, vless_ws_tls,
                  "vless://3f1c2a9e-8b7d-4e6f-a5c4-1b2d3e4f5a6b@ws.example.com:443?type=ws&security=tls"
                  "&path=%2Fws%3Fed%3D2048&host=cdn.example.com&sni=ws.example.com&alpn=h2,http/1.1&fp=chrome"
                  "&packetEncoding=xudp#WS%20TLS");
BENCHMARK_CAPTURE(
    linkToDocument, vmess_http_tls,
    "vmess://eyJ2IjoiMiIsInBzIjoidm1lc3MgaHR0cCIsImFkZCI6InZtLmV4YW1wbGUuY29tIiwicG9ydCI6Ijg0NDMiLCJp"
    "ZCI6ImI4MzEzODFkLTYzMjQtNGQ1My1hZDRmLThjZGE0OGIzMDgxMSIsImFpZCI6IjAiLCJzY3kiOiIiLCJuZXQiOiJ0Y3Ai"
    "LCJ0eXBlIjoiaHR0cCIsImhvc3QiOiIiLCJwYXRoIjoiL25ld3MiLCJ0bHMiOiJ0bHMiLCJzbmkiOiJ2bS5leGFtcGxlLmNv"
    "bSIsImFscG4iOiJoMiIsImZwIjoiIn0");
BENCHMARK_CAPTURE(linkToDocument, trojan_tls,
                  "trojan://s3cret@tj.example.com:443?sni=tj.example.com&allowInsecure=1#Trojan");
BENCHMARK_CAPTURE(linkToDocument, ss_plugin,
                  "ss://chacha20-ietf-poly1305:p4ssw0rd@ss.example.com:8388?plugin=obfs-local&obfs=http"
                  "&obfs-host=cdn.example.com&mux=4#SS");
BENCHMARK_CAPTURE(linkToDocument, ssr,
                  "ssr://ssr.example.com:9000:auth_aes128_md5:aes-256-cfb:http_simple:cGFzczEy/"
                  "?obfsparam=Y2RuLmV4YW1wbGUuY29t&protoparam=NzE6a2V5&remarks=c3Ny");
BENCHMARK_CAPTURE(
    linkToDocument, wireguard,
    R"(wireguard://{"PrivateKey":"aGVsbG8td2lyZWd1YXJkLXRlc3Qta2V5LTMyYnl0ZXM=","AddrV4":"172.16.0.9",)"
    R"("AddrV6":"fd01::9","MTU":1420,"PublicKey":"cGVlci1wdWJsaWMta2V5LWZvci1nb2xkZW4tdGVzdCE=",)"
    R"("DeviceName":"wg1","Address":"wg.example.com","Port":2408})");

// BENCHMARK_MAIN supplies main; no Qt application object is made, so this code runs without an
// event loop.
BENCHMARK_MAIN();
