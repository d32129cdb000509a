/*
 * Runs one geo-IP lookup per provider in the background and stores either the decoded value or a
 * failure. watch starts it and compute stores the outcome. A non-200 answer ends in the value
 * state with nothing held, not in the failure state.
 */
#include "providers/user_ip_info_provider.h"

#include "async/detached.h"
#include "repositories/http_once.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QStringDecoder>
#include <nlohmann/json.hpp>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcUserIp, "zelvan.userip")

namespace zelvan {

void UserIpInfoProvider::watch(const QString& serviceBase) {
    if (m_state != State::idle)
        return;
    // Setting the state before starting means a second watch during the lookup does nothing.
    m_state = State::loading;
    detached(compute(serviceBase));
}

QCoro::Task<std::optional<UserIpInfo>> UserIpInfoProvider::_getMyIpInfo(QString serviceBase) {
    auto asking = getOnce(QUrl(serviceBase + QStringLiteral("/geoip")));
    const HttpAnswer answer = co_await std::move(asking);
    if (answer.status != 200)
        co_return std::nullopt;
    // Decoding in a single stateless pass makes hasError report any malformed sequence in the
    // whole body.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(answer.body);
    if (utf8.hasError())
        throw std::invalid_argument("IP information: the answer is not UTF-8");
    co_return UserIpInfo::fromJson(nlohmann::json::parse(text.toStdString()));
}

QCoro::Task<void> UserIpInfoProvider::compute(QString serviceBase) {
    // The provider may be destroyed while the request is pending. The guard lets the coroutine end
    // without touching freed members.
    QPointer<UserIpInfoProvider> self(this);
    std::optional<UserIpInfo> value;
    bool failed = false;
    try {
        value = co_await _getMyIpInfo(serviceBase);
    } catch (const std::exception& error) {
        qCDebug(lcUserIp) << "public IP information failed:" << error.what();
        failed = true;
    }
    if (!self)
        co_return;
    m_value = std::move(value);
    // After a failure the held value is reset to nothing, even though it was already empty.
    m_state = failed ? State::failure : State::value;
    emit stateChanged();
}

} // namespace zelvan
