/*
 * Parses a command line against option definitions plus two built-in help options, and renders the
 * help text. ArgumentWalk does the parsing: it presets one default per definition and walks the
 * arguments from the second on. For each option it splits off any attached value, resolves the
 * name to a definition and stores a typed value, stopping at the first failure, a help option or
 * "--". helpText lays out each definition with helpLine, padding names to a fixed column and
 * wrapping descriptions by UTF-8 character count.
 */
#include "option_parser.h"

#include "quoted_value.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace tallyvex {
namespace {

// The name part is padded to 36 characters, or followed by one space when it is longer, and
// continuation lines are indented by 36 spaces. At most 44 characters of description go on one
// line before wrapping.
constexpr std::size_t kDescriptionColumn = 36; // descriptions start in the column after this one
constexpr std::size_t kDescriptionWidth = 44;

// find() gives these negative indices (-1 for "?", -2 for "h"), so they never take a slot in the
// result's values.
const std::vector<OptionDefinition>& helpOptions() {
    static const std::vector<OptionDefinition> options{
        {"?", "", OptionType::Flag, "", "", "Show this help message"},
        {"h", "help", OptionType::Flag, "", "", "Show this help message"},
    };
    return options;
}

// Judges the byte length from the lead byte alone. Continuation bytes 0x80 to 0xBF count as 1, so
// malformed text still advances.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Counts characters rather than bytes, so padding and wrapping line up for non-ASCII text; a
// truncated last sequence still counts as one.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += utf8Length(static_cast<unsigned char>(text[pos])))
        ++count;
    return count;
}

// "/x" and "-x" need at least one character after the prefix, and "--x" needs one that is not a
// dash. "-", "/", "--" and "---x" are not options and are skipped by the walk.
bool isOption(std::string_view arg) {
    if (arg.size() >= 2 && arg[0] == '/')
        return true;
    if (arg.size() >= 2 && arg[0] == '-' && arg[1] != '-')
        return true;
    return arg.size() >= 3 && arg.starts_with("--") && arg[2] != '-';
}

// Lets "-5" be taken as the value of an Int64 option even though isOption calls it a short option;
// "-" alone and "-5x" do not match.
bool isNegativeNumber(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-')
        return false;
    for (const char c : arg.substr(1))
        if (c < '0' || c > '9')
            return false;
    return true;
}

/// The option as the help text names it, between the quote marks of the messages.
std::string displayName(const OptionDefinition& option) {
    std::string name;
    if (!option.shortName.empty())
        name = "/" + option.shortName;
    if (!option.longName.empty())
        name += (name.empty() ? "/" : ", /") + option.longName;
    return "`" + name + "'";
}

/// A signed decimal number: an optional sign, then digits only. Returns the reason when it is not one.
std::optional<std::string> convertInt64(std::string_view text, std::int64_t& out) {
    std::string_view digits = text;
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+'))
        digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return "parsing \"" + std::string(text) + "\": invalid syntax";
    // Parsing with the minus sign in place lets the most negative number through.
    const std::string_view parsed = negative ? text : digits;
    if (std::from_chars(parsed.data(), parsed.data() + parsed.size(), out).ec == std::errc::result_out_of_range)
        return "parsing \"" + std::string(text) + "\": value out of range";
    return std::nullopt;
}

// Breaks at the last space within the first 44 characters, or at the first space after them when
// there is none there or only at position 0. A remainder with no space is kept whole on its line.
std::string wrapDescription(std::string_view text) {
    std::string out;
    while (characterCount(text) > kDescriptionWidth) {
        std::size_t limit = 0; // byte length of the first kDescriptionWidth characters
        for (std::size_t chars = 0; chars < kDescriptionWidth; ++chars)
            limit += utf8Length(static_cast<unsigned char>(text[limit]));
        std::size_t cut = text.substr(0, limit).rfind(' ');
        if (cut == std::string_view::npos || cut == 0)
            cut = text.find(' ', limit);
        if (cut == std::string_view::npos)
            break;
        out.append(text.substr(0, cut)).append("\n").append(kDescriptionColumn, ' ');
        text.remove_prefix(cut + 1);
    }
    out.append(text);
    return out;
}

