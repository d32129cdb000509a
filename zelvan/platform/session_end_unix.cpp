/*
 * Turns SIGTERM, SIGINT and SIGHUP into the `ending` signal on the event-loop thread. The signal
 * handler writes one byte into a socket pair, and a QSocketNotifier on the other end reads it and
 * emits once per byte read. If the socket pair cannot be made, no handlers are installed and
 * `ending` never fires. The destructor puts back the default actions before it closes both ends.
 */
#include "platform/session_end.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace zelvan {

namespace {

// The signal handler may only write to a descriptor; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

// write is async-signal-safe, unlike emitting a Qt signal. Its result is ignored because the
// handler can do nothing about a failure.
void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

SessionEndWatcher::SessionEndWatcher(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(signalPipe[1], &byte, 1) == 1)
            emit ending();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls cut short by one of these signals resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : kTerminationSignals)
        ::sigaction(signal, &action, nullptr);
}

SessionEndWatcher::~SessionEndWatcher() {
    // The default actions come back before the descriptors close, so a late signal never reaches a
    // handler writing to a closed end. The ends are reset to −1 as they close.
    for (const int signal : kTerminationSignals)
        ::signal(signal, SIG_DFL);
    for (int& end : signalPipe) {
        if (end >= 0)
            ::close(std::exchange(end, -1));
    }
}

} // namespace zelvan
