#pragma once

#include <string>

namespace xray_stand_in {

/// Replaces this process with Debian's v2ray (looked up as "v2ray" on PATH) fed with `configJson` on
/// its standard input, so that whoever holds this process's id holds the core. Returns only on failure,
/// with the reason.
std::string execCore(const std::string& configJson);

} // namespace xray_stand_in
