#pragma once

#include "models/news_model.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

namespace zelvan {

/// The two lists of the backend's GET endpoint ("/api_get.php?method=news" and "method=questions"), both
/// held under the answer's "news". Nothing for a status other than 200 (not logged) and for any other
/// failure (logged): one bad item discards the whole list.
QCoro::Task<std::optional<std::vector<NewsModel>>> getNews(QString baseUrl);
QCoro::Task<std::optional<std::vector<QuestionsModel>>> getQuestions(QString baseUrl);

} // namespace zelvan