// For {"t", "timeout", Int64, "N", "3", …} this gives "  /t, /timeout:N" (16 characters) plus 20
// spaces, then the description with " (default: 3)" appended.
std::string helpLine(const OptionDefinition& option) {
    std::string line = "  ";
    if (!option.shortName.empty())
        line += "/" + option.shortName;
    if (!option.longName.empty())
        line += (option.shortName.empty() ? "/" : ", /") + option.longName;
    if (option.type != OptionType::Flag)
        line += ":" + option.valueName;
    const std::size_t width = characterCount(line);
    line.append(width < kDescriptionColumn ? kDescriptionColumn - width : 1, ' ');
    std::string description = option.description;
    if (option.type != OptionType::Flag && !option.defaultValue.empty())
        description += " (default: " + option.defaultValue + ")";
    return line + wrapDescription(description) + "\n";
}

/// Walks the arguments once; the first error or help option ends the walk.
class ArgumentWalk {
public:
    // Values are preset in definition order, so options not given keep their defaults and the
    // indices from find() address their slots.
    ArgumentWalk(const std::vector<OptionDefinition>& options, const std::vector<std::string>& args)
        : m_options(options), m_args(args) {
        m_result.values.reserve(options.size());
        for (const auto& option : options)
            m_result.values.push_back(initialValue(option));
    }

    ParseResult run() {
        // Index 0 is the program name. Non-option arguments are passed over, and apply() may move
        // m_index past a value it consumed.
        for (m_index = 1; m_index < m_args.size() && !m_done; ++m_index) {
            const std::string_view arg = m_args[m_index];
            if (arg == "--")
                break;
            if (isOption(arg))
                handleOption(arg);
        }
        return std::move(m_result);
    }

private:
    // A default that does not convert leaves 0, for example "" or "abc", because convertInt64 does
    // not touch the output then.
    static OptionValue initialValue(const OptionDefinition& option) {
        switch (option.type) {
        case OptionType::Flag:
            return false;
        case OptionType::String:
            return option.defaultValue;
        case OptionType::Int64: {
            std::int64_t value = 0;
            convertInt64(option.defaultValue, value);
            return value;
        }
        }
        return false;
    }

    // The index into m_options, or a negative number for a built-in help option; nothing when unknown.
    std::optional<int> find(std::string_view name, bool isLong) const {
        for (std::size_t i = 0; i < m_options.size(); ++i)
            if ((isLong ? m_options[i].longName : m_options[i].shortName) == name)
                return static_cast<int>(i);
        // Application options are searched first, so a definition named "h" or "help" hides the
        // built-in one.
        for (std::size_t i = 0; i < helpOptions().size(); ++i)
            if ((isLong ? helpOptions()[i].longName : helpOptions()[i].shortName) == name)
                return -1 - static_cast<int>(i);
        return std::nullopt;
    }

    const OptionDefinition& definition(int index) const {
        return index >= 0 ? m_options[static_cast<std::size_t>(index)]
                          : helpOptions()[static_cast<std::size_t>(-1 - index)];
    }

    void fail(std::string message) {
        m_result.outcome = ParseOutcome::Failed;
        m_result.message = std::move(message);
        m_done = true;
    }

    // "--name" is long and takes a value after "=". A slash argument is long when it has more than
    // one character after the slash and takes a value after ":". Every "-x…" argument is a group
    // of short letters.
    void handleOption(std::string_view arg) {
        std::string_view body;
        bool isLong = false;
        char separator = '=';
        if (arg.starts_with("--")) {
            body = arg.substr(2);
            isLong = true;
        } else if (arg[0] == '/') {
            body = arg.substr(1);
            // Any slash argument longer than two characters is looked up as a long name whole, so
            // "/tv" is the name "tv", not the letters t and v.
            isLong = characterCount(arg) > 2;
            separator = ':';
        } else {
            body = arg.substr(1);
        }

        if (isLong) {
            std::optional<std::string_view> attached;
            if (const auto pos = body.find(separator); pos != std::string_view::npos) {
                attached = body.substr(pos + 1);
                body = body.substr(0, pos);
            }
            const auto index = find(body, true);
            if (!index)
                return fail("unknown flag `" + std::string(body) + "'");
            apply(*index, attached);
            return;
        }

        // Short options: a flag's letter may be followed by more letters, a value option's by its value.
        std::optional<std::string_view> attached;
        // "-t=5" attaches "5"; the "=" form is recognised only right after the first letter of a
        // "-" group.
        const std::size_t firstLength = utf8Length(static_cast<unsigned char>(body[0]));
        if (arg[0] == '-' && body.size() > firstLength && body[firstLength] == '=') {
            attached = body.substr(firstLength + 1);
            body = body.substr(0, firstLength);
        }
        // In "-vt5", v is set as a flag and t, an Int64, takes the rest "5" as its value. A value
        // option ending the group reads the next argument instead, and a flag given the "=" value
        // fails.
        while (!body.empty() && !m_done) {
            const std::size_t length = std::min(utf8Length(static_cast<unsigned char>(body[0])), body.size());
            const std::string_view letter = body.substr(0, length);
            body.remove_prefix(length);
            const auto index = find(letter, false);
            if (!index)
                return fail("unknown flag `" + std::string(letter) + "'");
            if (definition(*index).type != OptionType::Flag && !body.empty()) {
                apply(*index, body);
                return;
            }
            apply(*index, body.empty() ? attached : std::nullopt);
        }
    }

