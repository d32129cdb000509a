/*
 * Exposes stored account and service texts to QML as read-only properties that share one change
 * signal. Each getter reads its key from the settings store at call time, so nothing is cached
 * here. The constructor forwards a store change as changed() only when the key is listed in
 * kShownKeys, and QML then rereads every property. The end date passes through persianDate, and
 * the three link keys become booleans through isLink.
 */
#include "screens/account_facts.h"

#include "helpers/persian_date.h"
#include "store/settings.h"

#include <algorithm>
#include <array>

namespace zelvan {

namespace {

// The keys whose change re-emits changed(). A getter added for a new key needs that key here too,
// or QML keeps the old value until some other listed key changes.
constexpr std::array kShownKeys{
    keys::app_name,      keys::app_logo,     keys::username, keys::subscription, keys::full,     keys::days,
    keys::date,          keys::version,      keys::buy,      keys::title_buy,    keys::name_buy, keys::support,
    keys::title_support, keys::name_support, keys::not_name, keys::not_text,     keys::not_link};

/// A stored link of exactly "#" hides what would open it; any other text, an empty one too, is a link.
bool isLink(const QString& stored) {
    return stored != QLatin1String("#");
}

} // namespace

AccountFacts::AccountFacts(Settings& settings, QObject* parent) : QObject(parent), m_settings(settings) {
    connect(&m_settings, &Settings::changed, this, [this](const QString& key) {
        // The store's signal carries only the key's text, so keys are compared by name. An
        // unlisted key, such as the password, never re-emits.
        if (std::any_of(kShownKeys.begin(), kShownKeys.end(),
                        [&](const TextKey& shown) { return key == QLatin1String(shown.name); }))
            emit changed();
    });
}

QString AccountFacts::appName() const {
    return m_settings.text(keys::app_name);
}
QString AccountFacts::appLogo() const {
    return m_settings.text(keys::app_logo);
}
QString AccountFacts::username() const {
    return m_settings.text(keys::username);
}
QString AccountFacts::subscription() const {
    return m_settings.text(keys::subscription);
}
QString AccountFacts::full() const {
    return m_settings.text(keys::full);
}
QString AccountFacts::days() const {
    return m_settings.text(keys::days);
}
QString AccountFacts::endDate() const {
    return persianDate(m_settings.text(keys::date));
}
QString AccountFacts::version() const {
    return m_settings.text(keys::version);
}
bool AccountFacts::buyShown() const {
    // A stored "#" gives false and hides the buy entry, while an empty stored text gives true.
    return isLink(m_settings.text(keys::buy));
}
QString AccountFacts::titleBuy() const {
    return m_settings.text(keys::title_buy);
}
QString AccountFacts::nameBuy() const {
    return m_settings.text(keys::name_buy);
}
bool AccountFacts::supportShown() const {
    return isLink(m_settings.text(keys::support));
}
QString AccountFacts::titleSupport() const {
    return m_settings.text(keys::title_support);
}
QString AccountFacts::nameSupport() const {
    return m_settings.text(keys::name_support);
}
QString AccountFacts::noticeTitle() const {
    return m_settings.text(keys::not_name);
}
QString AccountFacts::noticeText() const {
    return m_settings.text(keys::not_text);
}
bool AccountFacts::noticeLinkShown() const {
    return isLink(m_settings.text(keys::not_link));
}

} // namespace zelvan
