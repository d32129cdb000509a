/*
 * Keeps the home screen's account state. It copies the stored account into QML properties and runs
 * the backend requests that refresh the account, check whether it was deleted, dismiss the notice
 * and sign out, and it counts the news for a badge. Requests run as coroutines started detached.
 * Each coroutine that resumes after an await guards itself with a QPointer, with a session key
 * captured before the request, or both, so a late answer neither touches a destroyed object nor
 * changes another account. Results reach the store through Settings, and navigation and toasts
 * leave as signals for the screen to act on.
 */
#include "screens/home_account.h"

#include "app/app_context.h"
#include "app/app_lifecycle.h"
#include "async/detached.h"
#include "models/account_answer.h"
#include "models/answer_fields.h"
#include "pelmora_desktop.h"
#include "platform/url_opener.h"
#include "providers/state_providers.h"
#include "providers/v2ray_manager.h"
#include "repositories/api_repository.h"
#include "repositories/list_requests.h"
#include "screens/account_facts.h"
#include "screens/home_connection.h"
#include "store/settings.h"

#include <QLoggingCategory>
#include <QPointer>
#include <array>
#include <exception>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcAccount, "zelvan.home.account")

namespace zelvan {

namespace {

const QString kLoginScreen = QStringLiteral("LoginPage");

struct PlanLine {
    const char* plan;
    const char* text;
    bool highlight;
};

// setPlanLine compares names exactly, so "pro" in lower case matches no entry and gets the
// invalid-plan line.
constexpr PlanLine kPlanLines[] = {
    {"Pro", "⚡️اشتراک فعال دارید⚡️", true},
    {"Free", "کاربر مهمان هستید", false},
    {"Full", "⚡️اشتراک ویژه دارید⚡️", true},
};

/// The stored links that the screen may hand to the URL opener.
constexpr std::array kLinkKeys{keys::not_link, keys::linkWin, keys::buy, keys::support};

/// Ends the connection's engine so that its status timer and last sample do not outlive the account.
void stopEngine(AppContext& context) {
    // Without providers there is no engine to stop, and nothing happens.
    if (StateProviders* providers = context.providers())
        detached(providers->v2ray().stopV2Ray());
}

// Throws instead of returning null. In checkAccount the throw is caught and logged, and in logout
// it is rethrown after the signing-out flag is reset. In the other callers it leaves the coroutine
// as its error.
ApiRepostiory& backendOf(AppContext& context) {
    if (!context.backend())
        throw std::logic_error("no backend in the application context");
    return *context.backend();
}

} // namespace

HomeAccount::HomeAccount(AppContext& context, HomeConnection& connection, QObject* parent)
    : QObject(parent), m_context(context), m_connection(connection),
      m_facts(new AccountFacts(context.settings(), this)) {
    // forcedUpdate reads sure and version from the store on each call, so a change to either key
    // must re-notify. A change to versionWin is picked up only when _checkVersion runs.
    connect(&m_context.settings(), &Settings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(keys::sure.name) || key == QLatin1String(keys::version.name))
            emit forcedUpdateChanged();
    });
}

bool HomeAccount::forcedUpdate() const {
    const Settings& settings = m_context.settings();
    // All three must hold: with sure "active" but a stored version equal to kClientVersion
    // ("4.0"), the overlay stays closable.
    return m_updateRequired && settings.text(keys::sure) == QLatin1String("active") &&
           settings.text(keys::version) != kClientVersion;
}

void HomeAccount::_get() {
    // The refresh runs in the background. The fields below are copied from the store as it is now,
    // before any answer, and _get must run again to show what the refresh stored.
    detached(checkAccount());
    const Settings& settings = m_context.settings();
    m_accountUsername = settings.text(keys::username);
    m_accountPassword = settings.text(keys::password);
    m_planName = settings.text(keys::pro);
    m_accountActive = settings.text(keys::status) == QLatin1String("active");
    setPlanLine(m_planName);
    emit accountChanged();
}

void HomeAccount::setPlanLine(const QString& plan) {
    // "Free" gives the guest line without highlight, while "Pro" and "Full" both highlight.
    for (const PlanLine& line : kPlanLines) {
        if (plan == QLatin1String(line.plan)) {
            m_subscriptionText = QString::fromUtf8(line.text);
            m_highlightSubscription = line.highlight;
            return;
        }
    }
    // An unknown plan keeps the highlight as it was.
    m_subscriptionText = QStringLiteral("وضعیت اشتراک نامعتبر است");
}

