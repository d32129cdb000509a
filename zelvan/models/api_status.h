#pragma once

#include <QObject>
#include <QString>

namespace zelvan {

namespace apistatus {
Q_NAMESPACE

/// The state of a list screen.
enum class ApiStatus { loading, sucess, error, refresh };
Q_ENUM_NS(ApiStatus)
} // namespace apistatus

using apistatus::ApiStatus;

/// "ApiStatus." followed by the value's name.
QString apiStatusText(ApiStatus status);

} // namespace zelvan
