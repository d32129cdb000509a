/*
 * Maps each toast style to its lowercase name.
 */
#include "app/toast_style.h"

namespace zelvan {

QString toastStyleName(ToastStyle style) {
    switch (style) {
    case ToastStyle::success:
        return QStringLiteral("success");
    case ToastStyle::info:
        return QStringLiteral("info");
    case ToastStyle::warning:
        return QStringLiteral("warning");
    case ToastStyle::error:
        return QStringLiteral("error");
    }
    // A value outside the four enumerators falls back to "info".
    return QStringLiteral("info");
}

} // namespace zelvan
