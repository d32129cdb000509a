/*
 * Names come from the Qt meta-object data that Q_ENUM_NS registers, so renaming an enumerator
 * changes the produced text.
 */
#include "models/result_status.h"

#include <QMetaEnum>

namespace zelvan {

QString resultStatusText(ResultStatus status) {
    const QMetaEnum meta = QMetaEnum::fromType<ResultStatus>();
    return QStringLiteral("ResultStatus.") + QString::fromLatin1(meta.valueToKey(static_cast<int>(status)));
}

} // namespace zelvan
