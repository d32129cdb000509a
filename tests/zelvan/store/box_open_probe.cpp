// A second process for the lock tests: tries to open one box and says how it went in its exit status.
//   box_open_probe FOLDER BOX   exit 0: opened, 3: open in another process, 4: any other failure
#include "store/box_error.h"
#include "store/box_file.h"
#include "store/type_adapter.h"
#include "store/vpn_class_adapter.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    using namespace zelvan::store;
    if (argc != 3) {
        std::fprintf(stderr, "usage: box_open_probe FOLDER BOX\n");
        return 2;
    }
    auto registry = std::make_shared<AdapterRegistry>();
    registry->registerAdapter(std::make_shared<VPNClassAdapter>());
    try {
        BoxFile::open(argv[1], argv[2], registry);
        return 0;
    } catch (const BoxError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return error.kind() == BoxErrorKind::Locked ? 3 : 4;
    }
}
