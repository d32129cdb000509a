/*
 * Qt wrappers around the password-form functions. Each converts to std::string, calls through, and
 * overwrites its own plain std::string copy with zeros before returning. Restoring also logs the
 * failure reason, never the value.
 */
#include "store/protected_password.h"

#include "store/password_form.h"
#include "store/store_log.h"

#include <algorithm>

namespace zelvan::store {

// Built from the same marker and converted from UTF-8 once during static initialization, so both
// sides agree on the prefix.
const QString kProtectedPasswordMarker =
    QString::fromUtf8(kPasswordFormMarker.data(), qsizetype(kPasswordFormMarker.size()));

QString protectPassword(platform::DataProtection& protection, const QString& password) {
    std::string plain = password.toStdString();
    const std::string stored = protectedPasswordForm(protection, plain);
    std::fill(plain.begin(), plain.end(), '\0');
    return QString::fromStdString(stored);
}

QString restorePassword(platform::DataProtection& protection, const QString& stored) {
    RestoredPassword restored = restoredPassword(protection, stored.toStdString());
    if (restored.failure)
        qCWarning(lcStore) << "The stored password cannot be restored:" << restored.failure->c_str();
    const QString password = QString::fromStdString(restored.password);
    std::fill(restored.password.begin(), restored.password.end(), '\0');
    return password;
}

} // namespace zelvan::store
