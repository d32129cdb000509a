#include "demo_servers.h"

#include <QTimer>
#include <QUrl>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devbackend {

using nlohmann::ordered_json;

namespace {

std::string str(const QString& text) {
    return text.toStdString();
}

// A fixed, harmless user id for the demo links: the stand-in core ignores it.
constexpr const char* kServerUserId = "0f3c8a52-6d1e-4b7a-9c24-58e1b7d90a36";

} // namespace

// The timer is a child of this QObject, so it is deleted along with it; it fires only while an
// event loop runs.
AwkwardListeners::AwkwardListeners(QObject* parent)
    : QObject(parent), m_silent(openFull()), m_slow(openFull()), m_drainTimer(new QTimer(this)) {
    // Every 2.5 seconds, one queued connection on the slow listener is accepted and closed.
    m_drainTimer->setInterval(2500);
    connect(m_drainTimer, &QTimer::timeout, this, &AwkwardListeners::drainSlow);
    m_drainTimer->start();
}

// Closes the filler and listening descriptors of both listeners; the timer goes with its parent.
AwkwardListeners::~AwkwardListeners() {
    close(m_silent);
    close(m_slow);
}

// The port is left at zero, so the kernel picks a free loopback port, which `getsockname` then
// reads back. The listening socket is non-blocking, so an accept on an empty queue returns at
// once.
AwkwardListeners::Listener AwkwardListeners::openFull() {
    Listener listener;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listener.listening = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    socklen_t length = sizeof address;
    // A backlog of 0 holds one connection; the filler takes that place, and the kernel then drops
    // every further attempt without an answer.
    if (listener.listening < 0 || bind(listener.listening, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener.listening, 0) != 0 ||
        getsockname(listener.listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // On any failure, whatever was opened is closed and both descriptors are returned as -1.
        close(listener);
        return listener;
    }
    listener.port = ntohs(address.sin_port);
    // The filler is a blocking socket and the connect result is ignored; on loopback the
    // connection completes into the backlog without any accept.
    listener.filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener.filler >= 0)
        (void)::connect(listener.filler, reinterpret_cast<sockaddr*>(&address), length);
    return listener;
}

// Checks for -1 and resets to -1, so closing a failed or already-closed listener does no harm.
void AwkwardListeners::close(Listener& listener) {
    if (listener.filler >= 0)
        ::close(listener.filler);
    if (listener.listening >= 0)
        ::close(listener.listening);
    listener.filler = listener.listening = -1;
}

void AwkwardListeners::drainSlow() {
    // One waiting connection leaves the queue; the next attempt to arrive takes its place and keeps the
    // queue full until the next drain.
    const int accepted = accept4(m_slow.listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted >= 0)
        ::close(accepted);
}

ordered_json demoServerList(const QString& baseUrl, const QString& host, quint16 port,
                            const AwkwardListeners& listeners) {
    // The remark is percent-encoded as the link's fragment, so "New York" becomes "New%20York";
    // the address is the given host with the row's port.
    auto link = [&](const char* scheme, const QString& remark, quint16 serverPort) {
        const QString name = QString::fromLatin1(QUrl::toPercentEncoding(remark));
        const QString address = host + QLatin1Char(':') + QString::number(serverPort);
        if (QLatin1String(scheme) == QLatin1String("ssr"))
            return str(QStringLiteral("ssr://") + address +
                       QStringLiteral(":origin:aes-256-cfb:plain:c2VjcmV0/#") + name);
        if (QLatin1String(scheme) == QLatin1String("wireguard"))
            return str(QStringLiteral("wireguard://cHJpdmF0ZQ==@") + address +
                       QStringLiteral("?publickey=cHVibGlj#") + name);
        // Any scheme other than "ssr" or "wireguard" produces a vless link; `arg` fills in the
        // user id, the address and the name in that order.
        return str(QStringLiteral("vless://%1@%2?encryption=none&security=none&type=tcp#%3")
                       .arg(QString::fromLatin1(kServerUserId), address, name));
    };
    struct Row {
        const char* id;
        const char* name;
        const char* location;
        const char* title;
        const char* oprator;
        const char* plan;
        const char* status;
        std::string link;
    };
    const quint16 closedPort = 9; // nothing listens there: refused at once
    const Row rows[] = {
        {"1", "آلمان", "فرانکفورت (loopback)", "سرور آزمایشی", "all", "Pro", "true",
         link("vless", "Germany", port)},
        {"2", "هلند", "آمستردام (loopback)", "سرور آزمایشی", "all", "Pro", "true",
         link("vless", "Netherlands", port)},
        {"3", "فنلاند", "هلسینکی (بسته)", "بدون پاسخ", "all", "Pro", "true", link("vless", "Finland", closedPort)},
        {"4", "ترکیه", "استانبول (همراه اول)", "اپراتور دیگر", "mci", "Pro", "true",
         link("vless", "Turkey", port)},
        {"5", "فرانسه", "پاریس (خاموش)", "سرور آزمایشی", "all", "Pro", "false", link("vless", "France", port)},
        {"6", "سوئد", "استکهلم (ایرانسل)", "اپراتور دیگر", "irancell", "Pro", "true",
         link("vless", "Sweden", port)},
        {"7", "انگلستان", "لندن (ssr)", "پیوند ناپذیرفته", "all", "Pro", "true", link("ssr", "London", port)},
        {"8", "کانادا", "تورنتو (wireguard)", "پیوند ناپذیرفته", "mci", "Pro", "true",
         link("wireguard", "Toronto", port)},
        {"9", "ژاپن", "توکیو (بی پاسخ)", "هرگز پاسخ نمی دهد", "all", "Pro", "true",
         link("vless", "Tokyo", listeners.silentPort())},
        {"10", "آمریکا", "نیویورک (کند)", "سرور کند", "all", "Pro", "true",
         link("vless", "New York", listeners.slowPort())},
        {"11", "اتریش", "وین (طرح رایگان)", "فقط طرح رایگان", "all", "Free", "true",
         link("vless", "Vienna", port)},
    };
    // Each row becomes one object in list order, and all rows share the same server image.
    ordered_json list = ordered_json::array();
    for (const Row& row : rows) {
        list.push_back(ordered_json{{"id", row.id},
                                    {"name", row.name},
                                    {"src", str(baseUrl + QStringLiteral("/server.png"))},
                                    {"locations", row.location},
                                    {"title", row.title},
                                    {"link", row.link},
                                    {"oprator", row.oprator},
                                    {"status", row.status},
                                    {"permium", row.plan}});
    }
    return list;
}

} // namespace devbackend
