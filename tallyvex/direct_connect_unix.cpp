#include "direct_connect.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace tallyvex {
namespace {

// A core that is still starting refuses connections for a moment; gRPC's own channel would try again too.
constexpr int kRetryPauseMs = 200;

// Milliseconds left before the deadline, -1 for no deadline, 0 once it has passed.
int millisecondsLeft(gpr_timespec deadline) {
    if (gpr_time_cmp(deadline, gpr_inf_future(GPR_CLOCK_MONOTONIC)) == 0)
        return -1;
    const gpr_timespec left = gpr_time_sub(deadline, gpr_now(GPR_CLOCK_MONOTONIC));
    if (left.tv_sec < 0)
        return 0;
    const std::int64_t ms = left.tv_sec * 1000 + (left.tv_nsec + 999999) / 1000000;
    return static_cast<int>(std::min<std::int64_t>(ms, INT_MAX));
}

// Waits until the socket is writable, that is until the connect has finished one way or the other.
bool waitForConnect(int socket, gpr_timespec deadline) {
    for (;;) {
        const int left = millisecondsLeft(deadline);
        if (left == 0)
            return false;
        pollfd entry{socket, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, left);
        if (ready > 0)
            break;
        if (ready < 0 && errno != EINTR)
            return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return false;
    errno = error;
    return error == 0;
}

int connectOnce(const SocketAddress& address, gpr_timespec deadline) {
    const int socket = ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    // Each message is one small write; Nagle's algorithm would hold the second one for the first's ACK.
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const bool connected =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0 ||
        (errno == EINPROGRESS && waitForConnect(socket, deadline));
    if (connected)
        return socket;
    const int error = errno;
    ::close(socket);
    errno = error;
    return -1;
}

} // namespace

int connectBefore(const SocketAddress& address, gpr_timespec deadline) {
    for (;;) {
        const int socket = connectOnce(address, deadline);
        if (socket >= 0 || errno != ECONNREFUSED)
            return socket;
        const int left = millisecondsLeft(deadline);
        if (left == 0)
            return -1;
        ::poll(nullptr, 0, left < 0 ? kRetryPauseMs : std::min(left, kRetryPauseMs));
    }
}

} // namespace tallyvex
