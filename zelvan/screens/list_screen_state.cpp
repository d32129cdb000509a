/*
 * Drives the loading of a backend list for the news and questions screens. getNews starts load
 * without waiting; load sets the status, takes a ticket, awaits the subclass's fetch and applies
 * the result only if the screen still exists and its ticket is still the newest. A failed fetch
 * sets the error status and keeps the items already shown. Each subclass turns its models into
 * maps of texts for the view.
 */
#include "screens/list_screen_state.h"

#include "app/app_context.h"
#include "async/detached.h"
#include "repositories/api_repository.h"
#include "repositories/list_requests.h"

#include <QPointer>
#include <QVariantMap>
#include <stdexcept>

namespace zelvan {

void ListScreenState::contextReady() {
    getNews();
}

void ListScreenState::getNews(bool refresh) {
    detached(load(refresh));
}

QCoro::Task<void> ListScreenState::load(bool refresh) {
    QPointer<ListScreenState> self(this);
    // Throws before any status change, so the screen keeps the status it had.
    if (!context() || !context()->backend())
        throw std::logic_error("no backend in the application context");
    // A pull-to-refresh reports refresh instead of loading, so a shown list can stay visible.
    setApiStatus(refresh ? ApiStatus::refresh : ApiStatus::loading);
    // The ticket is taken before the await, so a load that began later wins whichever of them
    // finishes first.
    const NewestLoad::Ticket load = m_loads.begin();
    auto items = co_await fetch(context()->backend()->baseUrl());
    // An older load that ends late (a hung one that finally failed, say) must not replace a newer one.
    if (!self || !load.isNewest())
        co_return;
    // A failed fetch changes only the status; the earlier items stay.
    if (!items) {
        setApiStatus(ApiStatus::error);
        co_return;
    }
    // Items are stored and announced before the status turns to success, so the view already has
    // them when it reacts.
    m_items = std::move(*items);
    emit itemsChanged();
    setApiStatus(ApiStatus::sucess);
}

void ListScreenState::setApiStatus(ApiStatus status) {
    m_apiStatus = status;
    emit apiStatusChanged();
}

QCoro::Task<std::optional<QVariantList>> NewsState::fetch(QString baseUrl) {
    const auto news = co_await zelvan::getNews(std::move(baseUrl));
    if (!news)
        co_return std::nullopt;
    QVariantList items;
    for (const NewsModel& item : *news) {
        // "main" comes from isMain(), the flag that marks an item red.
        items.append(QVariantMap{{QStringLiteral("title"), item.title},
                                 {QStringLiteral("text"), item.text},
                                 {QStringLiteral("date"), item.date},
                                 {QStringLiteral("main"), item.isMain()}});
    }
    co_return items;
}

QCoro::Task<std::optional<QVariantList>> QuestionsState::fetch(QString baseUrl) {
    const auto questions = co_await zelvan::getQuestions(std::move(baseUrl));
    if (!questions)
        co_return std::nullopt;
    QVariantList items;
    // Questions carry only a title and a text.
    for (const QuestionsModel& item : *questions)
        items.append(QVariantMap{{QStringLiteral("title"), item.title}, {QStringLiteral("text"), item.text}});
    co_return items;
}

} // namespace zelvan
