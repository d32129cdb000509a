#pragma once

#include <QLoggingCategory>

namespace zelvan::store {

/// Developer log of the settings store ("zelvan.store"). Never given a value: keys, boxes and paths only.
Q_DECLARE_LOGGING_CATEGORY(lcStore)

} // namespace zelvan::store
