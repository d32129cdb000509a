#pragma once

#include <functional>
#include <string_view>

namespace tallyvex {

struct Options;

/// Asks the core at opts.V2RayEndpoint for its counters and uptime under one deadline and hands each
/// output line (with its "\n") to writeLine as soon as it is known. Nothing is written on a failure
/// before the counters arrive; a failure after them leaves out only the uptime line.
void scrapeAndReport(const Options& opts, const std::function<void(std::string_view)>& writeLine);

} // namespace tallyvex
