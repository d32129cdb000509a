// Stand-in for the proxy core: `xray run -c PATH [--disable-color]`.
#include "core_config.h"
#include "core_launch.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

// A malformed command line exits with 2; a document that cannot be read, translated or handed to
// the core exits with 1.
constexpr int usageFailure = 2;
constexpr int documentFailure = 1;

int usage() {
    std::cerr << "usage: xray run -c PATH [--disable-color]\n";
    return usageFailure;
}

// Gives the file's bytes unchanged, or none when the path cannot be opened or its read throws.
std::optional<std::string> readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return std::nullopt;
    }
    try {
        // A folder opens like a file and fails only on the first read.
        return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace xray_stand_in;
    // After "run", "-c PATH" may stand anywhere and "--disable-color" is accepted and ignored; a
    // repeated -c keeps the last path, so "run -c a -c b" reads b, while a trailing "-c" with no
    // path falls to usage.
    if (argc < 2 || std::string_view(argv[1]) != "run") {
        return usage();
    }
    std::string path;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "-c" && i + 1 < argc) {
            path = argv[++i];
        } else if (argument != "--disable-color") {
            return usage();
        }
    }
    if (path.empty()) {
        return usage();
    }

    const auto text = readWhole(path);
    if (!text) {
        std::cerr << "xray: cannot read " << path << "\n";
        return documentFailure;
    }

    std::string configJson;
    try {
        // A malformed ZELVAN_XRAY_PORT_MOVES throws std::invalid_argument, which the catch below
        // reports like a document error with exit code 1.
        const auto config = translateDocument(parseDocument(*text), PortMoves::fromEnvironment());
        configJson = config.v2ray.dump();
        // std::endl flushes the notice before the exec, which replaces the process and would drop
        // output still buffered.
        std::cout << directNotice(config) << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "xray: cannot serve " << path << ": " << error.what() << "\n";
        return documentFailure;
    }
    // The engine writes its document into its application folder.
    const auto failure = execCore(configJson, std::filesystem::absolute(path).parent_path().string());
    std::cerr << "xray: " << failure << "\n";
    return documentFailure;
}
