#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zelvan {

/// The outcome of the account-details request on the splash screen.
namespace ResultStatuses {
Q_NAMESPACE
QML_NAMED_ELEMENT(ResultStatus)

enum class ResultStatus { initial, suspended, endDay, endGB, logout, success, error };
Q_ENUM_NS(ResultStatus)

} // namespace ResultStatuses

using ResultStatus = ResultStatuses::ResultStatus;

/// "ResultStatus." followed by the value's name, e.g. "ResultStatus.endGB".
QString resultStatusText(ResultStatus status);

} // namespace zelvan
