#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

namespace xray_stand_in {

/// Local ports that the document names but that must be served elsewhere, read from
/// ZELVAN_XRAY_PORT_MOVES ("10315:41001,8194:41003"). Lets tests run the whole road while the
/// document's fixed ports are taken by something else on the machine.
class PortMoves {
public:
    /// Throws std::invalid_argument with a readable reason when `text` is not a list of FROM:TO pairs.
    static PortMoves parse(std::string_view text);
    static PortMoves fromEnvironment();

    std::uint16_t apply(std::uint16_t port) const;

private:
    std::map<std::uint16_t, std::uint16_t> m_moves;
};

/// Reads a decimal TCP port (1 to 65535); none for anything else.
std::optional<std::uint16_t> parsePort(std::string_view text);

} // namespace xray_stand_in
