#include "single_worker_event_engine.h"

#include <absl/status/status.h>

namespace tallyvex {

using grpc_event_engine::experimental::EndpointConfig;
using grpc_event_engine::experimental::EventEngine;
using grpc_event_engine::experimental::MemoryAllocator;
using grpc_event_engine::experimental::MemoryAllocatorFactory;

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

} // namespace tallyvex