QCoro::Task<void> HomeAccount::checkAccount() {
    Settings& settings = m_context.settings();
    // Captured before the await so the answer can be matched to the account that asked for it.
    const SessionKey session = settings.sessionKey();
    try {
        // The username comes from the captured session key and the password is read now. An empty
        // answer ends the refresh without storing anything.
        const auto answer = co_await backendOf(m_context).data(session.username, settings.text(keys::password));
        if (!answer)
            co_return;
        // A sign-out, or another sign-in, while the request ran: the answer is not this account's any more.
        if (!settings.flag(keys::isLogin) || settings.sessionKey() != session) {
            qCInfo(lcAccount) << "account refresh answered after the account was signed out";
            co_return;
        }
        // Only these four outcomes are stored, so the ended and suspended states reach the store
        // as well. Any other outcome leaves the stored account untouched.
        const AccountOutcome outcome = accountOutcome(*answer);
        if (outcome != AccountOutcome::success && outcome != AccountOutcome::endGB &&
            outcome != AccountOutcome::endDay && outcome != AccountOutcome::suspended)
            co_return;
        storeAnswerFields(*answer, accountRefreshFields(), settings);
        storeAccountFlags(settings, *accountFlags(outcome), ActiveFlag::store);
    } catch (const std::exception& error) {
        qCWarning(lcAccount) << "account refresh failed:" << error.what();
    }
}

void HomeAccount::_checkVersion() {
    // Compared as text, so a backend "4.00" against "4.0" counts as requiring an update.
    // forcedUpdate depends on this flag, so both signals fire.
    m_updateRequired = m_context.settings().text(keys::versionWin) != kClientVersion;
    emit updateRequiredChanged();
    emit forcedUpdateChanged();
}

QCoro::Task<void> HomeAccount::_checkAccount() {
    // The context and settings are kept in locals, so the steps after the await do not go through
    // this object. Only the final emit needs self.
    QPointer<HomeAccount> self(this);
    AppContext& context = m_context;
    Settings& settings = context.settings();
    const SessionKey session = settings.sessionKey();
    const auto answer = co_await backendOf(m_context).deleteCheck(session.username);
    // Only a result of "false" signs out. No answer, or any other result, leaves the account in
    // place.
    if (!answer || !answer->resultIs("false"))
        co_return;
    // A late answer about an account that has since signed out must not sign out the next one.
    if (settings.sessionKey() != session) {
        qCInfo(lcAccount) << "deletion check answered after the account was signed out";
        co_return;
    }
    // The account is gone even when the screen has gone meanwhile.
    forgetAccount(settings, LoginFlag::clear);
    stopEngine(context);
    if (self)
        emit self->replaceRequested(kLoginScreen);
}

void HomeAccount::_checkUserNotification() {
    const Settings& settings = m_context.settings();
    const bool switchedOff = settings.text(keys::not_status) == QLatin1String("deactive");
    // Users are matched as whole fields between bars. For username "u7" the marker is "|u7|", so a
    // list holding "|u70|" does not match. A listed user never sees the notice.
    const QString marker = QLatin1Char('|') + settings.text(keys::username) + QLatin1Char('|');
    setShowUserNotice(!switchedOff && !settings.text(keys::not_users).contains(marker));
}

void HomeAccount::setShowUserNotice(bool shown) {
    // Emits only on a real change, so repeated checks do not re-notify QML.
    if (shown == m_showUserNotice)
        return;
    m_showUserNotice = shown;
    emit showUserNoticeChanged();
}

QCoro::Task<void> HomeAccount::checkNews() {
    // The inner coroutine takes a QPointer and its own copy of the base URL, so checkNews returns
    // at once. A list that arrives after the object is gone is dropped, and a failed fetch leaves
    // the count as it was.
    detached([](QPointer<HomeAccount> self, QString baseUrl) -> QCoro::Task<void> {
        const auto news = co_await getNews(std::move(baseUrl));
        if (!self || !news)
            co_return;
        self->m_newsCount = static_cast<int>(news->size());
        emit self->newsCountChanged();
    }(QPointer<HomeAccount>(this), backendOf(m_context).baseUrl()));
    co_return;
}

