/*
 * Pins down the tallyvex command-line grammar through parseCommandLine. Parameterized suites list
 * argument vectors that must parse into endpoint, timeout and version values, ones that must fail
 * with an exact message, and ones that must produce the help text. Separate tests check the
 * program name shown in the help and the escapes unquoteLiteral accepts. parse puts a program name
 * in front, so each case lists only the options.
 */
#include "command_line.h"
#include "quoted_value.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvex {
namespace {

// The exact help output. Its program line is the argv[0] that parse sets, tallyvex, and each
// option is listed under its '/' forms.
constexpr const char* kHelpText =
    "Usage:\n"
    "  tallyvex [OPTIONS]\n"
    "\n"
    "Application Options:\n"
    "  /e, /v2ray-endpoint:HOST:PORT     V2Ray API endpoint (default: 127.0.0.1:8080)\n"
    "  /t, /timeout:N                    The timeout in seconds for every individual\n"
    "                                    scrape (default: 3)\n"
    "  /v, /version                      Display the version and exit\n"
    "\n"
    "Help Options:\n"
    "  /?                                Show this help message\n"
    "  /h, /help                         Show this help message\n"
    "\n";

// Renders arguments as a bracketed, space-separated list, so {"-t", "3"} becomes [-t 3]. The
// PrintTo overloads use it so that failures show the arguments.
std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const auto& argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return "[" + text + "]";
}

// Puts the program name first, as argv would, so that cases list only what follows it.
CommandLine parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tallyvex");
    return parseCommandLine(arguments);
}

struct AcceptedCase {
    std::vector<std::string> arguments;
    std::string endpoint;
    std::int64_t timeout;
    bool version;
};

// gtest finds this PrintTo by argument-dependent lookup and uses it to print a failing case's
// parameter.
void PrintTo(const AcceptedCase& c, std::ostream* out) {
    *out << joined(c.arguments);
}

class AcceptedForms : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedForms, FillTheOptions) {
    const AcceptedCase& c = GetParam();
    const CommandLine line = parse(c.arguments);
    ASSERT_EQ(line.outcome, ParseOutcome::Parsed) << line.text;
    EXPECT_EQ(line.opts.V2RayEndpoint, c.endpoint);
    EXPECT_EQ(line.opts.ScrapeTimeoutInSeconds, c.timeout);
    EXPECT_EQ(line.opts.Version, c.version);
}

// The same default the help text shows. Cases that never set -e expect it, just as cases without
// -t expect the timeout 3.
const std::string kDefaultEndpoint = "127.0.0.1:8080";

// Each case gives the arguments, then the expected endpoint, timeout and version flag; the first,
// with no arguments, shows the defaults. Values follow as the next argument, after = for dash
// forms, after : for slash forms, or glued to a short letter. For example, "-e=" sets an empty
// endpoint and "-0" parses as timeout 0.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, AcceptedForms,
    ::testing::Values(
        AcceptedCase{{}, kDefaultEndpoint, 3, false},
        // The engine's own call.
        AcceptedCase{{"-e", "127.0.0.1:8194", "-t", "3"}, "127.0.0.1:8194", 3, false},
        AcceptedCase{{"/e", "h:1", "/t", "7"}, "h:1", 7, false},
        AcceptedCase{{"--v2ray-endpoint", "h:1", "--timeout", "7"}, "h:1", 7, false},
        AcceptedCase{{"/v2ray-endpoint", "h:1", "/timeout", "7"}, "h:1", 7, false},
        AcceptedCase{{"-e=h:1", "-t=7"}, "h:1", 7, false},
        AcceptedCase{{"--v2ray-endpoint=h:1", "--timeout=7"}, "h:1", 7, false},
        AcceptedCase{{"/v2ray-endpoint:h:1", "/timeout:7"}, "h:1", 7, false},
        AcceptedCase{{"-eh:1", "-t7"}, "h:1", 7, false}, AcceptedCase{{"-e=", "-t", "-0"}, "", 0, false},
        // Only the first separator splits; the rest belongs to the value.
        AcceptedCase{{"--v2ray-endpoint=a=b", "/v2ray-endpoint:c:d"}, "c:d", 3, false},
        // A negative number is a value for the integer option, not an option.
        AcceptedCase{{"-t", "-5"}, kDefaultEndpoint, -5, false},
        AcceptedCase{{"/timeout", "-12"}, kDefaultEndpoint, -12, false},
        AcceptedCase{{"-t", "+4"}, kDefaultEndpoint, 4, false},
        AcceptedCase{{"-t", "-9223372036854775808"}, kDefaultEndpoint, INT64_MIN, false},
        AcceptedCase{{"-t", "9223372036854775807"}, kDefaultEndpoint, INT64_MAX, false},
        // The later value wins.
        AcceptedCase{{"-t", "1", "--timeout=2", "-e", "a:1", "-e", "b:2"}, "b:2", 2, false},
        // Non-options are ignored, and "--" ends the options.
        AcceptedCase{{"stray", "-", "---x", "/", "-t", "4", "--", "-t", "9", "-x"}, kDefaultEndpoint, 4, false},
        // Values that look like something else but are not options.
        AcceptedCase{{"-e", "-"}, "-", 3, false}, AcceptedCase{{"-e", "/"}, "/", 3, false},
        // Quoted values are unquoted.
        AcceptedCase{{"-e", "\"127.0.0.1:8194\""}, "127.0.0.1:8194", 3, false},
        AcceptedCase{{"-e=\"a\\tb\\\"c\\\\\"", "-t", "\"5\""}, "a\tb\"c\\", 5, false},
        AcceptedCase{{"-e", "\"\\x41\\101\\u00e9\\U0001F600\""}, "AA\xC3\xA9\xF0\x9F\x98\x80", 3, false},
        AcceptedCase{{"-e", "a\"b"}, "a\"b", 3, false},
        // Flags in every form, and a flag followed by more short letters.
        AcceptedCase{{"-v"}, kDefaultEndpoint, 3, true}, AcceptedCase{{"/v"}, kDefaultEndpoint, 3, true},
        AcceptedCase{{"--version"}, kDefaultEndpoint, 3, true},
        AcceptedCase{{"/version"}, kDefaultEndpoint, 3, true}, AcceptedCase{{"-vt5"}, kDefaultEndpoint, 5, true},
        AcceptedCase{{"-v", "-e", "x:1"}, "x:1", 3, true}));

