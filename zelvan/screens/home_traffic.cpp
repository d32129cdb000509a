#include "screens/home_traffic.h"

namespace zelvan {

HomeTraffic::HomeTraffic(AppContext& context, QObject* parent) : QObject(parent), m_context(context) {}

} // namespace zelvan
