/*
 * Turns the command line into Options through one shared OptionParser. The parse outcome is copied
 * as it is, and then one of three things is filled in: the help text, the error message, or the
 * three typed values.
 */
#include "command_line.h"

#include <utility>

namespace tallyvex {
namespace {

// These are the positions of the definitions in parser(), and field() indexes the result's values
// with them, so this order must match the order of the list below.
enum class Field : std::size_t { V2RayEndpoint, ScrapeTimeoutInSeconds, Version };

const OptionParser& parser() {
    static const OptionParser instance({
        {"e", "v2ray-endpoint", OptionType::String, "HOST:PORT", "127.0.0.1:8080", "V2Ray API endpoint"},
        {"t", "timeout", OptionType::Int64, "N", "3", "The timeout in seconds for every individual scrape"},
        {"v", "version", OptionType::Flag, "", "", "Display the version and exit"},
    });
    return instance;
}

template <typename T> const T& field(const ParseResult& result, Field which) {
    return std::get<T>(result.values.at(static_cast<std::size_t>(which)));
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    const ParseResult parsed = parser().parse(args);
    CommandLine line;
    line.outcome = parsed.outcome;
    switch (parsed.outcome) {
    case ParseOutcome::HelpRequested:
        // The help text takes the program name from the first argument, and an empty command line
        // gives an empty name.
        line.text = parser().helpText(args.empty() ? "" : args.front());
        break;
    case ParseOutcome::Failed:
        line.text = parsed.message;
        break;
    case ParseOutcome::Parsed:
        line.opts.V2RayEndpoint = field<std::string>(parsed, Field::V2RayEndpoint);
        line.opts.ScrapeTimeoutInSeconds = field<std::int64_t>(parsed, Field::ScrapeTimeoutInSeconds);
        line.opts.Version = field<bool>(parsed, Field::Version);
        break;
    }
    return line;
}

} // namespace tallyvex
