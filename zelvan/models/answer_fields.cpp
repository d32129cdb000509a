#include "models/answer_fields.h"

#include <array>

namespace zelvan {

namespace {

constexpr std::array kSignInFields{
    AnswerField{"users", "username", "username"},
    AnswerField{"users", "password", "password"},
    AnswerField{"users", "active", "status"},
    AnswerField{"users", "subscription", "subscription"},
    AnswerField{"users", "date", "date"},
    AnswerField{"users", "full", "full"},
    AnswerField{"users", "oprator", "oprator"},
    AnswerField{"", "days", "days"},
    AnswerField{"settings", "app_text", "app_text"},
};

constexpr std::array kAccountDetailsFields{
    AnswerField{"users", "username", "username"},
    AnswerField{"users", "password", "password"},
    AnswerField{"users", "subscription", "subscription"},
    AnswerField{"users", "permium", "pro"},
    AnswerField{"users", "full", "full"},
    AnswerField{"users", "active", "status"},
    AnswerField{"users", "date", "date"},
    AnswerField{"users", "oprator", "oprator"},
    AnswerField{"application", "version", "version"},
    AnswerField{"application", "versionWin", "versionWin"},
    AnswerField{"application", "link", "link"},
    AnswerField{"application", "linkWin", "linkWin"},
    AnswerField{"application", "appstatus", "sure"},
    AnswerField{"support", "title_buy", "title_buy"},
    AnswerField{"support", "name_buy", "name_buy"},
    AnswerField{"agents", "link", "buy"},
    AnswerField{"support", "title_channel", "title_support"},
    AnswerField{"support", "name_channel", "name_support"},
    AnswerField{"agents", "link2", "support"},
    AnswerField{"notification", "title", "not_name"},
    AnswerField{"notification", "text", "not_text"},
    AnswerField{"notification", "link", "not_link"},
    AnswerField{"notification", "status", "not_status"},
    AnswerField{"notification", "users", "not_users"},
    AnswerField{"agents", "app", "app_name"},
    AnswerField{"settings", "app_text", "app_text"},
    AnswerField{"agents", "logo", "app_logo"},
    AnswerField{"", "credit", "days"},
};

} // namespace

std::span<const AnswerField> signInFields() {
    return kSignInFields;
}

std::span<const AnswerField> accountDetailsFields() {
    return kAccountDetailsFields;
}

void storeAnswerFields(const BackendAnswer& answer, std::span<const AnswerField> fields, AccountSettings& settings,
                       std::string_view skippedKey) {
    for (const AnswerField& field : fields) {
        if (field.settingsKey == skippedKey)
            continue;
        const QString value =
            field.object.empty() ? answer.dayCount(field.key) : answer.text(field.object, field.key);
        settings.setText(QString::fromLatin1(field.settingsKey), value);
    }
}

} // namespace zelvan
