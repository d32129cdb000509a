#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zelvan {

/// The four looks of a toast shown at the top of the window. In QML the values arrive as numbers
/// (0 success, 1 info, 2 warning, 3 error); the frame turns them into colours.
namespace ToastStyles {
Q_NAMESPACE
QML_NAMED_ELEMENT(ToastStyle)

enum class ToastStyle { success, info, warning, error };
Q_ENUM_NS(ToastStyle)

} // namespace ToastStyles

using ToastStyle = ToastStyles::ToastStyle;

/// "success", "info", "warning" or "error".
QString toastStyleName(ToastStyle style);

} // namespace zelvan
