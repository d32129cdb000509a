/*
 * Times a TCP connect under one deadline that covers name resolution and every connection attempt.
 * resolveInBackground runs getaddrinfo on a detached thread that shares a Resolution with the
 * caller. timeTcpConnect waits on its condition variable until the deadline, then tries the
 * addresses in resolver order through connectBefore. It returns the duration of the first connect
 * that succeeds. The shared_ptr keeps the Resolution alive for a thread that finishes after the
 * caller has returned.
 */
#include "connect_timer.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace xray_knife {
namespace {

using Clock = std::chrono::steady_clock;

// Guarded by mutex; addresses and lengths are filled in parallel, so the same index describes one
// address.
struct Resolution {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::vector<sockaddr_storage> addresses;
    std::vector<socklen_t> lengths;
};

// getaddrinfo cannot be given a time limit, so it runs on a thread of its own that may outlive the wait.
std::shared_ptr<Resolution> resolveInBackground(const std::string& host, std::uint16_t port) {
    auto resolution = std::make_shared<Resolution>();
    // The host is copied into the thread, because the caller's string may be gone before
    // resolution ends.
    std::thread([resolution, host, port] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int failed = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
        std::lock_guard lock(resolution->mutex);
        // When resolution fails nothing is added, yet finished is still set, so the caller finds
        // an empty list and returns none.
        for (auto* entry = failed == 0 ? found : nullptr; entry != nullptr; entry = entry->ai_next) {
            sockaddr_storage address{};
            std::memcpy(&address, entry->ai_addr, entry->ai_addrlen);
            resolution->addresses.push_back(address);
            resolution->lengths.push_back(entry->ai_addrlen);
        }
        if (found != nullptr) {
            freeaddrinfo(found);
        }
        resolution->finished = true;
        resolution->done.notify_all();
    }).detach();
    return resolution;
}

// A non-blocking connect counts when it succeeds at once or becomes writable with SO_ERROR 0
// before the deadline. An immediate error, such as a refused connection, gives false. The socket
// is closed in every case.
bool connectBefore(const sockaddr_storage& address, socklen_t length, Clock::time_point deadline) {
    const int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        for (;;) {
            // The remaining time is recomputed on each pass, so retries after EINTR never wait
            // past the deadline. Less than 1 ms left truncates to 0 and ends the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                break;
            }
            const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready > 0) {
                int error = 0;
                socklen_t size = sizeof error;
                connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
            }
            break;
        }
    }
    close(fd);
    return connected;
}

} // namespace

std::optional<std::chrono::milliseconds> timeTcpConnect(const std::string& host, std::uint16_t port,
                                                        std::chrono::milliseconds limit) {
    // With a limit of 5 s and a resolution taking 2 s, about 3 s remain for all the connection
    // attempts together.
    const auto deadline = Clock::now() + limit;
    const auto resolution = resolveInBackground(host, port);
    std::unique_lock lock(resolution->mutex);
    // On timeout the resolver thread keeps running on its own copy of the shared state.
    if (!resolution->done.wait_until(lock, deadline, [&] { return resolution->finished; })) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < resolution->addresses.size(); ++i) {
        // Each attempt starts its own clock, so time spent on addresses that failed earlier is not
        // part of the result.
        const auto start = Clock::now();
        if (connectBefore(resolution->addresses[i], resolution->lengths[i], deadline)) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        }
    }
    return std::nullopt;
}

} // namespace xray_knife
