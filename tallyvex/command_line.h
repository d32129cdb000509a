#pragma once

#include "option_parser.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tallyvex {

struct Options {
    std::string V2RayEndpoint;
    std::int64_t ScrapeTimeoutInSeconds = 0;
    bool Version = false;
};

struct CommandLine {
    ParseOutcome outcome = ParseOutcome::Parsed;
    Options opts;
    /// The help text (HelpRequested) or the error line without its newline (Failed).
    std::string text;
};

inline constexpr const char* kVersionLine = "tallyvex v1.0.0";

CommandLine parseCommandLine(const std::vector<std::string>& args);

} // namespace tallyvex