QCoro::Task<void> HomeAccount::notification() {
    QPointer<HomeAccount> self(this);
    // Only an accepted request closes the notice, and a refusal leaves it shown.
    const bool accepted = co_await backendOf(m_context).notification(m_context.settings().text(keys::username));
    if (accepted && self)
        self->setShowUserNotice(false);
}

QCoro::Task<void> HomeAccount::logout() {
    // One sign-out at a time: a second "بله" while the first request runs must not sign out twice.
    if (m_signingOut)
        co_return;
    setSigningOut(true);
    QPointer<HomeAccount> self(this);
    Settings& settings = m_context.settings();
    const SessionKey session = settings.sessionKey();
    std::optional<BackendAnswer> answer;
    try {
        // The task is created and awaited inside the try. A throw from backendOf or from the
        // request therefore resets the flag before it is rethrown.
        auto asking = backendOf(m_context).logout(m_accountUsername, m_accountPassword);
        answer = co_await std::move(asking);
    } catch (...) {
        if (self)
            self->setSigningOut(false);
        throw;
    }
    // Once the object is destroyed nothing below may run, the toast included.
    if (!self)
        co_return;
    setSigningOut(false);
    if (!answer) {
        emit toastRequested(ToastStyle::error, QStringLiteral("خطا در برقراری ارتباط با سرور."));
        co_return;
    }
    // The account may have been signed out meanwhile (its deletion noticed): nothing is left to sign out.
    if (!answer->resultIs("true") || settings.sessionKey() != session)
        co_return;
    // Each stop is started without waiting, so the store is cleared and the login screen requested
    // while the stops may still be running.
    detached(m_connection.killXray());
    detached(V2rayManager::i().vpnChannel().stopV2Ray());
    stopEngine(m_context);
    emit toastRequested(ToastStyle::success, QStringLiteral("از حساب کاربری خارج شدید"));
    forgetAccount(settings, LoginFlag::clear);
    emit signedOut();
    emit replaceRequested(kLoginScreen);
}

void HomeAccount::setSigningOut(bool running) {
    if (running == m_signingOut)
        return;
    m_signingOut = running;
    emit signingOutChanged();
}

void HomeAccount::openNoticeLink() {
    setShowUserNotice(false);
    openStoredLink(QLatin1String(keys::not_link.name));
}

void HomeAccount::neverShowNotice() {
    detached(notification());
}

void HomeAccount::closeNotice() {
    setShowUserNotice(false);
}

void HomeAccount::checkForUpdate() {
    // Compares versionWin, the same key _checkVersion uses, not the version key that forcedUpdate
    // compares.
    if (m_context.settings().text(keys::versionWin) == kClientVersion) {
        emit toastRequested(ToastStyle::success, QStringLiteral("نسخه برنامه شما بروز است."));
        return;
    }
    m_showUpdateOffer = true;
    emit showUpdateOfferChanged();
}

void HomeAccount::dismissUpdateOffer() {
    m_showUpdateOffer = false;
    emit showUpdateOfferChanged();
}

void HomeAccount::confirmLogout() {
    detached(logout());
}

// Without a lifecycle nothing happens.
void HomeAccount::quitApplication() {
    if (AppLifecycle* lifecycle = m_context.lifecycle())
        detached(lifecycle->quit());
}

void HomeAccount::openStoredLink(const QString& key) {
    // A failure of the opener, a refused link included, ends at the handler of uncaught errors.
    detached([](UrlOpener* opener, QString link) -> QCoro::Task<void> {
        if (!opener)
            throw std::logic_error("no URL opener in the application context");
        co_await opener->open(std::move(link));
    }(m_context.urlOpener(), [&] {
                 // Only the four keys of kLinkKeys are accepted, and "buy" yields the stored buy
                 // link. An unknown key throws from this lambda before detached is called, so that
                 // error leaves openStoredLink itself.
                 for (const TextKey& linkKey : kLinkKeys) {
                     if (key == QLatin1String(linkKey.name))
                         return m_context.settings().text(linkKey);
                 }
                 throw std::invalid_argument(("not a stored link: " + key).toStdString());
             }()));
}

} // namespace zelvan