// An argument vector and the exact error text the parser must give for it.
struct RefusedCase {
    std::vector<std::string> arguments;
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << joined(c.arguments);
}

class RefusedForms : public ::testing::TestWithParam<RefusedCase> {};

// A failure carries its message in line.text, the same field that holds the help text.
TEST_P(RefusedForms, GiveTheParsersMessage) {
    const CommandLine line = parse(GetParam().arguments);
    EXPECT_EQ(line.outcome, ParseOutcome::Failed);
    EXPECT_EQ(line.text, GetParam().message);
}

// Messages quote names between a backtick and an apostrophe and name a known flag by both its '/'
// forms, whatever form was written. Unknown names appear as written, so /timeout=3 is reported as
// `timeout=3'. The endpoint option refuses -5 as an option. Timeouts beyond INT64_MAX are out of
// range.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, RefusedForms,
    ::testing::Values(
        RefusedCase{{"-x"}, "unknown flag `x'"}, RefusedCase{{"/x"}, "unknown flag `x'"},
        RefusedCase{{"--endpoint", "a"}, "unknown flag `endpoint'"}, RefusedCase{{"--e", "a"}, "unknown flag `e'"},
        RefusedCase{{"--bogus=1"}, "unknown flag `bogus'"},
        // A short "/" option takes its value only as the next argument.
        RefusedCase{{"/e:127.0.0.1:1"}, "unknown flag `e'"},
        // Each prefix has its own separator.
        RefusedCase{{"/timeout=3"}, "unknown flag `timeout=3'"},
        RefusedCase{{"--timeout:3"}, "unknown flag `timeout:3'"}, RefusedCase{{"-vx"}, "unknown flag `x'"},
        RefusedCase{{"-e"}, "expected argument for flag `/e, /v2ray-endpoint'"},
        RefusedCase{{"/timeout"}, "expected argument for flag `/t, /timeout'"},
        RefusedCase{{"-e", "-t", "3"}, "expected argument for flag `/e, /v2ray-endpoint', but got option `-t'"},
        RefusedCase{{"-e", "/v"}, "expected argument for flag `/e, /v2ray-endpoint', but got option `/v'"},
        RefusedCase{{"-e", "-5"}, "expected argument for flag `/e, /v2ray-endpoint', but got option `-5'"},
        RefusedCase{{"-t", "--timeout"}, "expected argument for flag `/t, /timeout', but got option `--timeout'"},
        RefusedCase{{"-t", "--"}, "expected argument for flag `/t, /timeout', but got double dash `--'"},
        RefusedCase{{"-t", "abc"},
                    "invalid argument for flag `/t, /timeout' (expected int64): parsing \"abc\": invalid syntax"},
        RefusedCase{{"-t=3s"},
                    "invalid argument for flag `/t, /timeout' (expected int64): parsing \"3s\": invalid syntax"},
        RefusedCase{{"/timeout:"},
                    "invalid argument for flag `/t, /timeout' (expected int64): parsing \"\": invalid syntax"},
        RefusedCase{{"-t", "1.5"},
                    "invalid argument for flag `/t, /timeout' (expected int64): parsing \"1.5\": invalid syntax"},
        RefusedCase{{"-t", "+-1"},
                    "invalid argument for flag `/t, /timeout' (expected int64): parsing \"+-1\": invalid syntax"},
        RefusedCase{{"-t", "9223372036854775808"},
                    "invalid argument for flag `/t, /timeout' (expected int64): "
                    "parsing \"9223372036854775808\": value out of range"},
        RefusedCase{{"-e", "\"unterminated"},
                    "invalid argument for flag `/e, /v2ray-endpoint' (expected string): invalid syntax"},
        RefusedCase{{"-e", "\"a\"b\""},
                    "invalid argument for flag `/e, /v2ray-endpoint' (expected string): invalid syntax"},
        RefusedCase{{"-t", "\"\\q\""},
                    "invalid argument for flag `/t, /timeout' (expected int64): invalid syntax"},
        RefusedCase{{"-v=1"}, "bool flag `/v, /version' cannot have an argument"},
        RefusedCase{{"--version=true"}, "bool flag `/v, /version' cannot have an argument"},
        RefusedCase{{"/version:1"}, "bool flag `/v, /version' cannot have an argument"},
        RefusedCase{{"--help=1"}, "bool flag `/h, /help' cannot have an argument"},
        // The first error ends parsing, also before a help option.
        RefusedCase{{"-x", "-h"}, "unknown flag `x'"}));

