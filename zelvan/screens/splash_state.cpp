/*
 * Decides where the app goes after launch: it asks the backend for the account details within a
 * time limit, stores what the answer says, then moves to the home screen or the login page. init()
 * runs getData under waitAtMost, so a slow or failing request becomes ResultStatus::error. The
 * outcome and accountShown signals update QML, and a first-run toast may be shown once before
 * goHome replaces the screen after a delay. A logout answer instead forgets the account and
 * replaces the screen with the login page.
 */
#include "screens/splash_state.h"

#include "app/app_context.h"
#include "async/detached.h"
#include "async/wait_at_most.h"
#include "models/account_answer.h"
#include "models/answer_fields.h"
#include "providers/v2ray_manager.h"
#include "repositories/api_repository.h"
#include "store/settings.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcSplash, "zelvan.splash")

namespace zelvan {

namespace {

struct DetailsOutcome {
    AccountOutcome outcome;
    ResultStatus status;
};

// Maps each account outcome to the status the splash reports; an outcome missing from this table
// ends as error.
constexpr DetailsOutcome kDetailsOutcomes[] = {
    {AccountOutcome::success, ResultStatus::success}, {AccountOutcome::endGB, ResultStatus::endGB},
    {AccountOutcome::endDay, ResultStatus::endDay},   {AccountOutcome::suspended, ResultStatus::suspended},
    {AccountOutcome::logout, ResultStatus::logout},
};

} // namespace

// The splash screen is where the mobile VPN-service channel comes into being on every run.
SplashState::SplashState(QObject* parent) : ScreenState(parent) {
    V2rayManager::i().vpnChannel();
}

SplashState::SplashState(AppContext* context, QObject* parent) : ScreenState(context, parent) {
    V2rayManager::i().vpnChannel();
}

QString SplashState::appName() const {
    // Empty while there is no context, so QML bindings made before contextReady read an empty
    // name; appLogo below does the same.
    return context() ? context()->settings().text(keys::app_name) : QString();
}

QString SplashState::appLogo() const {
    return context() ? context()->settings().text(keys::app_logo) : QString();
}

void SplashState::setTimings(std::chrono::milliseconds detailsLimit, std::chrono::milliseconds homeDelay) {
    m_detailsLimit = detailsLimit;
    m_homeDelay = homeDelay;
}

void SplashState::contextReady() {
    // accountShown is emitted here before the request, and again once the outcome is known.
    emit accountShown();
    start();
}

void SplashState::start() {
    detached(init());
}

QCoro::Task<ResultStatus> SplashState::getData(ApiRepostiory& api, Settings& settings) {
    try {
        const auto answer = co_await api.details(settings.text(keys::username), settings.text(keys::password));
        // An empty answer counts as error.
        if (!answer)
            co_return ResultStatus::error;
        const AccountOutcome outcome = accountOutcome(*answer);
        for (const DetailsOutcome& row : kDetailsOutcomes) {
            if (row.outcome != outcome)
                continue;
            // A logout stores nothing; init handles it by forgetting the account.
            if (outcome == AccountOutcome::logout)
                co_return row.status;
            // A blocked account keeps its subscription text and only loses "isActive".
            if (outcome == AccountOutcome::suspended) {
                storeAnswerFields(*answer, accountDetailsFields(), settings);
                settings.set(keys::isActive, false);
            } else {
                storeAnswerFields(*answer, accountDetailsFields(), settings, "subscription");
                storeAccountFlags(settings, *accountFlags(outcome), ActiveFlag::store);
            }
            co_return row.status;
        }
        // An outcome that no table row matches is an error.
        co_return ResultStatus::error;
    } catch (const std::exception& error) {
        qCWarning(lcSplash) << "account details failed:" << error.what();
        co_return ResultStatus::error;
    }
}

QCoro::Task<void> SplashState::init() {
    QPointer<SplashState> self(this);
    if (!context() || !context()->backend())
        throw std::logic_error("no backend in the application context");
    Settings& store = context()->settings();
    // When the limit passes, the optional is empty, and value_or below turns that into error.
    const std::optional<ResultStatus> answered =
        co_await waitAtMost(getData(*context()->backend(), store), m_detailsLimit);
    // If the splash closed during the wait, nothing is shown and no screen change is made.
    if (!self)
        co_return;
    const ResultStatus outcome = answered.value_or(ResultStatus::error);
    m_outcome = outcome;
    emit outcomeChanged();
    emit accountShown();
    qCInfo(lcSplash).noquote() << resultStatusText(outcome);

    struct FirstRunToast {
        ResultStatus outcome;
        ToastStyle style;
        QString text;
    };
    const FirstRunToast toasts[] = {
        {ResultStatus::suspended, ToastStyle::warning, QStringLiteral("وارد شدید ولی اکانت شما مسدود میباشد")},
        {ResultStatus::endDay, ToastStyle::warning, QStringLiteral("وارد شدید ولی زمان اشتراک ندارید")},
        {ResultStatus::endGB, ToastStyle::warning, QStringLiteral("وارد شدید ولی حجم مصرفی ندارید")},
        {ResultStatus::success, ToastStyle::success, QStringLiteral("با موفقیت وارد شدید")},
    };
    // A logout goes to the login page with no first-run toast and no move to the home screen.
    if (outcome == ResultStatus::logout) {
        deleteAccount();
        co_return;
    }
    // A toast is shown only on the first run: the loop stops at the first match, and the flag is
    // written false before moving on. For example, endDay on a first run shows its warning once,
    // and later runs go straight home.
    for (const FirstRunToast& toast : toasts) {
        if (toast.outcome != outcome || !store.flag(keys::fisrtTime))
            continue;
        emit toastRequested(toast.style, toast.text);
        co_await store.write(keys::fisrtTime, false);
        if (!self)
            co_return;
        break;
    }
    goHome();
}

void SplashState::goHome() {
    // The delayed replace is tied to this object, so the timer's call is dropped if the splash is
    // destroyed first.
    QTimer::singleShot(m_homeDelay, this, [this] { emit replaceRequested(QStringLiteral("HomeScreen")); });
}

void SplashState::deleteAccount() {
    emit toastRequested(ToastStyle::warning, QStringLiteral("اکانت شما حذف شده است"));
    forgetAccount(context()->settings(), LoginFlag::keep);
    emit replaceRequested(QStringLiteral("LoginPage"));
}

} // namespace zelvan
