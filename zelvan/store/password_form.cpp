/*
 * Converts passwords to and from their stored form. An empty password stays empty. Restoring does
 * not throw for bad stored data: a body that is not Base64, or a DataProtectionError, becomes an
 * empty password with a reason, and text without the marker passes through unchanged.
 */
#include "store/password_form.h"

#include "platform/data_protection.h"
#include "store/base64_bytes.h"

namespace zelvan::store {

std::string protectedPasswordForm(platform::DataProtection& protection, std::string_view password) {
    if (password.empty())
        return {};
    return std::string(kPasswordFormMarker) + toBase64(protection.protect(password));
}

RestoredPassword restoredPassword(platform::DataProtection& protection, std::string_view stored) {
    if (!stored.starts_with(kPasswordFormMarker))
        return {std::string(stored), std::nullopt};
    const auto sealed = fromBase64(stored.substr(kPasswordFormMarker.size()));
    if (!sealed)
        return {{}, "its protected form is not Base64"};
    try {
        return {protection.unprotect(*sealed), std::nullopt};
    } catch (const platform::DataProtectionError& error) {
        return {{}, error.what()};
    }
}

} // namespace zelvan::store
