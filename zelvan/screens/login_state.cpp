/*
 * Holds the sign-in screen's state: the username and password fields, the device identifier, and
 * the normal and guest sign-in. Setters notify only on a real change. Start fetches the device
 * identifier, which the guest sign-in needs. Both sign-ins call the backend, turn the answer into
 * an AccountOutcome, and from it choose a toast, whether to store the account and whether to move
 * to the splash screen. Requests to the frame go through a QPointer, so an answer that arrives
 * after the screen has gone still stores the account but shows nothing.
 */
#include "screens/login_state.h"

#include "app/app_context.h"
#include "async/detached.h"
#include "models/account_answer.h"
#include "models/answer_fields.h"
#include "platform/device_identifier.h"
#include "platform/url_opener.h"
#include "repositories/api_repository.h"
#include "store/settings.h"

#include <QPointer>
#include <exception>
#include <stdexcept>

namespace zelvan {

namespace {

const QString kConnectionFailed = QStringLiteral("خطا در برقراری ارتباط با سرور");
const QString kNoVolume = QStringLiteral("وارد شدید ولی حجم برای اتصال ندارید");
const QString kNoTime = QStringLiteral("وارد شدید ولی زمان اشتراک ندارید");
const QString kSplash = QStringLiteral("SplashScreen");

// Stores the fields signInFields lists, then the flags for the outcome; an outcome without flags
// stores a default AccountFlags, and the active flag is left untouched.
void storeSignIn(const BackendAnswer& answer, Settings& settings, AccountOutcome outcome) {
    storeAnswerFields(answer, signInFields(), settings);
    storeAccountFlags(settings, accountFlags(outcome).value_or(AccountFlags{}), ActiveFlag::skip);
}

} // namespace

LoginState::LoginState(QObject* parent) : ScreenState(parent) {}

LoginState::LoginState(AppContext* context, QObject* parent) : ScreenState(context, parent) {}

void LoginState::setUsername(const QString& value) {
    if (value == m_username)
        return;
    m_username = value;
    emit usernameChanged();
}

void LoginState::setPassword(const QString& value) {
    if (value == m_password)
        return;
    m_password = value;
    emit passwordChanged();
}

// Emits on every call, since every toggle changes the value.
void LoginState::togglePasswordHidden() {
    m_passwordHidden = !m_passwordHidden;
    emit passwordHiddenChanged();
}

void LoginState::contextReady() {
    start();
}

void LoginState::start() {
    detached(initPlatformState());
}

void LoginState::login() {
    detached(signIn());
}

void LoginState::loginNew() {
    detached(guestSignIn());
}

void LoginState::openSupport() {
    // A failure of the opener, or a missing one, ends at the handler of uncaught errors: a button press
    // must never take the application down.
    detached([](UrlOpener* opener, QString link) -> QCoro::Task<void> {
        if (!opener)
            throw std::logic_error("no URL opener in the application context");
        co_await opener->open(std::move(link));
    }(context() ? context()->urlOpener() : nullptr,
                                                 context() ? context()->settings().text(keys::buy) : QString()));
}

// Throws when no backend is set; inside a sign-in coroutine the throw ends that coroutine before
// any request.
ApiRepostiory& LoginState::api() const {
    if (!context() || !context()->backend())
        throw std::logic_error("no backend in the application context");
    return *context()->backend();
}

QCoro::Task<void> LoginState::initPlatformState() {
    QPointer<LoginState> self(this);
    DeviceIdentifier* identifier = context() ? context()->deviceIdentifier() : nullptr;
    // Without an identifier source the device id stays unset, so the guest sign-in does nothing.
    if (!identifier)
        co_return;
    QString id;
    try {
        id = co_await identifier->identifier();
    } catch (const std::exception&) {
        // A failure stores this fixed text as the id; it is not empty, so it is kept and later
        // sent by the guest sign-in.
        id = QStringLiteral("Failed to get deviceId.");
    }
    // A screen that has gone keeps nothing; an empty answer leaves the identifier unknown.
    if (!self || id.isEmpty())
        co_return;
    self->m_deviceId = id;
    emit self->deviceIdChanged();
}

QCoro::Task<void> LoginState::signIn() {
    QPointer<LoginState> self(this);
    Settings& store = context()->settings();
    const auto answer = co_await api().login(m_username, m_password);
    // The answer is handled even when the screen has gone; only its requests to the frame are dropped.
    auto toast = [&self](ToastStyle style, const QString& text) {
        if (self)
            emit self->toastRequested(style, text);
    };
    auto replace = [&self](const QString& screen) {
        if (self)
            emit self->replaceRequested(screen);
    };
    if (!answer) {
        toast(ToastStyle::error, kConnectionFailed);
        co_return;
    }
    const AccountOutcome outcome = accountOutcome(*answer);
    // Success stores and moves on; duplicate stores but stays on this screen; endGB and endDay
    // show a toast, store and move on, and the order of their calls differs but they run in one
    // synchronous step.
    switch (outcome) {
    case AccountOutcome::success:
        storeSignIn(*answer, store, outcome);
        replace(kSplash);
        break;
    case AccountOutcome::duplicate:
        toast(ToastStyle::info, QStringLiteral("این اکانت در دستگاه دیگری فعال است"));
        storeSignIn(*answer, store, outcome);
        break;
    case AccountOutcome::endGB:
        toast(ToastStyle::success, kNoVolume);
        replace(kSplash);
        storeSignIn(*answer, store, outcome);
        break;
    case AccountOutcome::endDay:
        toast(ToastStyle::success, kNoTime);
        storeSignIn(*answer, store, outcome);
        replace(kSplash);
        break;
    case AccountOutcome::logout:
        // Only a living screen clears the account, because deleteAccount reaches the context and
        // emits through this.
        if (self)
            self->deleteAccount();
        break;
    case AccountOutcome::wrongCredentials:
        toast(ToastStyle::error, QStringLiteral("نام کاربری یا پسورد اشتباه"));
        break;
    // Any other outcome changes nothing and shows nothing.
    default:
        break;
    }
}

void LoginState::deleteAccount() {
    emit toastRequested(ToastStyle::warning, QStringLiteral("اکانت شما از سمت مدیریت حذف شده است"));
    // The stored account is forgotten with the login flag cleared before the screen is replaced by
    // the login page.
    forgetAccount(context()->settings(), LoginFlag::clear);
    emit replaceRequested(QStringLiteral("LoginPage"));
}

QCoro::Task<void> LoginState::guestSignIn() {
    // Without a device id no request is made and no toast appears.
    if (!m_deviceId)
        co_return;
    QPointer<LoginState> self(this);
    Settings& store = context()->settings();
    const auto answer = co_await api().loginNew(*m_deviceId);
    auto toast = [&self](ToastStyle style, const QString& text) {
        if (self)
            emit self->toastRequested(style, text);
    };
    if (!answer) {
        toast(ToastStyle::error, kConnectionFailed);
        co_return;
    }
    const AccountOutcome outcome = accountOutcome(*answer);
    const QString previousAccount = QStringLiteral("وارد اکانت قبلی خود شدید");
    struct Accepted {
        AccountOutcome outcome;
        QString text;
    };
    // The first row whose outcome matches gives the success toast; the account is then stored and
    // the splash screen follows.
    const Accepted accepted[] = {
        {AccountOutcome::success, QStringLiteral("🎉تبریک، شما بصورت مهمان وارد شدید")},
        {AccountOutcome::previousAccount, previousAccount},
        {AccountOutcome::endGB, kNoVolume},
        {AccountOutcome::endDay, kNoTime},
    };
    for (const Accepted& row : accepted) {
        if (row.outcome != outcome)
            continue;
        toast(ToastStyle::success, row.text);
        storeSignIn(*answer, store, outcome);
        if (self)
            emit self->replaceRequested(kSplash);
        co_return;
    }
    // Any outcome not in the table and not guestClosed, duplicate and wrongCredentials included,
    // shows the error toast and stores nothing.
    if (outcome == AccountOutcome::guestClosed)
        toast(ToastStyle::warning, QStringLiteral("در حال حاضر ورود بصورت مهمان بسته می باشد"));
    else
        toast(ToastStyle::error, QStringLiteral("شما مسدود شده اید"));
}

} // namespace zelvan
