#pragma once

#include "providers/user_ip_info.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

namespace zelvan {

/// The machine's public address from the HTTPS geo-IP service, asked once per run at the first watch and
/// held for the rest of it. Nothing shows its value; watchers only rebuild when it arrives.
class UserIpInfoProvider : public QObject {
    Q_OBJECT

public:
    enum class State { idle, loading, value, failure };

    State state() const { return m_state; }
    /// The answer; nothing while loading, after a failure, or when the service did not answer 200.
    const std::optional<UserIpInfo>& value() const { return m_value; }

    /// Starts the one lookup of the run against `serviceBase` the first time; later calls do nothing.
    void watch(const QString& serviceBase);

    /// GET "/geoip": nothing unless the status is 200, then the body as a UTF-8 JSON object. Raises on a
    /// transport failure, malformed UTF-8, text that is no JSON object or a member of the wrong kind.
    static QCoro::Task<std::optional<UserIpInfo>> _getMyIpInfo(QString serviceBase);

signals:
    void stateChanged();

private:
    QCoro::Task<void> compute(QString serviceBase);

    State m_state = State::idle;
    std::optional<UserIpInfo> m_value;
};

} // namespace zelvan
