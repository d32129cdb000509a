#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace zelvan {

/// One news item. Every item also carries a "status" text, which is checked and not kept.
struct NewsModel {
    QString title;
    QString text;
    QString main;
    QString date;

    /// Reads "title", "text", "status", "main" and "date", each a JSON string; raises BackendAnswerError
    /// for anything else.
    static NewsModel fromMap(const nlohmann::json& item);
    /// The item is marked red when "main" reads as the integer 1.
    bool isMain() const;
};

/// One frequently asked question and its answer.
struct QuestionsModel {
    QString title;
    QString text;

    /// Reads "title", "text" and "status", each a JSON string.
    static QuestionsModel fromMap(const nlohmann::json& item);
};

} // namespace zelvan
