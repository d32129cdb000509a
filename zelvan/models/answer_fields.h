#pragma once

#include "repositories/backend_answer.h"
#include "store/settings_keys.h"

#include <span>
#include <string_view>

namespace zelvan {

class Settings;

/// Where an answer value is read and the settings key it is stored under. An empty `object` marks the
/// top-level day count, stored in its text form.
struct AnswerField {
    std::string_view object;
    std::string_view key;
    TextKey settingsKey;
};

/// The account keys of an accepted sign-in ("login" and "login_new"), in the order they are stored.
std::span<const AnswerField> signInFields();
/// The keys of the account-details answer, in the order they are stored.
std::span<const AnswerField> accountDetailsFields();

/// The keys that the home screen's account refresh ("data") stores, in their order.
std::span<const AnswerField> accountRefreshFields();

/// Stores the fields one by one, each as soon as it is read, leaving out `skippedKey`. An unreadable
/// value raises BackendAnswerError there; the values stored before it stay stored.
void storeAnswerFields(const BackendAnswer& answer, std::span<const AnswerField> fields, Settings& settings,
                       std::string_view skippedKey = {});

} // namespace zelvan
