// Every share-link parser must end in a record or one of its declared errors: V2rayParserError, FormatError
// for bad escapes in vless and trojan queries and fragments (and inside the ShadowsocksR helpers), or
// RangeError for a WireGuard link too short to cut. Anything else, a crash or a sanitizer report is a fault.

#include "errors/v2ray_parser_error.h"
#include "parser/shadowsocks_names.h"
#include "parser/share_link_records.h"
#include "utils/decode_errors.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

[[noreturn]] void fault(const char* what) {
    std::cerr << "fault: " << what << '\n';
    std::abort();
}

// Which errors besides V2rayParserError a parser may let through.
enum class AlsoAllowed { nothing, formatError, rangeError };

template <typename Parse>
void expectRecordOrDeclaredError(Parse parse, const std::string& link, AlsoAllowed also) {
    try {
        const auto record = parse(link);
        if (record.toString().empty())
            fault("empty text form");
    } catch (const V2rayParserError& error) {
        if (error.type() != V2rayParserErrorType::parseURI)
            fault("parser raised an error of another type");
    } catch (const FormatError&) {
        if (also != AlsoAllowed::formatError)
            fault("undeclared FormatError");
    } catch (const RangeError&) {
        if (also != AlsoAllowed::rangeError)
            fault("undeclared RangeError");
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        fault("undeclared exception");
    }
}

void checkShadowsocksNames(const std::string& link) {
    try {
        const ParserSS ss = ParserSS::parse(link);
        if (!isListed(kShadowsocksCiphers, ss.method))
            fault("ss method outside the cipher list");
    } catch (const V2rayParserError&) {
    }
    try {
        const ParserSSR ssr = ParserSSR::parse(link);
        if (!isListed(kShadowsocksRCiphers, ssr.method) || !isListed(kShadowsocksRObfuscations, ssr.obfs))
            fault("ssr method or obfs outside its list");
    } catch (const V2rayParserError&) {
    }
}

// The scheme is the text before the first ":", as the outbound builder picks it.
void dispatch(const std::string& link) {
    const std::string scheme = link.substr(0, link.find(':'));
    if (scheme == "vmess")
        expectRecordOrDeclaredError(ParserVmess::parse, link, AlsoAllowed::nothing);
    else if (scheme == "vless")
        expectRecordOrDeclaredError(ParserVless::parse, link, AlsoAllowed::formatError);
    else if (scheme == "trojan")
        expectRecordOrDeclaredError(ParserTrojan::parse, link, AlsoAllowed::formatError);
    else if (scheme == "ss")
        expectRecordOrDeclaredError(ParserSS::parse, link, AlsoAllowed::nothing);
    else if (scheme == "ssr")
        expectRecordOrDeclaredError(ParserSSR::parse, link, AlsoAllowed::nothing);
    else if (scheme == "wireguard")
        expectRecordOrDeclaredError(ParserWireguard::parse, link, AlsoAllowed::rangeError);
}

void helpers(const std::string& text) {
    try {
        ParserSSR::parseMethod(text);
    } catch (const FormatError&) {
    }
    try {
        ParserSSR::parseParams(text);
    } catch (const FormatError&) {
    } catch (const V2rayParserError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The vmess parser writes each rejection's cause to standard output; silence it for speed.
    std::cout.setstate(std::ios::failbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string link(reinterpret_cast<const char*>(data), size);
    dispatch(link);
    // Each parser also sees the bytes whatever their scheme: callers other than the dispatch exist.
    expectRecordOrDeclaredError(ParserVmess::parse, link, AlsoAllowed::nothing);
    expectRecordOrDeclaredError(ParserVless::parse, link, AlsoAllowed::formatError);
    expectRecordOrDeclaredError(ParserTrojan::parse, link, AlsoAllowed::formatError);
    expectRecordOrDeclaredError(ParserWireguard::parse, link, AlsoAllowed::rangeError);
    checkShadowsocksNames(link);
    helpers(link);
    return 0;
}
