#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tallyvex {

enum class OptionType { Flag, String, Int64 };

/// One command-line option: "/" and "-" forms are derived from the short letter and the long name.
struct OptionDefinition {
    std::string shortName; ///< one character, or empty
    std::string longName;  ///< or empty
    OptionType type = OptionType::Flag;
    std::string valueName;    ///< shown after ":" in the help text; options with a value only
    std::string defaultValue; ///< initial value; shown in the help text unless empty
    std::string description;
};

using OptionValue = std::variant<bool, std::int64_t, std::string>;

enum class ParseOutcome { Parsed, HelpRequested, Failed };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Parsed;
    /// The one-line error message (Failed); empty otherwise.
    std::string message;
    /// One value per definition, in definition order; defaults where the option was not given.
    std::vector<OptionValue> values;
};

/// A command-line parser in the Windows style: options start with "/" or "-", long ones also with "--";
/// values follow as the next argument or attached after ":" ("/" forms), "=" ("-" forms) or directly
/// behind a short letter. Arguments that are not options are ignored, "--" ends the options.
/// The help options "/?" and "/h, /help" are built in.
class OptionParser {
public:
    explicit OptionParser(std::vector<OptionDefinition> options);

    /// @param args the whole command line, the program name first.
    ParseResult parse(const std::vector<std::string>& args) const;

    /// The help text for the program named by the first command-line argument.
    std::string helpText(std::string_view invokedAs) const;

private:
    std::vector<OptionDefinition> m_options;
};

} // namespace tallyvex
