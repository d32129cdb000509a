/*
 * Turns an account answer into an AccountOutcome through a fixed word table, maps that outcome to
 * the flags it implies, and writes or clears those flags and the credentials in Settings. Callers
 * read the outcome first, then ask accountFlags for its flags, and store them only when flags come
 * back.
 */
#include "models/account_answer.h"

#include "store/settings.h"

#include <string_view>

namespace zelvan {

namespace {

struct OutcomeWord {
    std::string_view word;
    AccountOutcome outcome;
};

// Rows are tried in order and the first one whose word the answer's result matches wins; two
// different words map to previousAccount.
constexpr OutcomeWord kOutcomeWords[] = {
    {"success", AccountOutcome::success},
    {"success1", AccountOutcome::previousAccount},
    {"success2", AccountOutcome::previousAccount},
    {"duplicate", AccountOutcome::duplicate},
    {"EndGB", AccountOutcome::endGB},
    {"EndDay", AccountOutcome::endDay},
    {"suspended", AccountOutcome::suspended},
    {"logout", AccountOutcome::logout},
    {"current", AccountOutcome::wrongCredentials},
    {"off", AccountOutcome::guestClosed},
};

} // namespace

AccountOutcome accountOutcome(const BackendAnswer& answer) {
    for (const OutcomeWord& row : kOutcomeWords) {
        if (answer.resultIs(row.word))
            return row.outcome;
    }
    return AccountOutcome::unknown;
}

std::optional<AccountFlags> accountFlags(AccountOutcome outcome) {
    switch (outcome) {
    case AccountOutcome::success:
    case AccountOutcome::previousAccount:
    case AccountOutcome::duplicate:
        // Outcomes that keep an account get the all-true defaults; each ended or suspended outcome
        // clears only its own flag, e.g. endGB gives isGB false with isDay and isActive still
        // true.
        return AccountFlags{};
    case AccountOutcome::endGB:
        return AccountFlags{.isGB = false};
    case AccountOutcome::endDay:
        return AccountFlags{.isDay = false};
    case AccountOutcome::suspended:
        return AccountFlags{.isActive = false};
    case AccountOutcome::logout:
    case AccountOutcome::wrongCredentials:
    case AccountOutcome::guestClosed:
    case AccountOutcome::unknown:
        // These outcomes leave no usable account, so the caller gets no flags to store.
        break;
    }
    return std::nullopt;
}

void storeAccountFlags(Settings& settings, AccountFlags flags, ActiveFlag active) {
    settings.set(keys::isLogin, true);
    settings.set(keys::isGB, flags.isGB);
    settings.set(keys::isDay, flags.isDay);
    if (active == ActiveFlag::store)
        settings.set(keys::isActive, flags.isActive);
}

void forgetAccount(Settings& settings, LoginFlag login) {
    // Both credentials are overwritten with an empty QString rather than removed.
    settings.set(keys::username, QString());
    settings.set(keys::password, QString());
    if (login == LoginFlag::clear)
        settings.set(keys::isLogin, false);
}

} // namespace zelvan
