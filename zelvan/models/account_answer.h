#pragma once

#include "repositories/backend_answer.h"

#include <optional>

namespace zelvan {

class Settings;

/// What the backend's account answers (sign-in, guest sign-in, account details and the refresh) say,
/// read from their `result` word in one place.
enum class AccountOutcome {
    success,
    /// Guest sign-in found the device's earlier account ("success1", "success2").
    previousAccount,
    /// Sign-in accepted while the account is active on another device.
    duplicate,
    endGB,
    endDay,
    suspended,
    /// The service removed the account.
    logout,
    /// Sign-in with a wrong user name or password ("current").
    wrongCredentials,
    /// Guest sign-in is closed ("off").
    guestClosed,
    /// Any other word, or none.
    unknown,
};

/// The account flags an outcome stands for.
struct AccountFlags {
    bool isGB = true;
    bool isDay = true;
    bool isActive = true;
};

AccountOutcome accountOutcome(const BackendAnswer& answer);

/// The flags of an outcome that carries an account; nothing for the others.
std::optional<AccountFlags> accountFlags(AccountOutcome outcome);

/// Which of the flags a flow keeps: sign-in keeps no "isActive", the account details and the refresh do.
enum class ActiveFlag { skip, store };

/// Stores "isLogin" true, then "isGB" and "isDay", then "isActive" when asked.
void storeAccountFlags(Settings& settings, AccountFlags flags, ActiveFlag active);

/// Forgets the signed-in account locally: the stored user name and password, and "isLogin" when asked.
enum class LoginFlag { keep, clear };
void forgetAccount(Settings& settings, LoginFlag login);

} // namespace zelvan
