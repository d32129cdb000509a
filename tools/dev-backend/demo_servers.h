#pragma once

#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>

class QTimer;

namespace devbackend {

/// Two listeners on 127.0.0.1 for the server list's awkward cases. Their accept queue is kept full, so
/// the kernel drops every new connection attempt: the "silent" one never lets a connection through, the
/// "slow" one frees its queue every few seconds, so an attempt gets through on a retransmission of its
/// opening segment, one or three seconds late.
class AwkwardListeners : public QObject {
    Q_OBJECT
public:
    explicit AwkwardListeners(QObject* parent = nullptr);
    ~AwkwardListeners() override;

    quint16 silentPort() const { return m_silent.port; }
    quint16 slowPort() const { return m_slow.port; }

private:
    struct Listener {
        int listening = -1;
        int filler = -1;
        quint16 port = 0;
    };
    static Listener openFull();
    static void close(Listener& listener);
    void drainSlow();

    Listener m_silent;
    Listener m_slow;
    QTimer* m_drainTimer;
};

/// The demo server list: loopback servers of several operators (the demo accounts' own is "all"), one
/// switched off, one of another plan, an "ssr" and a "wireguard" row, an unreachable port, the silent and
/// the slow listener. `host` and `port` are the stand-in's own address, which answers connections.
nlohmann::ordered_json demoServerList(const QString& baseUrl, const QString& host, quint16 port,
                                      const AwkwardListeners& listeners);

} // namespace devbackend
