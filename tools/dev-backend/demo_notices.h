#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace devbackend {

/// What the demo service tells its users besides their account: the application's versions, the notice,
/// the news and the questions.

/// The "application" member of the account details. Every account is offered a newer Windows version
/// (the drawer's version check shows the offer); `forced` makes the update a must, which covers the home
/// screen with the update that cannot be put off.
nlohmann::ordered_json demoApplication(const QString& baseUrl, bool forced);
/// The "notification" member: the current notice with a web link, and the users who asked not to see it
/// again, each between two "|".
nlohmann::ordered_json demoNotice(const QString& baseUrl, const QString& dismissedUsers);
/// The items of the GET endpoint's "news" and "questions", in Persian, with long texts.
nlohmann::ordered_json demoNews();
nlohmann::ordered_json demoQuestions();

} // namespace devbackend
