/*
 * Turns the ZELVAN_XRAY_PORT_MOVES list of FROM:TO pairs into a map and applies it to single
 * ports. parse checks every pair with parsePort and fails on the first bad one, fromEnvironment
 * reads the variable, and apply swaps a port for its target.
 */
#include "port_moves.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace xray_stand_in {

// from_chars rejects a sign, spaces and a value too big for unsigned; "80x" fails because the
// parse stops short of the end, and "0" and "70000" fail the range check.
std::optional<std::uint16_t> parsePort(std::string_view text) {
    unsigned value = 0;
    const auto* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || last != end || value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// An empty text gives no moves and a trailing comma is dropped ("1:2," is one move), but an empty
// entry between commas throws. A repeated FROM keeps the last TO, and "1:2:3" fails because "2:3"
// is not a port.
PortMoves PortMoves::parse(std::string_view text) {
    PortMoves moves;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const auto pair = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const auto colon = pair.find(':');
        const auto from = colon == std::string_view::npos ? std::nullopt : parsePort(pair.substr(0, colon));
        const auto to = colon == std::string_view::npos ? std::nullopt : parsePort(pair.substr(colon + 1));
        if (!from || !to) {
            throw std::invalid_argument("port move \"" + std::string(pair) + "\" is not FROM:TO with two ports");
        }
        moves.m_moves[*from] = *to;
    }
    return moves;
}

PortMoves PortMoves::fromEnvironment() {
    const char* text = std::getenv("ZELVAN_XRAY_PORT_MOVES");
    return text == nullptr ? PortMoves{} : parse(text);
}

// One lookup, not a chain: with 1:2,2:3, port 1 becomes 2.
std::uint16_t PortMoves::apply(std::uint16_t port) const {
    const auto found = m_moves.find(port);
    return found == m_moves.end() ? port : found->second;
}

} // namespace xray_stand_in
