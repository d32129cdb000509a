#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvan::platform {
class DataProtection;
}

namespace zelvan::store {

/// Begins every protected password in the store; a stored value without it is a plain password.
inline constexpr std::string_view kPasswordFormMarker = "zelvan-protected:1:";

/// The stored form of a password: the marker, then the Base64 text of the bytes that the per-user data
/// protection made of it. The empty password stays empty: there is nothing to hide, and a signed-out store
/// reads the same to an older client. Fails with DataProtectionError when the protection cannot be made.
std::string protectedPasswordForm(platform::DataProtection& protection, std::string_view password);

/// What a stored password value gives back.
struct RestoredPassword {
    std::string password;
    /// Why a protected value could not be restored (then the password is empty). Never holds the value.
    std::optional<std::string> failure;
};

/// The password behind a stored value. A value without the marker is a plain password that an older client
/// left and is returned unchanged. A protected value that cannot be restored (another user's, another
/// key's, altered) gives the empty password and the reason.
RestoredPassword restoredPassword(platform::DataProtection& protection, std::string_view stored);

} // namespace zelvan::store
