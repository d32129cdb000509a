#include "screens/login_state.h"

#include "app/app_context.h"
#include "async/detached.h"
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

struct Flags {
    bool isGB;
    bool isDay;
};

void storeSignIn(const BackendAnswer& answer, Settings& settings, Flags flags) {
    storeAnswerFields(answer, signInFields(), settings);
    settings.set(keys::isLogin, true);
    settings.set(keys::isGB, flags.isGB);
    settings.set(keys::isDay, flags.isDay);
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

ApiRepostiory& LoginState::api() const {
    if (!context() || !context()->backend())
        throw std::logic_error("no backend in the application context");
    return *context()->backend();
}

QCoro::Task<void> LoginState::initPlatformState() {
    QPointer<LoginState> self(this);
    DeviceIdentifier* identifier = context() ? context()->deviceIdentifier() : nullptr;
    if (!identifier)
        co_return;
    QString id;
    try {
        id = co_await identifier->identifier();
    } catch (const std::exception&) {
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
    if (answer->resultIs("success")) {
        storeSignIn(*answer, store, {.isGB = true, .isDay = true});
        replace(kSplash);
    } else if (answer->resultIs("duplicate")) {
        toast(ToastStyle::info, QStringLiteral("این اکانت در دستگاه دیگری فعال است"));
        storeSignIn(*answer, store, {.isGB = true, .isDay = true});
    } else if (answer->resultIs("EndGB")) {
        toast(ToastStyle::success, kNoVolume);
        replace(kSplash);
        storeSignIn(*answer, store, {.isGB = false, .isDay = true});
    } else if (answer->resultIs("EndDay")) {
        toast(ToastStyle::success, kNoTime);
        storeSignIn(*answer, store, {.isGB = true, .isDay = false});
        replace(kSplash);
    } else if (answer->resultIs("logout")) {
        if (self)
            self->deleteAccount();
    } else if (answer->resultIs("current")) {
        toast(ToastStyle::error, QStringLiteral("نام کاربری یا پسورد اشتباه"));
    }
}

void LoginState::deleteAccount() {
    emit toastRequested(ToastStyle::warning, QStringLiteral("اکانت شما از سمت مدیریت حذف شده است"));
    Settings& store = context()->settings();
    store.set(keys::username, QString());
    store.set(keys::password, QString());
    store.set(keys::isLogin, false);
    emit replaceRequested(QStringLiteral("LoginPage"));
}

QCoro::Task<void> LoginState::guestSignIn() {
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
    struct Accepted {
        const char* word;
        QString text;
        Flags flags;
    };
    const QString previousAccount = QStringLiteral("وارد اکانت قبلی خود شدید");
    const Accepted accepted[] = {
        {"success", QStringLiteral("🎉تبریک، شما بصورت مهمان وارد شدید"), {true, true}},
        {"success1", previousAccount, {true, true}},
        {"success2", previousAccount, {true, true}},
        {"EndGB", kNoVolume, {false, true}},
        {"EndDay", kNoTime, {true, false}},
    };
    for (const Accepted& row : accepted) {
        if (!answer->resultIs(row.word))
            continue;
        toast(ToastStyle::success, row.text);
        storeSignIn(*answer, store, row.flags);
        if (self)
            emit self->replaceRequested(kSplash);
        co_return;
    }
    if (answer->resultIs("off"))
        toast(ToastStyle::warning, QStringLiteral("در حال حاضر ورود بصورت مهمان بسته می باشد"));
    else
        toast(ToastStyle::error, QStringLiteral("شما مسدود شده اید"));
}

} // namespace zelvan
