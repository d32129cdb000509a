/*
 * Fetches the news and question lists with a GET of the backend's list endpoint, one template
 * serving both. A non-200 status gives an empty optional. Any exception, from transport, decoding
 * or building the items, is logged and likewise gives an empty optional, so callers only learn
 * whether a list came.
 */
#include "repositories/list_requests.h"

#include "repositories/backend_answer.h"
#include "repositories/http_once.h"

#include <QLoggingCategory>
#include <QUrl>
#include <exception>

Q_LOGGING_CATEGORY(lcLists, "zelvan.lists")

namespace zelvan {

namespace {

template <typename Model> QCoro::Task<std::optional<std::vector<Model>>> getList(QString baseUrl, QString method) {
    try {
        const HttpAnswer answer =
            co_await getOnce(QUrl(baseUrl + QStringLiteral("/api_get.php?method=") + method));
        if (answer.status != 200)
            co_return std::nullopt;
        const BackendAnswer decoded = BackendAnswer::parse(answer.body);
        const auto found = decoded.json().find("news");
        // Both lists are read from the array under "news"; an answer without that array fails as a
        // whole instead of giving an empty list.
        if (found == decoded.json().end() || !found->is_array())
            throw BackendAnswerError("\"news\" is not a list");
        std::vector<Model> items;
        // Each element goes to Model::fromMap. Anything it throws as a std::exception is caught
        // below with the rest.
        for (const auto& item : *found)
            items.push_back(Model::fromMap(item));
        co_return items;
    } catch (const std::exception& error) {
        qCWarning(lcLists) << method << "list failed:" << error.what();
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<std::optional<std::vector<NewsModel>>> getNews(QString baseUrl) {
    return getList<NewsModel>(std::move(baseUrl), QStringLiteral("news"));
}

QCoro::Task<std::optional<std::vector<QuestionsModel>>> getQuestions(QString baseUrl) {
    return getList<QuestionsModel>(std::move(baseUrl), QStringLiteral("questions"));
}

} // namespace zelvan
