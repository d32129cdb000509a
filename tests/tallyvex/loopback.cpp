/*
 * Loopback networking helpers for tests, built on raw POSIX sockets. They find a free port, probe
 * a port, provide a listener that never answers, run a threaded HTTP/1.0 server with a fixed-size
 * body, and act as a SOCKS5 client that tunnels one request to a target port. Every listening
 * socket comes from listenOnLoopback, which binds port 0 and reads back the port the system chose.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tallyvex::testing {
namespace {

sockaddr_in loopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int listenOnLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = loopbackAddress(0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopbackAddress(port);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

void sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE,
        // so the failure reaches the caller as an exception.
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            throw std::runtime_error("send failed");
        sent += static_cast<std::size_t>(n);
    }
}

std::string receiveExactly(int fd, std::size_t count) {
    std::string data(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = recv(fd, data.data() + got, count - got, 0);
        if (n <= 0)
            throw std::runtime_error("connection closed early");
        got += static_cast<std::size_t>(n);
    }
    return data;
}

} // namespace

// The socket is closed before returning, so the port is only likely, not certain, to stay free.
int freeLoopbackPort() {
    int port = 0;
    close(listenOnLoopback(port));
    return port;
}

bool acceptsConnections(int port) {
    const int fd = connectTo(port);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

SilentListener::SilentListener() {
    m_socket = listenOnLoopback(m_port);
}

SilentListener::~SilentListener() {
    close(m_socket);
}

LoopbackHttpServer::LoopbackHttpServer(std::size_t bodySize) : m_bodySize(bodySize) {
    m_socket = listenOnLoopback(m_port);
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // serve checks m_stopping between polls of at most 50 ms, so the join waits for any connection
    // in progress to finish and then returns.
    m_stopping = true;
    m_thread.join();
    close(m_socket);
}

void LoopbackHttpServer::serve() {
    while (!m_stopping) {
        pollfd ready{m_socket, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0)
            continue;
        const int client = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::string request;
        char buffer[1024];
        // Reads until the blank line that ends the headers, or until the client closes. Any
        // request body is left unread and the request is not parsed.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        try {
            // Every request gets the same answer, m_bodySize bytes of 'z'. If the client has
            // already hung up, the send throws and that exception is ignored.
            sendAll(client, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(m_bodySize) + "\r\n\r\n" +
                                std::string(m_bodySize, 'z'));
        } catch (const std::exception&) {
        }
        close(client);
    }
}

std::string exchangeThroughSocks(int socksPort, int targetPort, const std::string& request) {
    const int fd = connectTo(socksPort);
    if (fd < 0)
        throw std::runtime_error("cannot reach the socks inbound");
    std::string answer;
    try {
        sendAll(fd, std::string("\x05\x01\x00", 3)); // version 5, one method: no authentication
        if (receiveExactly(fd, 2) != std::string("\x05\x00", 2))
            throw std::runtime_error("socks greeting refused");
        std::string connectRequest("\x05\x01\x00\x01\x7f\x00\x00\x01", 8); // CONNECT 127.0.0.1
        connectRequest += static_cast<char>(targetPort >> 8);
        connectRequest += static_cast<char>(targetPort & 0xFF);
        sendAll(fd, connectRequest);
        // The reply starts with version, status, a reserved byte and the address type; a non-zero
        // status byte means the proxy refused.
        const std::string reply = receiveExactly(fd, 4);
        if (reply[1] != 0)
            throw std::runtime_error("socks connect refused");
        // The bound address that follows: IPv4, a name with its length byte, or IPv6; then the port.
        const char kind = reply[3];
        // Example: type 1 skips 4 address bytes plus 2 port bytes. Any type other than 1 or 4
        // reads a length byte first, so a length of 9 skips 11 bytes.
        const std::size_t addressLength = kind == 1   ? 4
                                          : kind == 4 ? 16
                                                      : static_cast<unsigned char>(receiveExactly(fd, 1)[0]);
        receiveExactly(fd, addressLength + 2);
        sendAll(fd, request);
        char buffer[4096];
        ssize_t n = 0;
        // The target's answer is read until the connection closes; a recv error also ends the
        // loop, without an exception.
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<std::size_t>(n));
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    return answer;
}

} // namespace tallyvex::testing
