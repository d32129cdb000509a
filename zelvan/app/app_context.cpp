#include "app/app_context.h"

#include <stdexcept>

namespace zelvan {

namespace {

AppServices checked(AppServices services) {
    if (!services.settings)
        throw std::invalid_argument("The application context needs the settings store.");
    return services;
}

} // namespace

AppContext::AppContext(AppServices services, QObject* parent) : QObject(parent), m_services(checked(services)) {}

} // namespace zelvan
