#include "app/app_context.h"

namespace zelvan {

AppContext::AppContext(AppServices services, QObject* parent) : QObject(parent), m_services(services) {}

} // namespace zelvan
