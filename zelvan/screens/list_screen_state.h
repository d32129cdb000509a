#pragma once

#include "app/screen_state.h"
#include "models/api_status.h"
#include "screens/newest_load.h"

#include <QCoroTask>
#include <QVariantList>
#include <optional>

namespace zelvan {

/// The state of a screen that shows one of the backend's lists: its status and its items, each a map of
/// texts for the view. A load that ends after the screen has gone is dropped.
class ListScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A list screen's state is NewsState or QuestionsState")
    Q_PROPERTY(zelvan::apistatus::ApiStatus apiStatus READ apiStatus NOTIFY apiStatusChanged)
    Q_PROPERTY(QString apiStatusText READ apiStatusText NOTIFY apiStatusChanged)
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)

public:
    using ScreenState::ScreenState;

    ApiStatus apiStatus() const { return m_apiStatus; }
    QString apiStatusText() const { return zelvan::apiStatusText(m_apiStatus); }
    QVariantList items() const { return m_items; }

    /// Loads the list; `refresh` is the pull-to-refresh of a shown list. Loads may overlap: the newest one
    /// decides what the screen shows, and older ones that end later are dropped.
    Q_INVOKABLE void getNews(bool refresh = false);
    QCoro::Task<void> load(bool refresh);

signals:
    void apiStatusChanged();
    void itemsChanged();

protected:
    void contextReady() override;
    /// The screen's list request: the items as maps, or nothing when it failed.
    virtual QCoro::Task<std::optional<QVariantList>> fetch(QString baseUrl) = 0;

private:
    void setApiStatus(ApiStatus status);

    ApiStatus m_apiStatus = ApiStatus::loading;
    QVariantList m_items;
    NewestLoad m_loads;
};

/// The news screen: title, text, date and whether the item is marked red.
class NewsState : public ListScreenState {
    Q_OBJECT
    QML_ELEMENT

public:
    using ListScreenState::ListScreenState;

protected:
    QCoro::Task<std::optional<QVariantList>> fetch(QString baseUrl) override;
};

/// The questions screen: each question's title and its answer's text.
class QuestionsState : public ListScreenState {
    Q_OBJECT
    QML_ELEMENT

public:
    using ListScreenState::ListScreenState;

protected:
    QCoro::Task<std::optional<QVariantList>> fetch(QString baseUrl) override;
};

} // namespace zelvan
