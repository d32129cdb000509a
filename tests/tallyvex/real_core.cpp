#include "real_core.h"

#include "child_process.h"
#include "loopback.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tallyvex::testing {
namespace {

// The statistics inbound has no tag, so the core keeps no counters for it: the queries themselves would
// otherwise change the sums between two readings. Zero linger times end a relayed connection (and so add
// it to the counters) as soon as one side closes.
std::string coreConfiguration(int socksPort, int apiPort) {
    return R"({
  "log": {"loglevel": "warning"},
  "stats": {},
  "api": {"tag": "api", "services": ["StatsService"]},
  "policy": {"system": {"statsInboundUplink": true, "statsInboundDownlink": true},
             "levels": {"0": {"uplinkOnly": 0, "downlinkOnly": 0}}},
  "inbounds": [
    {"tag": "mixed-in", "listen": "127.0.0.1", "port": )" +
           std::to_string(socksPort) + R"(, "protocol": "socks",
     "settings": {"auth": "noauth", "udp": false}},
    {"listen": "127.0.0.1", "port": )" +
           std::to_string(apiPort) + R"(, "protocol": "dokodemo-door",
     "settings": {"address": "127.0.0.1", "port": 1}}
  ],
  "outbounds": [{"tag": "direct", "protocol": "freedom"}],
  "routing": {"rules": [{"type": "field", "ip": ["127.0.0.1"], "port": "1", "outboundTag": "api"}]}
})";
}

} // namespace

RealCore::RealCore() : m_socksPort(freeLoopbackPort()), m_apiPort(freeLoopbackPort()) {
    m_folder = std::filesystem::temp_directory_path() /
               ("tallyvex-core-" + std::to_string(getpid()) + "-" + std::to_string(m_apiPort));
    std::filesystem::create_directories(m_folder);
    const auto config = m_folder / "config.json";
    std::ofstream(config) << coreConfiguration(m_socksPort, m_apiPort);
    // The core logs every connection; none of it is of use to a test or a benchmark.
    m_pid = startSilenced({kCoreProgram, "-config", config.string()});
}

RealCore::~RealCore() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    std::filesystem::remove_all(m_folder);
}

bool RealCore::installed() {
    return std::filesystem::exists(kCoreProgram) && std::filesystem::exists(kCoreTool);
}

bool RealCore::waitUntilReady() const {
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 100 && m_pid > 0; ++attempt) {
        if (acceptsConnections(m_apiPort) && acceptsConnections(m_socksPort))
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

} // namespace tallyvex::testing
