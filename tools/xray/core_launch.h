#pragma once

#include <string>

namespace xray_stand_in {

/// Replaces this process with Debian's v2ray (looked up as "v2ray" on PATH) fed with `configJson` on
/// its standard input, so that whoever holds this process's id holds the core. Returns only on failure,
/// with the reason. `applicationFolder` (the folder of the document the engine wrote) is left in the
/// core's environment as ZELVAN_CORE_FOLDER: once replaced by v2ray the process no longer shows where it
/// came from, and the taskkill stand-in ends only the cores of its own folder.
std::string execCore(const std::string& configJson, const std::string& applicationFolder);

} // namespace xray_stand_in