    void apply(int index, std::optional<std::string_view> attached) {
        const OptionDefinition& option = definition(index);
        if (option.type == OptionType::Flag) {
            if (attached)
                return fail("bool flag " + displayName(option) + " cannot have an argument");
            // A help option ends the walk at once, so later arguments are never examined, even
            // malformed ones.
            if (index < 0) {
                m_result.outcome = ParseOutcome::HelpRequested;
                m_done = true;
                return;
            }
            m_result.values[static_cast<std::size_t>(index)] = true;
            return;
        }

        std::string_view value;
        if (attached) {
            value = *attached;
        } else {
            const std::string expected = "expected argument for flag " + displayName(option);
            if (m_index + 1 >= m_args.size())
                return fail(expected);
            const std::string_view next = m_args[m_index + 1];
            if (next == "--")
                return fail(expected + ", but got double dash `--'");
            // A following option is refused as the value, except a negative number for an Int64
            // option: "/t -5" gives -5, while "/e -x" fails.
            if (isOption(next) && !(option.type == OptionType::Int64 && isNegativeNumber(next)))
                return fail(expected + ", but got option `" + std::string(next) + "'");
            value = next;
            // Skips the consumed value so that run() does not look at it again.
            ++m_index;
        }
        store(index, option, value);
    }

    // A value that starts with a quote must be one whole literal and is unescaped before
    // conversion, so "\"42\"" stores 42. Any other value is used as written.
    void store(int index, const OptionDefinition& option, std::string_view raw) {
        const std::string typeName = option.type == OptionType::Int64 ? "int64" : "string";
        const auto invalid = [&](const std::string& reason) {
            fail("invalid argument for flag " + displayName(option) + " (expected " + typeName + "): " + reason);
        };
        std::string value(raw);
        if (raw.starts_with('"')) {
            auto unquoted = unquoteLiteral(raw);
            if (!unquoted)
                return invalid("invalid syntax");
            value = std::move(*unquoted);
        }
        auto& slot = m_result.values[static_cast<std::size_t>(index)];
        if (option.type == OptionType::String) {
            slot = std::move(value);
            return;
        }
        std::int64_t number = 0;
        if (const auto reason = convertInt64(value, number))
            return invalid(*reason);
        slot = number;
    }

    const std::vector<OptionDefinition>& m_options;
    const std::vector<std::string>& m_args;
    ParseResult m_result;
    std::size_t m_index = 1;
    bool m_done = false;
};

} // namespace

OptionParser::OptionParser(std::vector<OptionDefinition> options) : m_options(std::move(options)) {}

ParseResult OptionParser::parse(const std::vector<std::string>& args) const {
    return ArgumentWalk(m_options, args).run();
}

// Only the part after the last "/" of the program path is shown, so "/usr/bin/tallyvex" gives
// "tallyvex".
std::string OptionParser::helpText(std::string_view invokedAs) const {
    const auto slash = invokedAs.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? invokedAs : invokedAs.substr(slash + 1);
    std::string text = "Usage:\n  " + std::string(name) + " [OPTIONS]\n\nApplication Options:\n";
    for (const auto& option : m_options)
        text += helpLine(option);
    text += "\nHelp Options:\n";
    for (const auto& option : helpOptions())
        text += helpLine(option);
    return text + "\n";
}

} // namespace tallyvex
