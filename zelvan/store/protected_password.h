#pragma once

#include <QString>

namespace zelvan::platform {
class DataProtection;
}

namespace zelvan::store {

/// The stored form of a password: the marker, then the Base64 text of the bytes that the per-user data
/// protection made of it. The empty password stays empty: there is nothing to hide, and a signed-out store
/// reads the same to an older client.
QString protectPassword(platform::DataProtection& protection, const QString& password);

/// The password behind a stored value. A value without the marker is a plain password that an older client
/// left and is returned unchanged. A protected value that cannot be restored (another user's, another
/// key's, altered) reads as the empty text, and the reason, never the value, goes to the developer log.
QString restorePassword(platform::DataProtection& protection, const QString& stored);

/// Tells a protected value from a plain one.
extern const QString kProtectedPasswordMarker;

} // namespace zelvan::store
