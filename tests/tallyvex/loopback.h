#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace tallyvex::testing {

/// A port on 127.0.0.1 that was free a moment ago.
int freeLoopbackPort();

/// A socket on 127.0.0.1 that takes connections into its backlog and never says a word.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

/// An HTTP/1.0 server on 127.0.0.1 that answers every request with `bodySize` bytes.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::size_t bodySize);
    ~LoopbackHttpServer();
    int port() const { return m_port; }

private:
    void serve();

    int m_socket = -1;
    int m_port = 0;
    std::size_t m_bodySize;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

/// Sends `request` to 127.0.0.1:targetPort through the SOCKS5 proxy at 127.0.0.1:socksPort and returns
/// everything the target sent back until it closed the connection.
std::string exchangeThroughSocks(int socksPort, int targetPort, const std::string& request);

/// Whether something accepts connections on 127.0.0.1:port.
bool acceptsConnections(int port);

} // namespace tallyvex::testing
