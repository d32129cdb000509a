#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace tallyvex::testing {

inline const std::string kCoreProgram = "/usr/bin/v2ray";
inline const std::string kCoreTool = "/usr/bin/v2ctl";

/// Debian's v2ray on free loopback ports: a socks inbound "mixed-in" with traffic counters and the
/// statistics service. Stopped when the object goes.
class RealCore {
public:
    RealCore();
    ~RealCore();
    RealCore(const RealCore&) = delete;
    RealCore& operator=(const RealCore&) = delete;

    static bool installed();

    /// Waits until both inbounds accept connections; false when the core did not come up within 5 s.
    bool waitUntilReady() const;

    int socksPort() const { return m_socksPort; }
    std::string apiEndpoint() const { return "127.0.0.1:" + std::to_string(m_apiPort); }

private:
    int m_socksPort;
    int m_apiPort;
    std::filesystem::path m_folder;
    pid_t m_pid = 0;
};

} // namespace tallyvex::testing
