// A second process for the lock tests: tries to open one box and says how it went in its exit status.
//   box_open_probe FOLDER BOX   exit 0: opened, 3: open in another process, 4: any other failure
#include "store/box_error.h"
#include "store/box_file.h"
#include "store/type_adapter.h"
#include "store/vpn_class_adapter.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#ifdef _WIN32
// clang-format off
#include <windows.h> // before shellapi.h, which relies on its types
#include <shellapi.h>
// clang-format on
#endif

namespace {

// The arguments as paths. On Windows the narrow argv is in the ANSI code page, which cannot hold every
// folder name: the wide command line is read instead.
std::vector<std::filesystem::path> arguments([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
    std::vector<std::filesystem::path> paths;
#ifdef _WIN32
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i)
        paths.emplace_back(wide[i]);
    ::LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i)
        paths.emplace_back(argv[i]);
#endif
    return paths;
}

} // namespace

int main(int argc, char** argv) {
    using namespace zelvan::store;
    const auto args = arguments(argc, argv);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: box_open_probe FOLDER BOX\n");
        return 2;
    }
    auto registry = std::make_shared<AdapterRegistry>();
    registry->registerAdapter(std::make_shared<VPNClassAdapter>());
    try {
        BoxFile::open(args[0], args[1].string(), registry);
        return 0;
    } catch (const BoxError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return error.kind() == BoxErrorKind::Locked ? 3 : 4;
    }
}
