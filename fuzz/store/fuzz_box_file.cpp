// Opens arbitrary bytes as a box file. The opening either keeps a prefix of whole frames (cutting the rest
// off the file) or fails with BoxError and leaves the file alone; a box that opened takes another frame
// and reopens with it. Anything else (a crash, another exception, a hang) is a finding.
//
// An input that starts with 'F' is a list of frame contents instead (a length byte, then that many bytes),
// each wrapped with its length and a matching CRC-32: random bytes rarely carry a valid checksum, and this
// way the key and value decoders see them.
#include "store/box_error.h"
#include "store/box_file.h"
#include "store/crc32.h"
#include "store/type_adapter.h"
#include "store/vpn_class_adapter.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace zelvan::store;

namespace {

struct Workspace {
    fs::path folder;
    std::shared_ptr<AdapterRegistry> registry = std::make_shared<AdapterRegistry>();

    Workspace() {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "zelvan-fuzz-box-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        registry->registerAdapter(std::make_shared<VPNClassAdapter>());
    }
    ~Workspace() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

std::vector<std::uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void appendUint32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(value >> shift));
}

std::vector<std::uint8_t> boxFileFrom(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || data[0] != 'F')
        return {data, data + size};
    std::vector<std::uint8_t> file;
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = data[at++];
        if (length > size - at) { // a torn tail, as it stands
            file.insert(file.end(), data + at - 1, data + size);
            break;
        }
        const std::size_t start = file.size();
        appendUint32(file, std::uint32_t(length + 8));
        file.insert(file.end(), data + at, data + at + length);
        appendUint32(file, zelvan::store::crc32({file.data() + start, file.size() - start}));
        at += length;
    }
    return file;
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Workspace workspace;
    const fs::path box = workspace.folder / "fuzz.hive";
    const std::vector<std::uint8_t> input = boxFileFrom(data, size);
    {
        std::ofstream out(box, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    }

    std::size_t live = 0;
    try {
        OpenedBox opened = BoxFile::open(workspace.folder, "fuzz", workspace.registry);
        const std::vector<std::uint8_t> kept = readAll(box);
        check(opened.cutBytes <= input.size());
        check(kept.size() == input.size() - opened.cutBytes);
        check(std::equal(kept.begin(), kept.end(), input.begin()));
        check(opened.file->fileSize() == kept.size());
        opened.values.insert_or_assign(std::string("fuzz"), std::string("appended"));
        live = opened.values.size();
        const FrameEntry appended[] = {FrameEntry{std::string("fuzz"), std::string("appended")}};
        opened.file->append(appended);
    } catch (const BoxError&) {
        check(readAll(box) == input);
        return 0;
    }

    OpenedBox reopened = BoxFile::open(workspace.folder, "fuzz", workspace.registry);
    check(reopened.cutBytes == 0);
    check(reopened.values.size() == live);
    const auto it = reopened.values.find(std::string("fuzz"));
    check(it != reopened.values.end() && std::get<std::string>(it->second) == "appended");
    return 0;
}
