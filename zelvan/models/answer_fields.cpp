/*
 * Holds the three fixed tables that say which answer values the sign-in, account-details and
 * account-refresh flows copy into Settings, together with the loop that copies them. Each row
 * pairs a place in the answer with a settings key. The same settings key can be fed from different
 * answer names in different tables, e.g. keys::pro from "permium" or keys::buy from the "agents"
 * object's "link".
 */
#include "models/answer_fields.h"

#include "store/settings.h"

#include <array>

namespace zelvan {

namespace {

// Row order is store order: when reading a row fails, the rows above it are already stored and the
// rows below it are not.
constexpr std::array kSignInFields{
    AnswerField{"users", "username", keys::username},
    AnswerField{"users", "password", keys::password},
    AnswerField{"users", "active", keys::status},
    AnswerField{"users", "subscription", keys::subscription},
    AnswerField{"users", "date", keys::date},
    AnswerField{"users", "full", keys::full},
    AnswerField{"users", "oprator", keys::oprator},
    AnswerField{"", "days", keys::days},
    AnswerField{"settings", "app_text", keys::app_text},
};

// "link" is read from both "application" and "agents", landing in keys::link and keys::buy; the
// day count comes from "credit" here but from "days" at sign-in.
constexpr std::array kAccountDetailsFields{
    AnswerField{"users", "username", keys::username},
    AnswerField{"users", "password", keys::password},
    AnswerField{"users", "subscription", keys::subscription},
    AnswerField{"users", "permium", keys::pro},
    AnswerField{"users", "full", keys::full},
    AnswerField{"users", "active", keys::status},
    AnswerField{"users", "date", keys::date},
    AnswerField{"users", "oprator", keys::oprator},
    AnswerField{"application", "version", keys::version},
    AnswerField{"application", "versionWin", keys::versionWin},
    AnswerField{"application", "link", keys::link},
    AnswerField{"application", "linkWin", keys::linkWin},
    AnswerField{"application", "appstatus", keys::sure},
    AnswerField{"support", "title_buy", keys::title_buy},
    AnswerField{"support", "name_buy", keys::name_buy},
    AnswerField{"agents", "link", keys::buy},
    AnswerField{"support", "title_channel", keys::title_support},
    AnswerField{"support", "name_channel", keys::name_support},
    AnswerField{"agents", "link2", keys::support},
    AnswerField{"notification", "title", keys::not_name},
    AnswerField{"notification", "text", keys::not_text},
    AnswerField{"notification", "link", keys::not_link},
    AnswerField{"notification", "status", keys::not_status},
    AnswerField{"notification", "users", keys::not_users},
    AnswerField{"agents", "app", keys::app_name},
    AnswerField{"settings", "app_text", keys::app_text},
    AnswerField{"agents", "logo", keys::app_logo},
    AnswerField{"", "credit", keys::days},
};

// A subset of the details table that leaves out the credentials and the application, support and
// notification values.
constexpr std::array kAccountRefreshFields{
    AnswerField{"users", "permium", keys::pro},     AnswerField{"users", "full", keys::full},
    AnswerField{"users", "active", keys::status},   AnswerField{"users", "date", keys::date},
    AnswerField{"users", "oprator", keys::oprator}, AnswerField{"agents", "link", keys::buy},
    AnswerField{"agents", "link2", keys::support},  AnswerField{"agents", "app", keys::app_name},
    AnswerField{"", "credit", keys::days},
};

} // namespace

std::span<const AnswerField> accountRefreshFields() {
    return kAccountRefreshFields;
}

std::span<const AnswerField> signInFields() {
    return kSignInFields;
}

std::span<const AnswerField> accountDetailsFields() {
    return kAccountDetailsFields;
}

void storeAnswerFields(const BackendAnswer& answer, std::span<const AnswerField> fields, Settings& settings,
                       std::string_view skippedKey) {
    for (const AnswerField& field : fields) {
        // The skip compares the settings key's name rather than the answer key, so one skip covers
        // a key whichever answer name feeds it.
        if (field.settingsKey.name == skippedKey)
            continue;
        // A row with an empty object reads a top-level day count, e.g. the refresh table's last
        // row calls dayCount("credit"); every other row reads the named member of the named object
        // as text.
        const QString value =
            field.object.empty() ? answer.dayCount(field.key) : answer.text(field.object, field.key);
        settings.set(field.settingsKey, value);
    }
}

} // namespace zelvan
