#pragma once

#include <QString>

namespace zelvan::platform {
class DataProtection;
}

namespace zelvan::store {

/// The stored form of a password (see password_form.h), for the Qt side of the store.
QString protectPassword(platform::DataProtection& protection, const QString& password);

/// The password behind a stored value (see password_form.h). A protected value that cannot be restored
/// reads as the empty text, and the reason, never the value, goes to the developer log.
QString restorePassword(platform::DataProtection& protection, const QString& stored);

/// Tells a protected value from a plain one.
extern const QString kProtectedPasswordMarker;

} // namespace zelvan::store
