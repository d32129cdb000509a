#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace grpc {
class Server;
}

namespace tallyvex::testing {

/// What the scripted statistics service answers.
struct StatsScript {
    std::vector<std::pair<std::string, std::int64_t>> counters;
    std::uint32_t uptime = 0;
    bool failQuery = false;
    bool failSysStats = false;
    /// How long QueryStats waits before it answers (or until the caller gives up).
    std::chrono::milliseconds queryDelay{0};
};

/// A StatsService on 127.0.0.1 with a port of the system's choice, answering from a script.
class FakeStatsServer {
public:
    explicit FakeStatsServer(StatsScript script);
    ~FakeStatsServer();

    std::string endpoint() const { return "127.0.0.1:" + std::to_string(m_port); }
    int queryCalls() const;
    int sysStatsCalls() const;
    /// The pattern and reset flag of the last QueryStats request.
    std::string lastPattern() const;
    bool lastReset() const;

    struct Service;

private:
    std::unique_ptr<Service> m_service;
    std::unique_ptr<grpc::Server> m_server;
    int m_port = 0;
};

} // namespace tallyvex::testing
