// taskkill /f /im IMAGE: ends the current user's processes of IMAGE that were started from this program's
// own folder (the application folder), never another folder's or another user's. Its messages follow the
// Windows tool's; the client reads neither them nor the exit status.
#include "process_table.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

std::string ownFolder() {
    char self[4096];
    const auto length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
    return path.substr(0, path.find_last_of('/'));
}

int usage() {
    std::fprintf(stderr, "ERROR: Invalid syntax. Only \"/f /im IMAGE\" is supported here.\n");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string image;
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        if (strcasecmp(argv[i], "/f") == 0)
            force = true;
        else if (strcasecmp(argv[i], "/im") == 0 && i + 1 < argc)
            image = argv[++i];
        else
            return usage();
    }
    if (image.empty())
        return usage();

    const std::string folder = ownFolder();
    int ended = 0;
    for (const auto& entry : taskkill_stand_in::ownProcesses()) {
        if (!taskkill_stand_in::isImageOf(entry, image, folder))
            continue;
        if (kill(entry.pid, force ? SIGKILL : SIGTERM) == 0) {
            std::printf("SUCCESS: The process \"%s\" with PID %d has been terminated.\n", image.c_str(),
                        entry.pid);
            ++ended;
        }
    }
    if (ended == 0) {
        std::fprintf(stderr, "ERROR: The process \"%s\" not found.\n", image.c_str());
        return 128;
    }
    return 0;
}
