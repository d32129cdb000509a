// gRPC's event engine interface is experimental and may change in any release; this file is the only user
// of it. Building with -DTALLYVEX_SINGLE_WORKER_ENGINE=OFF leaves gRPC's own engine in place instead.
#include "event_engine_choice.h"

#include <absl/status/status.h>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <grpc/event_engine/event_engine.h>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace tallyvex {
namespace {

using grpc_event_engine::experimental::EndpointConfig;
using grpc_event_engine::experimental::EventEngine;
using grpc_event_engine::experimental::MemoryAllocator;
using grpc_event_engine::experimental::MemoryAllocatorFactory;

/// An event engine for a process that makes a couple of calls and ends: all its tasks and timers run on one
/// worker thread, started on the first task. gRPC's built-in engine starts a pool of a thread per CPU at
/// initialisation, which costs more than the calls themselves. It opens no connections and no listeners;
/// the channel's own socket code does that.
class SingleWorkerEventEngine final : public EventEngine {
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
    absl::StatusOr<std::unique_ptr<Listener>>
    CreateListener(Listener::AcceptCallback onAccept, absl::AnyInvocable<void(absl::Status)> onShutdown,
                   const EndpointConfig& config,
                   std::unique_ptr<MemoryAllocatorFactory> allocatorFactory) override;
    ConnectionHandle Connect(OnConnectCallback onConnect, const ResolvedAddress& address,
                             const EndpointConfig& config, MemoryAllocator allocator, Duration timeout) override;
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

SingleWorkerEventEngine::~SingleWorkerEventEngine() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

bool SingleWorkerEventEngine::IsWorkerThread() {
    return std::this_thread::get_id() == m_worker.get_id();
}

std::unique_ptr<EventEngine::DNSResolver>
SingleWorkerEventEngine::GetDNSResolver(const DNSResolver::ResolverOptions&) {
    return nullptr; // names are resolved by the channel's own resolver
}

void SingleWorkerEventEngine::Run(Closure* closure) {
    schedule(Duration::zero(), [closure] { closure->Run(); });
}

void SingleWorkerEventEngine::Run(absl::AnyInvocable<void()> closure) {
    schedule(Duration::zero(), std::move(closure));
}

EventEngine::TaskHandle SingleWorkerEventEngine::RunAfter(Duration when, Closure* closure) {
    return schedule(when, [closure] { closure->Run(); });
}

EventEngine::TaskHandle SingleWorkerEventEngine::RunAfter(Duration when, absl::AnyInvocable<void()> closure) {
    return schedule(when, std::move(closure));
}

bool SingleWorkerEventEngine::Cancel(TaskHandle handle) {
    absl::AnyInvocable<void()> cancelled; // destroyed outside the lock: it may hold references into gRPC
    std::lock_guard lock(m_mutex);
    const auto due = m_dueById.find(handle.keys[0]);
    if (due == m_dueById.end())
        return false;
    const auto task = m_tasks.find({due->second, due->first});
    cancelled = std::move(task->second);
    m_tasks.erase(task);
    m_dueById.erase(due);
    return true;
}

absl::StatusOr<std::unique_ptr<EventEngine::Listener>>
SingleWorkerEventEngine::CreateListener(Listener::AcceptCallback, absl::AnyInvocable<void(absl::Status)>,
                                        const EndpointConfig&, std::unique_ptr<MemoryAllocatorFactory>) {
    return absl::UnimplementedError("this process serves nothing");
}

EventEngine::ConnectionHandle SingleWorkerEventEngine::Connect(OnConnectCallback onConnect, const ResolvedAddress&,
                                                               const EndpointConfig&, MemoryAllocator, Duration) {
    // Called back exactly once and asynchronously, as the interface demands.
    schedule(Duration::zero(), [callback = std::move(onConnect)]() mutable {
        callback(absl::UnimplementedError("connections are opened by the channel's own socket code"));
    });
    return ConnectionHandle{{0, 0}};
}

bool SingleWorkerEventEngine::CancelConnect(ConnectionHandle) {
    return false;
}

EventEngine::TaskHandle SingleWorkerEventEngine::schedule(Duration when, absl::AnyInvocable<void()> task) {
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::max(when, Duration::zero()));
    std::int64_t id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_tasks.emplace(Key{due, id}, std::move(task));
        m_dueById.emplace(id, due);
        if (!m_worker.joinable())
            m_worker = std::thread([this] { work(); });
    }
    m_wake.notify_one();
    return TaskHandle{{id, 0}};
}

void SingleWorkerEventEngine::work() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_tasks.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const auto first = m_tasks.begin();
        if (first->first.first > Clock::now()) {
            m_wake.wait_until(lock, first->first.first);
            continue;
        }
        absl::AnyInvocable<void()> task = std::move(first->second);
        m_dueById.erase(first->first.second);
        m_tasks.erase(first);
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
    }
}

} // namespace

void chooseEventEngine() {
    // Whoever turns on gRPC's experiments through the environment may route connections through the event
    // engine, which this one does not serve, so keeps the built-in one.
    if (std::getenv("GRPC_EXPERIMENTS") == nullptr)
        grpc_event_engine::experimental::SetEventEngineFactory(
            [] { return std::make_unique<SingleWorkerEventEngine>(); });
}

} // namespace tallyvex
