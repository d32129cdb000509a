// The stand-in delay tester: timing a TCP connect, and the program as the engine runs it.
#include "connect_timer.h"
#include "link_server.h"
#include "local_road.h"

#include <QProcess>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A listener that never accepts, with its queue already full: the kernel drops further handshakes, so a
// connect neither succeeds nor fails until someone gives up.
class SilentListener {
public:
    // Binds to a loopback port chosen by the kernel and listens with a zero backlog, then reads
    // back the port it got. Each connect that completes within 200 ms takes a slot in the accept
    // queue, because nothing ever accepts it. The loop stops at the first connect that times out,
    // which shows the queue is full, or after 8 tries.
    SilentListener() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The same length serves as input to bind and as the in-out size for getsockname, which
        // writes the assigned port into address.
        socklen_t length = sizeof address;
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), length);
        listen(m_fd, 0);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        for (int filled = 0; filled < 8 && xray_knife::timeTcpConnect("127.0.0.1", m_port, 200ms); ++filled) {
        }
    }
    // Closing the listening socket ends the refusal to accept. It is the only descriptor this
    // class owns.
    ~SilentListener() { close(m_fd); }

    std::uint16_t port() const { return m_port; }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

// Builds a trojan link to a local port. Its password is a marker string that later checks look
// for, to make sure it never appears in any error output.
std::string trojanLink(std::uint16_t port) {
    return "trojan://secret-password@127.0.0.1:" + std::to_string(port) + "?security=tls#local";
}

struct Run {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs the delay tester with the given arguments and waits up to 60 s. Exit code and both output
// streams are read only after the process has finished.
Run runKnife(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(XRAY_KNIFE_PROGRAM), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

} // namespace

// The QTcpServer never accepts, but the kernel completes the handshake, so the connect is still
// timed. A free port with no listener refuses the connect, which gives an empty result.
TEST(ConnectTimer, TimesAnAnsweringServerAndGivesUpOnOthers) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const auto answered = xray_knife::timeTcpConnect("127.0.0.1", server.serverPort(), 2s);
    ASSERT_TRUE(answered.has_value());
    // A duration of zero or more only shows that a time was measured, not that it is accurate.
    EXPECT_GE(answered->count(), 0);

    const auto refused = roadtest::freeLocalPort();
    EXPECT_FALSE(xray_knife::timeTcpConnect("127.0.0.1", refused, 2s).has_value());
}

// The give-up must come close to the 300 ms limit. The 10 ms below it allows for clock
// granularity, and 2 s is an upper bound that rules out waiting for the kernel's own timeout.
TEST(ConnectTimer, StopsWaitingAtTheLimit) {
    SilentListener listener;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(xray_knife::timeTcpConnect("127.0.0.1", listener.port(), 300ms).has_value());
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_GE(spent, 290ms);
    EXPECT_LT(spent, 2s);
}

// The host and port come from the link's authority part. An unknown scheme throws LinkError, and
// its message must not repeat the password.
TEST(LinkServer, ReadsTheServerTheEngineWouldUse) {
    const auto server = xray_knife::linkServer(trojanLink(4433));
    EXPECT_EQ(server.host, "127.0.0.1");
    EXPECT_EQ(server.port, 4433);
    try {
        xray_knife::linkServer("bogus://secret-password@host");
        ADD_FAILURE() << "accepted";
    } catch (const xray_knife::LinkError& error) {
        EXPECT_EQ(std::string(error.what()).find("secret-password"), std::string::npos);
    }
}

// Every case runs the tester as the engine does and checks exit code, output prefix, error text,
// that the password never shows, and the delay line against the engine's own pattern.
TEST(XrayKnifeProgram, PrintsTheDelayLineTheEngineReads) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const auto closed = roadtest::freeLocalPort();
    // The engine's own pattern for the delay line.
    const std::regex delayLine(R"(Real Delay\: (\-)?\d*ms)");

    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* out; // a prefix of standard output
        const char* err; // part of standard error
    };
    // A reachable server and a closed port both exit 0, the closed one printing a delay of -1. An
    // uppercase scheme or a missing scheme exits 1. A missing link or a command other than http
    // exits 2 with usage.
    const Case cases[] = {
        {"answering server",
         {"net", "http", "-c", QString::fromStdString(trojanLink(server.serverPort()))},
         0,
         "Real Delay: ",
         ""},
        {"closed port",
         {"net", "http", "-c", QString::fromStdString(trojanLink(closed))},
         0,
         "Real Delay: -1ms\n",
         ""},
        {"unreadable link", {"net", "http", "-c", "VMESS://secret-password"}, 1, "", "cannot read the link"},
        {"link without scheme", {"net", "http", "-c", "secret-password"}, 1, "", "cannot read the link"},
        {"no link", {"net", "http", "-c"}, 2, "", "usage"},
        {"other command", {"net", "tcp", "-c", "x"}, 2, "", "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = runKnife(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // rfind at position 0 is a prefix test. An empty prefix always matches, so cases that
        // expect no output only check their other fields.
        EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
        // An empty expected part is found at position 0, so the check only constrains the cases
        // that name a message.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("secret-password"), std::string::npos);
        std::smatch match;
        const bool hasDelay = std::regex_search(run.out, match, delayLine);
        // The pattern must match exactly when the expected prefix begins with the delay line. No
        // line may show up on error runs, and none may be missing on success.
        EXPECT_EQ(hasDelay, std::string_view(c.out).starts_with("Real Delay"));
        // Group 1 captures the optional minus sign, so a reachable server must report a
        // non-negative delay.
        if (c.name == std::string_view("answering server") && hasDelay) {
            EXPECT_NE(match.str(1), "-");
        }
    }
}
