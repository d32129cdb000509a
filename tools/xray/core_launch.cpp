#include "core_launch.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace xray_stand_in {
namespace {

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

std::string execCore(const std::string& configJson, const std::string& applicationFolder) {
    // The configuration travels through a pipe that is filled and closed before the exec, so no file is
    // left behind and nothing waits on the core to read it.
    int fds[2];
    if (pipe(fds) != 0) {
        return systemError("cannot create a pipe for the core's configuration");
    }
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    while (written < configJson.size()) {
        const auto n = write(fds[1], configJson.data() + written, configJson.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            close(fds[0]);
            close(fds[1]);
            return systemError("cannot hand the configuration to the core");
        }
        written += static_cast<std::size_t>(n);
    }
    close(fds[1]);
    if (dup2(fds[0], STDIN_FILENO) < 0) {
        return systemError("cannot hand the configuration to the core");
    }
    close(fds[0]);

    setenv("ZELVAN_CORE_FOLDER", applicationFolder.c_str(), 1);

    char program[] = "v2ray";
    char configOption[] = "-config";
    char configSource[] = "stdin:";
    char formatOption[] = "-format";
    char format[] = "json";
    char* arguments[] = {program, configOption, configSource, formatOption, format, nullptr};
    execvp(program, arguments);
    return systemError("cannot start v2ray");
}

} // namespace xray_stand_in
