#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace xray_knife {

/// Time from the start of a TCP connect to `host`:`port` until it is established, trying each address
/// the name resolves to. None when nothing answers within `limit`, resolution included.
std::optional<std::chrono::milliseconds> timeTcpConnect(const std::string& host, std::uint16_t port,
                                                        std::chrono::milliseconds limit);

} // namespace xray_knife
