#include "screens/home_connection.h"

#include "app/app_context.h"
#include "helpers/xray_killer.h"
#include "providers/state_providers.h"

namespace zelvan {

HomeConnection::HomeConnection(AppContext& context, HomePublicIp& publicIp, QObject* parent)
    : QObject(parent), m_context(context), m_publicIp(publicIp) {}

HomeConnection::~HomeConnection() = default;

void HomeConnection::cancelUsageTimer() {
    m_usageTimer.reset();
}

QCoro::Task<void> HomeConnection::killXray() {
    cancelUsageTimer();
    const EngineSettings settings =
        m_context.providers() ? m_context.providers()->engineSettings() : EngineSettings::forRunningApplication();
    return endCoreAndClearProxy(settings);
}

} // namespace zelvan
