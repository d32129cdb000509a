/*
 * Holds one run's service pointers for the screens, checking at construction that the settings
 * store is present and supplying the build's IP-service addresses when none are given.
 */
#include "app/app_context.h"

#include "build_settings.h"
#include "providers/state_providers.h"

#include <stdexcept>

namespace zelvan {

namespace {

// Runs inside the member initializer, so a context is never built without settings; settings()
// dereferences it unchecked.
AppServices checked(AppServices services) {
    if (!services.settings)
        throw std::invalid_argument("The application context needs the settings store.");
    return services;
}

} // namespace

// m_services is declared before m_providers, so it is already filled when m_providers copies its
// pointer.
AppContext::AppContext(AppServices services, QObject* parent)
    : QObject(parent), m_services(checked(services)), m_providers(m_services.providers) {}

// QPointer turns null when the providers are destroyed, even though m_services still holds the old
// pointer.
StateProviders* AppContext::providers() const {
    return m_providers.data();
}

QString AppContext::ipServiceHttp() const {
    return m_services.ipServiceHttp.isEmpty() ? QString::fromUtf8(build_settings::kIpServiceHttp)
                                              : m_services.ipServiceHttp;
}

QString AppContext::ipServiceHttps() const {
    return m_services.ipServiceHttps.isEmpty() ? QString::fromUtf8(build_settings::kIpServiceHttps)
                                               : m_services.ipServiceHttps;
}

} // namespace zelvan
