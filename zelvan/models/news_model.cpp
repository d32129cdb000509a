/*
 * Builds news and question items from JSON objects, reading each member through a helper that
 * throws BackendAnswerError when the item or the member has the wrong kind.
 */
#include "models/news_model.h"

#include "repositories/backend_answer.h"

#include <string>

namespace zelvan {

namespace {

QString itemText(const nlohmann::json& item, const char* key) {
    if (!item.is_object())
        throw BackendAnswerError("a list item is not an object");
    const auto found = item.find(key);
    if (found == item.end() || !found->is_string())
        throw BackendAnswerError(std::string("item member \"") + key + "\" is not a text");
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

NewsModel NewsModel::fromMap(const nlohmann::json& item) {
    NewsModel model;
    model.title = itemText(item, "title");
    model.text = itemText(item, "text");
    itemText(item, "status");
    model.main = itemText(item, "main");
    model.date = itemText(item, "date");
    return model;
}

bool NewsModel::isMain() const {
    bool ok = false;
    // Surrounding spaces are trimmed and leading zeros are allowed, so " 1 " and "01" count as
    // main, while "1.0" or "yes" fail to parse and do not.
    const int value = main.trimmed().toInt(&ok);
    return ok && value == 1;
}

QuestionsModel QuestionsModel::fromMap(const nlohmann::json& item) {
    QuestionsModel model;
    model.title = itemText(item, "title");
    model.text = itemText(item, "text");
    itemText(item, "status");
    return model;
}

} // namespace zelvan
