/*
 * Builds the text from the Qt meta-enum name, e.g. ApiStatus::sucess gives "ApiStatus.sucess".
 */
#include "models/api_status.h"

#include <QMetaEnum>

namespace zelvan {

QString apiStatusText(ApiStatus status) {
    const QMetaEnum names = QMetaEnum::fromType<ApiStatus>();
    return QStringLiteral("ApiStatus.") + QLatin1String(names.valueToKey(static_cast<int>(status)));
}

} // namespace zelvan
