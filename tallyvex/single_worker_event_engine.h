#pragma once

#include <condition_variable>
#include <cstdint>
#include <grpc/event_engine/event_engine.h>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace tallyvex {

/// An event engine for a process that makes a couple of calls and ends: all its tasks and timers run on one
/// worker thread, started on the first task. gRPC's built-in engine starts a pool of a thread per CPU at
/// initialisation, which costs more than the calls themselves. It opens no connections and no listeners;
/// the channel's own socket code does that.
class SingleWorkerEventEngine final : public grpc_event_engine::experimental::EventEngine {
public:
    SingleWorkerEventEngine() = default;
    ~SingleWorkerEventEngine() override;

    bool IsWorkerThread() override;
    std::unique_ptr<DNSResolver> GetDNSResolver(const DNSResolver::ResolverOptions& options) override;
    void Run(Closure* closure) override;
    void Run(absl::AnyInvocable<void()> closure) override;
    TaskHandle RunAfter(Duration when, Closure* closure) override;
    TaskHandle RunAfter(Duration when, absl::AnyInvocable<void()> closure) override;
    bool Cancel(TaskHandle handle) override;
    absl::StatusOr<std::unique_ptr<Listener>> CreateListener(
        Listener::AcceptCallback onAccept, absl::AnyInvocable<void(absl::Status)> onShutdown,
        const grpc_event_engine::experimental::EndpointConfig& config,
        std::unique_ptr<grpc_event_engine::experimental::MemoryAllocatorFactory> allocatorFactory) override;
    ConnectionHandle Connect(OnConnectCallback onConnect, const ResolvedAddress& address,
                             const grpc_event_engine::experimental::EndpointConfig& config,
                             grpc_event_engine::experimental::MemoryAllocator allocator,
                             Duration timeout) override;
    bool CancelConnect(ConnectionHandle handle) override;

private:
    using Clock = std::chrono::steady_clock;
    using Key = std::pair<Clock::time_point, std::int64_t>; // due time, then order of arrival

    TaskHandle schedule(Duration when, absl::AnyInvocable<void()> task);
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<Key, absl::AnyInvocable<void()>> m_tasks;
    std::map<std::int64_t, Clock::time_point> m_dueById;
    std::int64_t m_nextId = 1;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace tallyvex
