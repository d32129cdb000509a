#include "parser/parser_wireguard.h"

#include "parser/json_fields.h"
#include "parser/parse_uri_guard.h"
#include "parser/text_form.h"
#include "utils/decode_errors.h"

namespace {

constexpr std::string_view kScheme = "wireguard";
// The prefix is removed by length, so twelve characters are cut from any link that starts with
// "wireguard".
constexpr size_t kPrefixLength = 12; // "wireguard://"

ParserWireguard readWireguard(const std::string& body) {
    const nlohmann::json object = parseJsonObject(body);
    ParserWireguard record;
    record.privateKey = jsonText(object, "PrivateKey");
    record.addrV4 = jsonText(object, "AddrV4");
    record.addrV6 = jsonText(object, "AddrV6");
    record.dns = jsonText(object, "DNS");
    record.mtu = jsonInteger(object, "MTU");
    record.publicKey = jsonText(object, "PublicKey");
    record.allowedIPs = jsonTextList(object, "AllowedIPs");
    record.endpoint = jsonText(object, "Endpoint");
    record.clientID = jsonText(object, "ClientID");
    record.deviceName = jsonText(object, "DeviceName");
    // Reserved is read as a list of integers, and AllowedIPs as a list of strings.
    record.reserved = jsonIntegerList(object, "Reserved");
    record.address = jsonText(object, "Address");
    record.port = jsonInteger(object, "Port");
    return record;
}

} // namespace

ParserWireguard ParserWireguard::parse(const std::string& link) {
    std::string body = link;
    if (link.starts_with(kScheme)) {
        // This RangeError is thrown outside failingAsParseUri, so it reaches the caller
        // unconverted.
        if (link.size() < kPrefixLength)
            throw RangeError("WireGuard link is shorter than \"wireguard://\"");
        body = link.substr(kPrefixLength);
    }
    return failingAsParseUri([&] { return readWireguard(body); });
}

// No stream line is printed, since this record never sets one.
std::string ParserWireguard::toString() const {
    return TextForm("ParserWireguard")
        .field("privateKey", privateKey)
        .field("addrV4", addrV4)
        .field("addrV6", addrV6)
        .field("dns", dns)
        .field("mtu", mtu)
        .field("publicKey", publicKey)
        .field("allowedIPs", allowedIPs)
        .field("endpoint", endpoint)
        .field("clientID", clientID)
        .field("deviceName", deviceName)
        .field("reserved", reserved)
        .field("address", address)
        .field("port", port)
        .text();
}