// Each parameter is a whole argument vector after the program name; -? is accepted alongside /?.
class HelpForms : public ::testing::TestWithParam<std::vector<std::string>> {};

// Help is reported as HelpRequested together with the full text, not as a failure.
TEST_P(HelpForms, GiveTheHelpText) {
    const CommandLine line = parse(GetParam());
    EXPECT_EQ(line.outcome, ParseOutcome::HelpRequested);
    EXPECT_EQ(line.text, kHelpText);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, HelpForms,
                         ::testing::Values(std::vector<std::string>{"-h"}, std::vector<std::string>{"--help"},
                                           std::vector<std::string>{"/h"}, std::vector<std::string>{"/help"},
                                           std::vector<std::string>{"/?"}, std::vector<std::string>{"-?"},
                                           // Help wins over the version, in either order.
                                           std::vector<std::string>{"-v", "-h"},
                                           std::vector<std::string>{"/?", "-v"}, std::vector<std::string>{"-vh"},
                                           // Options after the help option are not examined.
                                           std::vector<std::string>{"-h", "-x", "-t", "abc"},
                                           std::vector<std::string>{"-e", "a:1", "--help", "-e"}));

TEST(CommandLineHelp, NamesTheProgramAsInvokedWithoutItsFolder) {
    EXPECT_EQ(parseCommandLine({"/opt/zelvan/bin/tallyvex", "-h"}).text, kHelpText);
    const std::string renamed = parseCommandLine({"./stats-reader", "/?"}).text;
    EXPECT_EQ(renamed.substr(0, renamed.find('\n', 7) + 1), "Usage:\n  stats-reader [OPTIONS]\n");
    EXPECT_EQ(parseCommandLine({"reader.exe", "-h"}).text.substr(7, 23), "  reader.exe [OPTIONS]\n");
}

// Each malformed literal must yield no value. The cases cover missing quotes, a backslash that
// escapes the closing quote, short or non-hex \x escapes, an octal above \377 or with fewer than
// three digits, a surrogate, a code point beyond U+10FFFF, the \' escape and a raw newline. The
// valid literals show the empty string and that \000 yields a real NUL byte, hence the explicit
// length 7.
TEST(QuotedValue, RefusesMalformedLiterals) {
    for (const char* text : {"\"", "\"abc", "abc\"", "\"a\\\"", "\"\\x4\"", "\"\\xZZ\"", "\"\\400\"", "\"\\12\"",
                             "\"\\uD800\"", "\"\\U00110000\"", "\"\\'\"", "\"a\nb\""})
        EXPECT_FALSE(unquoteLiteral(text).has_value()) << text;
    EXPECT_EQ(unquoteLiteral("\"\""), std::string());
    EXPECT_EQ(unquoteLiteral("\"\\a\\b\\f\\n\\r\\v\\000\""), std::string("\a\b\f\n\r\v\0", 7));
}

} // namespace
} // namespace tallyvex
