/*
 * Builds by hand the bytes that box file frames are expected to hold, so tests can check the
 * encoder against them or write damaged and undecodable files. It also turns decoded values back
 * into texts that compare directly. Numbers are written low byte first, and each key or value
 * opens with a kind byte.
 */
#include "box_bytes.h"

#include "store/crc32.h"
#include "store/vpn_class.h"

#include <bit>

namespace storetest {

namespace {

// Low byte first: 0x01020304 becomes 04 03 02 01.
void appendUint32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(value >> shift));
}

} // namespace

Bytes frameOf(const Bytes& content) {
    Bytes frame;
    // The length counts the whole frame, including its own four bytes and the four CRC bytes, so 3
    // bytes of content give 11.
    appendUint32(frame, std::uint32_t(content.size() + 8));
    frame.insert(frame.end(), content.begin(), content.end());
    // The CRC is taken over the frame built so far, so it covers both the length field and the
    // content.
    appendUint32(frame, zelvan::store::crc32(frame));
    return frame;
}

Bytes textKey(const std::string& key) {
    // The key's length is held in a single byte.
    Bytes out{1, std::uint8_t(key.size())};
    out.insert(out.end(), key.begin(), key.end());
    return out;
}

Bytes integerKey(std::uint32_t key) {
    Bytes out{0};
    appendUint32(out, key);
    return out;
}

Bytes textValue(const std::string& text) {
    Bytes out{4};
    appendUint32(out, std::uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

Bytes integerValue(double number) {
    Bytes out{1};
    // Integer values are stored as the eight bytes of a double, which lets tests write NaN or
    // 1e300, neither of which an int64 can hold.
    const auto bits = std::bit_cast<std::uint64_t>(number);
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(std::uint8_t(bits >> shift));
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes serverLayoutWithout(std::uint8_t missing) {
    Bytes layout{7};
    for (std::uint8_t index = 0; index < 8; ++index) {
        if (index == missing)
            continue;
        layout.push_back(index);
        // Field 6 gets value kind 0, a null. Every other field is a text.
        const Bytes value = index == 6 ? Bytes{0} : textValue("field " + std::to_string(index));
        layout.insert(layout.end(), value.begin(), value.end());
    }
    return layout;
}

std::string describe(const zelvan::store::BoxValue& value) {
    using namespace zelvan::store;
    if (std::holds_alternative<std::monostate>(value))
        return "null";
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return "int:" + std::to_string(*number);
    if (const auto* flag = std::get_if<bool>(&value))
        return std::string("bool:") + (*flag ? "1" : "0");
    if (const auto* text = std::get_if<std::string>(&value))
        return "text:" + *text;
    const auto& record = std::get<BoxRecord>(value);
    const auto* server = std::any_cast<zelvan::VPNClass>(&record.value);
    if (!server)
        return "record of type " + std::to_string(record.typeId);
    return "server:" + server->id + "|" + server->name + "|" + server->src + "|" + server->locations + "|" +
           server->title + "|" + server->link + "|" + (server->ping ? std::to_string(*server->ping) : "none") +
           "|" + server->oprator;
}

std::map<std::string, std::string>
snapshot(const std::map<zelvan::store::BoxKey, zelvan::store::BoxValue>& values) {
    std::map<std::string, std::string> out;
    // The map sorts by described key, so the comparison does not depend on file order.
    for (const auto& [key, value] : values)
        out[zelvan::store::describeKey(key)] = describe(value);
    return out;
}

} // namespace storetest
