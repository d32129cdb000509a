/*
 * Hosts a scripted gRPC StatsService on a loopback port chosen by the system. The Service answers
 * QueryStats and GetSysStats from its fixed StatsScript. It also counts calls and remembers the
 * last query's pattern and reset flag under a mutex, because gRPC handlers run on server threads
 * while the test reads those values through FakeStatsServer's accessors.
 */
#include "fake_stats_server.h"

#include "command.grpc.pb.h"

#include <grpcpp/grpcpp.h>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tallyvex::testing {

namespace api = v2ray::core::app::stats::command;

struct FakeStatsServer::Service final : api::StatsService::Service {
    explicit Service(StatsScript script) : script(std::move(script)) {}

    grpc::Status QueryStats(grpc::ServerContext* context, const api::QueryStatsRequest* request,
                            api::QueryStatsResponse* response) override {
        {
            std::lock_guard lock(mutex);
            ++queryCalls;
            lastPattern = request->pattern();
            lastReset = request->reset();
        }
        // The delay is slept in 10 ms steps so that a caller who cancels or times out ends the
        // wait early. The scripted failure or the counters follow either way.
        const auto until = std::chrono::steady_clock::now() + script.queryDelay;
        while (std::chrono::steady_clock::now() < until && !context->IsCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (script.failQuery)
            return {grpc::StatusCode::UNAVAILABLE, "scripted failure"};
        for (const auto& [name, value] : script.counters) {
            auto* stat = response->add_stat();
            stat->set_name(name);
            stat->set_value(value);
        }
        return grpc::Status::OK;
    }

    grpc::Status GetSysStats(grpc::ServerContext*, const api::SysStatsRequest*,
                             api::SysStatsResponse* response) override {
        {
            std::lock_guard lock(mutex);
            ++sysStatsCalls;
        }
        if (script.failSysStats)
            return {grpc::StatusCode::INTERNAL, "scripted failure"};
        response->set_threads(12);
        response->set_heap_in_use(1u << 20);
        response->set_uptime(script.uptime);
        return grpc::Status::OK;
    }

    const StatsScript script;
    mutable std::mutex mutex;
    int queryCalls = 0;
    int sysStatsCalls = 0;
    std::string lastPattern;
    bool lastReset = false;
};

FakeStatsServer::FakeStatsServer(StatsScript script) : m_service(std::make_unique<Service>(std::move(script))) {
    grpc::ServerBuilder builder;
    // Port 0 lets the system pick a free port, which BuildAndStart writes into m_port; a port
    // still 0 afterwards means binding failed.
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &m_port);
    builder.RegisterService(m_service.get());
    m_server = builder.BuildAndStart();
    if (!m_server || m_port == 0)
        throw std::runtime_error("the fake statistics service did not start");
}

FakeStatsServer::~FakeStatsServer() {
    // Shutdown gives running calls, such as one held by a long queryDelay, one second before they
    // are cancelled, and Wait blocks until the server stops. Because m_server is declared after
    // m_service it is destroyed first, so the Service outlives every handler.
    m_server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(1));
    m_server->Wait();
}

int FakeStatsServer::queryCalls() const {
    std::lock_guard lock(m_service->mutex);
    return m_service->queryCalls;
}

int FakeStatsServer::sysStatsCalls() const {
    std::lock_guard lock(m_service->mutex);
    return m_service->sysStatsCalls;
}

std::string FakeStatsServer::lastPattern() const {
    std::lock_guard lock(m_service->mutex);
    return m_service->lastPattern;
}

bool FakeStatsServer::lastReset() const {
    std::lock_guard lock(m_service->mutex);
    return m_service->lastReset;
}

} // namespace tallyvex::testing
