/*
 * Runs the server list screen: it fetches the account's servers, measures their delays through the
 * engine, and connects to a tapped or automatically picked server. getWServers fills m_servers and
 * sets the view. rowTap, getServerPing and getAutoServerPing measure delays with listDelayTest and
 * write them back by serial through storeDelay, and connectServer starts the core and stores the
 * choice. The flags in the providers (speedTestIdle, autoSelectActive, serversLoadedOnce) outlive
 * the screen, so each coroutine keeps QPointers to itself and to the providers and checks them
 * after awaits before it touches members. start() needs a context with a backend and providers,
 * and redraw() derives the view from m_autoSelecting, m_listReady and the shared
 * serversLoadedOnce.
 */
#include "screens/server_location_state.h"

#include "app/app_context.h"
#include "async/detached.h"
#include "async/uncaught_errors.h"
#include "helpers/connection_document.h"
#include "models/server_delay.h"
#include "models/server_items.h"
#include "pelmora_desktop.h"
#include "platform/notification_facility.h"
#include "platform/share_link_checker.h"
#include "providers/state_providers.h"
#include "repositories/api_repository.h"
#include "store/settings.h"

#include <QCoroTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <stdexcept>
#include <utility>

// The list's log messages go under their own category, zelvan.servers, so they can be filtered
// apart from the rest.
Q_LOGGING_CATEGORY(lcServerList, "zelvan.servers")

namespace zelvan {

namespace {

// Toast texts used from several paths; the speed-test-stopped and auto-select-cancelled texts are
// also posted from the destructor.
const QString kConnectionErrorToast = QStringLiteral("خطا در برقراری ارتباط با سرور.");
const QString kOfflineToast = QStringLiteral("سرور آفلاین است دوباره تست کنید");
const QString kSpeedTestStoppedToast = QStringLiteral("تست سرعت سرورها متوقف شد");
const QString kAutoSelectCancelledToast = QStringLiteral("اتصال خودکار لغو شد");
const QString kNoServerOnlineToast = QStringLiteral("هیچ سرور آنلاینی موجود نیست");
// The home screen's toast for a connection that did not come up.
const QString kConnectFailedToast = QStringLiteral("سرور متصل نشد لطفا سرور دیگری انتخاب کنید");

// Passes the explicit byte count, so a std::string with embedded zero bytes is converted whole
// rather than cut at the first one.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Narrows a span's millisecond count to int for a toast duration; for example, a 3 s span becomes
// 3000.
int milliseconds(std::chrono::milliseconds span) {
    return static_cast<int>(span.count());
}

// The flags outlive a screen but not the application: a run that resumes after the providers have gone
// (at the application's end) finds nothing to write.
ServerListFlags* flagsOf(const QPointer<StateProviders>& providers) {
    return providers ? &providers->serverListFlags() : nullptr;
}

} // namespace

// With this form the context arrives later, and contextReady() calls start().
ServerLocationState::ServerLocationState(QObject* parent) : ScreenState(parent) {}

ServerLocationState::ServerLocationState(AppContext* context, QObject* parent) : ScreenState(context, parent) {}

// Returns early when the screen never had a context or providers, because flags() would
// dereference them.
ServerLocationState::~ServerLocationState() {
    if (!context() || !context()->providers())
        return;
    // The shared flag outlives this screen, so it is cleared here for whatever reads it next.
    flags().autoSelectActive = false;
    // The runs notice the closing only once their current test is over; by then nothing of this screen is
    // left to tell the user, so they are told now.
    if (m_speedTestRuns > 0)
        emit overlayToastRequested(kSpeedTestStoppedToast, 2000);
    if (m_autoSelectRuns > 0)
        emit overlayToastRequested(kAutoSelectCancelledToast, 2000);
}

// Any std::exception from start(), such as the one for a missing backend or providers, is only
// logged.
void ServerLocationState::contextReady() {
    // Set from QML, where an exception has nowhere to go.
    try {
        start();
    } catch (const std::exception& error) {
        qCWarning(lcServerList) << error.what();
    }
}

// Throws before changing anything when the backend or providers are missing, because flags(),
// engine() and getWServers dereference them without checks.
void ServerLocationState::start() {
    if (!context() || !context()->backend() || !context()->providers())
        throw std::logic_error("the server list needs the backend and the providers");
    // rowTap compares a row's operator with the model's own operator, so that operator is set
    // before the first list and set again whenever the operator key changes in the settings.
    m_servers.setOwnOperator(storedOperator());
    connect(&context()->settings(), &Settings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(keys::oprator.name))
            m_servers.setOwnOperator(storedOperator());
    });
    // Draws the first view before the request goes out: offline on a first opening, or
    // loadingWidget when a list was loaded earlier in this run.
    redraw();
    detached(getWServers());
}

// Reports idle when there is no context or providers yet, so a QML binding made before
// contextReady reads true instead of dereferencing null.
bool ServerLocationState::speedTestIdle() const {
    return context() && context()->providers() ? flags().speedTestIdle : true;
}

// Has no checks: callers need a context with providers, which start() ensures for the screen's
// runs.
ServerListFlags& ServerLocationState::flags() const {
    return context()->providers()->serverListFlags();
}

PelmoraDesktop& ServerLocationState::engine() const {
    return context()->providers()->v2ray();
}

QString ServerLocationState::storedOperator() const {
    return context()->settings().text(keys::oprator);
}

// The switch covers every enumerator; offline breaks to the final return, and that return also
// covers any value outside the enum.
QString ServerLocationState::viewName() const {
    switch (m_view) {
    case View::loading:
        return QStringLiteral("loading");
    case View::online:
        return QStringLiteral("online");
    case View::loadingWidget:
        return QStringLiteral("loadingWidget");
    case View::offline:
        break;
    }
    return QStringLiteral("offline");
}

// Priority order: a running automatic choice first, then a ready list, then the shared
// serversLoadedOnce flag. For example, during a speed test m_listReady is false, so the view is
// loadingWidget if a list loaded before, and offline if none did. viewChanged is emitted even when
// the view is unchanged, because speedTestIdle also notifies through it.
void ServerLocationState::redraw() {
    View next = View::offline;
    if (m_autoSelecting)
        next = View::loading;
    else if (m_listReady)
        next = View::online;
    else if (flags().serversLoadedOnce)
        next = View::loadingWidget;
    m_view = next;
    emit viewChanged();
}

// Suspends the caller for span on a single-shot timer; operations use it to stay running while
// their toast is shown.
QCoro::Task<void> ServerLocationState::waitFor(std::chrono::milliseconds span) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(span);
    co_await timer;
}

void ServerLocationState::back() {
    emit popRequested();
}

// Clearing autoSelectActive makes an automatic choice that is still testing end on the cancelled
// toast instead of connecting. The reload runs without a redraw, so the view changes only when the
// answer is handled.
void ServerLocationState::refresh() {
    m_listReady = false;
    flags().autoSelectActive = false;
    detached(getWServers());
}

QCoro::Task<void> ServerLocationState::getWServers() {
    // self tells, after the await, whether the screen still exists; providers is kept as well
    // because the shared flags are written even after the screen has gone.
    QPointer<ServerLocationState> self(this);
    const QPointer<StateProviders> providers(context()->providers());
    m_listReady = false;
    Settings& settings = context()->settings();
    // baseUrl and the plan tag are read before the await, so the answer can be handled without
    // reaching back into the context.
    const QString baseUrl = context()->backend()->baseUrl();
    const QString planTag = settings.text(keys::pro);

    // The ticket is taken before the request, so any later call's ticket supersedes this one even
    // when this answer arrives last.
    const NewestLoad::Ticket load = m_loads.begin();
    std::optional<BackendAnswer> answer;
    try {
        auto request = context()->backend()->getWServers(settings.text(keys::username),
                                                         settings.text(keys::password), m_timings.requestLimit);
        answer = co_await std::move(request);
    } catch (const BackendTimeoutError& error) {
        // A request that hangs is closed and told like a failed one, so the waiting view does not wait
        // forever; other transport failures go to the handler of uncaught errors.
        qCWarning(lcServerList) << "server list request:" << error.what();
    }
    // A newer request has been made since: its answer decides, whether it has come or not. The ticket
    // answers after the screen has gone too, so only the newest request sets the flags the next opening reads.
    if (!load.isNewest())
        co_return;
    // A timed-out request ends here. The error toast is a signal of this object, so it needs self.
    if (!answer) {
        if (self)
            emit toastRequested(ToastStyle::error, kConnectionErrorToast);
        co_return;
    }

    if (answer->resultIs("success")) {
        std::vector<VPNClass> rows;
        try {
            rows = visibleServers(answer->json(), planTag);
        } catch (...) {
            // An unreadable list empties the one shown; the failure goes on to the handler of uncaught errors.
            if (self)
                m_servers.replaceAll({});
            throw;
        }
        // serversLoadedOnce is written through the providers before the self check, so the next
        // opening shows loadingWidget even if this screen closed during the wait.
        if (ServerListFlags* shared = flagsOf(providers))
            shared->serversLoadedOnce = true;
        if (!self)
            co_return;
        // listReady becomes true only once the rows are in place, and the redraw then shows online
        // unless an automatic choice is showing loading.
        m_servers.replaceAll(std::move(rows));
        m_listReady = true;
        redraw();
        co_return;
    }
    // A non-success answer matters only when its result word maps to a blocked state; any other
    // word, or none, leaves the list and the flags as they were.
    const std::optional<std::string> word = answer->result();
    const std::optional<BlockedAnswer> blocked = word ? blockedAnswerOf(*word) : std::nullopt;
    if (!blocked)
        co_return;
    qCInfo(lcServerList).noquote() << fromUtf8(*word);
    // Clearing serversLoadedOnce makes a later opening wait in the offline view again.
    if (ServerListFlags* shared = flagsOf(providers))
        shared->serversLoadedOnce = false;
    if (!self)
        co_return;
    // The blocked rows are appended to the list already shown. The matching flag makes rowTap
    // refuse every tap with its toast, and it stays set for the rest of this screen.
    m_servers.append(blockedRows(*blocked, baseUrl));
    switch (*blocked) {
    case BlockedAnswer::timeEnded:
        m_timeEnded = true;
        break;
    case BlockedAnswer::volumeEnded:
        m_volumeEnded = true;
        break;
    case BlockedAnswer::suspended:
        m_accountSuspended = true;
        break;
    }
    // With listReady false and serversLoadedOnce cleared, the redraw shows offline unless an
    // automatic choice is running.
    m_listReady = false;
    redraw();
}

// Static, with the engine passed in, so it reads no member of the screen; a link the checker
// refuses never reaches the engine.
QCoro::Task<std::int64_t> ServerLocationState::listDelayTest(PelmoraDesktop& engine, VPNClass record,
                                                             std::chrono::milliseconds limit) {
    // The record is taken by value, so the coroutine frame holds its own copy while the caller's
    // row may change or move during the test.
    const QString link = fromUtf8(record.link);
    checkShareLink(link);
    auto test = engine.getServerDelay(link, limit);
    const std::int64_t measured = co_await std::move(test);
    co_return keptDelay(measured);
}

// Finds the row by serial rather than position, because a reload or sort during the awaited test
// may have moved or removed it; if the serial is gone, the delay is dropped.
void ServerLocationState::storeDelay(std::uint64_t serial, std::int64_t ping) {
    if (const std::optional<int> position = m_servers.positionOf(serial))
        m_servers.replaceAt(*position, m_servers.rowAt(*position).record.copyWith(ping));
}

// QML gets no task back; the tap runs on its own.
void ServerLocationState::tapRow(int position) {
    detached(rowTap(position));
}

QCoro::Task<void> ServerLocationState::rowTap(int position) {
    // Positions outside the model, such as -1 or count(), are ignored.
    if (position < 0 || position >= m_servers.count())
        co_return;
    QPointer<ServerLocationState> self(this);
    // The account guards run in the order volume, time, suspended, so a tap shows at most one
    // toast.
    if (m_volumeEnded) {
        emit toastRequested(ToastStyle::info, QStringLiteral("حجم اکانت شما تمام شده است"));
        co_return;
    }
    if (m_timeEnded) {
        emit toastRequested(ToastStyle::info, QStringLiteral("زمان اکانت شما تمام شده است"));
        co_return;
    }
    if (m_accountSuspended) {
        emit toastRequested(ToastStyle::warning, QStringLiteral("اکانت شما مسدود میباشد"));
        co_return;
    }
    const ServerRow tapped = m_servers.rowAt(position);
    // A row of an operator other than the model's own gets the upgrade toast and is not tested.
    if (fromUtf8(tapped.record.oprator) != m_servers.ownOperator()) {
        emit toastRequested(ToastStyle::info, QStringLiteral("شما دسترسی ندارید اکانت خود را ارتقا دهید"));
        co_return;
    }

    // The overlay goes up before the test and comes down on every way out: the catch lowers it and
    // rethrows, the offline path below lowers it, and connectServer lowers it when it ends.
    emit loadingOverlayRequested(true);
    StateProviders* providers = context()->providers();
    std::int64_t ping = -1;
    try {
        auto test = listDelayTest(engine(), tapped.record, m_timings.delayLimit);
        ping = co_await std::move(test);
    } catch (...) {
        if (self)
            emit loadingOverlayRequested(false);
        throw;
    }
    // If the screen closed during the test, nothing is stored or connected.
    if (!self)
        co_return;
    storeDelay(tapped.serial, ping);
    // Connects only when the test answered (ping of at least 0) and the row's operator still
    // matches the stored setting, which may have changed while the test ran.
    if (ping >= 0 && fromUtf8(tapped.record.oprator) == storedOperator()) {
        providers->setLastPing(static_cast<int>(ping));
        detached(connectServer(tapped.record));
        co_return;
    }
    emit loadingOverlayRequested(false);
    // An unanswered row gets the offline toast, and the task stays alive for the toast's span.
    emit overlayToastRequested(kOfflineToast, milliseconds(m_timings.offlineToast));
    co_await waitFor(m_timings.offlineToast);
}

void ServerLocationState::startSpeedTest() {
    emit overlayToastRequested(QStringLiteral("... لطفا صبر کنید"), 3000);
    // speedTestIdle stays true through the pause; getServerPing sets it false when it begins.
    flags().speedTestIdle = true;
    m_listReady = false;
    // The reload and the delayed test run side by side. The pause (2 s by default) gives the
    // reload time to replace the rows before the first test, but nothing waits for the reload.
    detached(getWServers());
    // self and the pause are parameters, not captures. A coroutine lambda's captures live in the
    // closure, which is a temporary gone after this statement, while parameters are copied into
    // the coroutine frame.
    detached([](QPointer<ServerLocationState> self, std::chrono::milliseconds pause) -> QCoro::Task<void> {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(pause);
        co_await timer;
        if (self)
            co_await self->getServerPing();
    }(QPointer<ServerLocationState>(this), m_timings.speedTestPause));
}

QCoro::Task<void> ServerLocationState::getServerPing() {
    QPointer<ServerLocationState> self(this);
    const QPointer<StateProviders> providers(context()->providers());
    // The limit is copied once, so each test reads it without touching the screen.
    const std::chrono::milliseconds limit = m_timings.delayLimit;
    flags().speedTestIdle = false;
    // The run is counted so the destructor can tell the user it stopped; the count drops only
    // after a complete pass.
    ++m_speedTestRuns;
    redraw();
    // The bound and each row are re-read on every pass, so a reload during the tests changes which
    // rows are tested, while delays go back by serial.
    for (int position = 0; position < m_servers.count(); ++position) {
        const ServerRow row = m_servers.rowAt(position);
        try {
            auto test = listDelayTest(engine(), row.record, limit);
            const std::int64_t ping = co_await std::move(test);
            qCInfo(lcServerList).noquote() << "ping" << fromUtf8(row.record.name) << "-" << ping << "try";
            if (self)
                storeDelay(row.serial, ping);
        } catch (const std::exception& error) {
            // The row keeps its earlier delay: a link the checker refuses cannot be tested at all.
            qCWarning(lcServerList).noquote()
                << "speed test of" << fromUtf8(row.record.name) << ":" << error.what();
        }
        // If the screen went away during a test, the shared idle flag is restored through the
        // providers so the next opening reads idle again; the destructor has already told the
        // user.
        if (!self) {
            if (ServerListFlags* shared = flagsOf(providers))
                shared->speedTestIdle = true;
            co_return;
        }
    }
    --m_speedTestRuns;
    // After a full pass the list is put in delay order, the idle flag is restored, and the view is
    // redrawn.
    m_servers.sortByDelay();
    flags().speedTestIdle = true;
    redraw();
}

void ServerLocationState::startAutoSelect() {
    // The flag puts the view in loading at the next redraw, such as the one after the reload's
    // answer.
    m_autoSelecting = true;
    detached(getAutoServerPing());
}

QCoro::Task<void> ServerLocationState::getAutoServerPing() {
    QPointer<ServerLocationState> self(this);
    const QPointer<StateProviders> providers(context()->providers());
    const std::chrono::milliseconds limit = m_timings.delayLimit;
    // autoSelectActive is the cancel switch: refresh() and the destructor clear it, and this run
    // checks it only once every row has been tested.
    flags().autoSelectActive = true;
    ++m_autoSelectRuns;
    // The choice decides on delays it measured itself. A reload that lands between its tests would put
    // rows without their delays in place of the measured ones, so it tests the list the reload brings, or
    // the one shown when the reload brings none.
    try {
        auto reload = getWServers();
        co_await std::move(reload);
    } catch (...) {
        // A failed reload is reported but does not stop the choice, which goes on with the rows
        // already shown.
        handleUncaughtError(std::current_exception());
    }
    if (!self) {
        if (ServerListFlags* shared = flagsOf(providers))
            shared->autoSelectActive = false;
        co_return;
    }
    // Every row's link is checked, but only rows of the stored operator are tested; other rows
    // leave ping empty.
    for (int position = 0; position < m_servers.count(); ++position) {
        const ServerRow row = m_servers.rowAt(position);
        std::optional<std::int64_t> ping;
        try {
            checkShareLink(fromUtf8(row.record.link));
            if (fromUtf8(row.record.oprator) == storedOperator()) {
                auto test = listDelayTest(engine(), row.record, limit);
                ping = co_await std::move(test);
            }
        } catch (const std::exception& error) {
            // A link the checker refuses, or a tester that cannot start, makes this one server unreachable;
            // the choice goes on with the others.
            qCWarning(lcServerList).noquote()
                << "auto ping of" << fromUtf8(row.record.name) << ":" << error.what();
            // An error marks the row -1, so it is stored as unreachable and kept out of the pick.
            ping = -1;
        }
        if (!self) {
            if (ServerListFlags* shared = flagsOf(providers))
                shared->autoSelectActive = false;
            co_return;
        }
        // Only a row whose link check or test ran to a result writes a delay, so rows of other
        // operators keep the delay they had.
        if (ping) {
            qCInfo(lcServerList).noquote() << "Auto ping" << fromUtf8(row.record.name) << "-" << *ping << "try";
            storeDelay(row.serial, *ping);
        }
    }
    --m_autoSelectRuns;
    // After the sort, the pick is the first row whose operator matches and whose delay is
    // non-negative; rows with -1 or no delay are skipped.
    m_servers.sortByDelay();

    // The stored operator is read again after the tests, so a change made during them decides the
    // pick.
    const QString own = storedOperator();
    std::optional<VPNClass> picked;
    for (int position = 0; position < m_servers.count(); ++position) {
        const VPNClass& record = m_servers.rowAt(position).record;
        if (fromUtf8(record.oprator) == own && record.ping && *record.ping >= 0) {
            picked = record;
            break;
        }
    }
    // A refresh during the tests does not stop them, but the run ends here with the cancelled
    // toast and no connection.
    if (!flags().autoSelectActive) {
        emit overlayToastRequested(kAutoSelectCancelledToast, 2000);
        m_autoSelecting = false;
        redraw();
        co_return;
    }
    // With no answering row, the loading view ends and the task waits out the toast.
    if (!picked) {
        emit overlayToastRequested(kNoServerOnlineToast, milliseconds(m_timings.offlineToast));
        m_autoSelecting = false;
        redraw();
        co_await waitFor(m_timings.offlineToast);
        co_return;
    }
    // The picked row's delay becomes the last ping, and the connection runs on its own.
    // connectServer's failure paths clear m_autoSelecting; on success the screen closes instead.
    providers->setLastPing(static_cast<int>(*picked->ping));
    detached(connectServer(*picked));
}

QCoro::Task<void> ServerLocationState::connectServer(VPNClass row) {
    QPointer<ServerLocationState> self(this);
    Settings& settings = context()->settings();
    PelmoraDesktop& core = engine();
    // Lowers the overlay and leaves the loading view while the screen still exists, then rethrows,
    // so the task still ends with the original error.
    auto endWith = [&self](std::exception_ptr error) {
        if (self) {
            emit self->loadingOverlayRequested(false);
            self->m_autoSelecting = false;
            self->redraw();
        }
        std::rethrow_exception(error);
    };
    QString document;
    // Preparation covers the permission, the link check and the connection document; an exception
    // here ends the task through endWith before the core is touched.
    try {
        auto permission = checkNotificationPermision();
        co_await std::move(permission);
        if (!self)
            co_return;
        const QString link = fromUtf8(row.link);
        checkShareLink(link);
        redraw();
        document = connectionDocument(link);
    } catch (...) {
        endWith(std::current_exception());
    }

    try {
        // The engine replaces a connection that runs or starts with this one.
        auto startCore = core.startV2Ray(document);
        co_await std::move(startCore);
    } catch (const EngineStartCancelled&) {
        // A later stop or start took over: it owns the connection, the flag and what the user is told.
        if (self) {
            emit loadingOverlayRequested(false);
            m_autoSelecting = false;
            redraw();
        }
        co_return;
    } catch (const std::exception& error) {
        qCWarning(lcServerList) << "the core did not start:" << error.what();
        // The failed start is written to the settings even when the screen is gone, since the
        // setting outlives it.
        settings.set(keys::isConnectWin, false);
        if (self) {
            emit loadingOverlayRequested(false);
            emit toastRequested(ToastStyle::error, kConnectFailedToast);
            m_autoSelecting = false;
            redraw();
        }
        co_return;
    }
    // The connected flag and the chosen record are stored before the self check, so a connection
    // started from a closed screen is still recorded; setVpnClass runs on its own.
    settings.set(keys::isConnectWin, true);
    detached(settings.setVpnClass(row));
    if (!self)
        co_return;
    redraw();
    emit loadingOverlayRequested(false);
    emit overlayToastRequested(QStringLiteral("متصل شدید"), 2000);
    // The screen closes after the connected toast.
    emit popRequested();
}

// Without a notification facility the answer is false. Otherwise an allowed answer returns at
// once, and only a refusal leads to the request, whose answer is returned.
QCoro::Task<bool> ServerLocationState::checkNotificationPermision() {
    NotificationFacility* facility = context()->notifications();
    if (!facility)
        co_return false;
    auto asked = facility->isNotificationAllowed();
    if (co_await std::move(asked))
        co_return true;
    auto requested = facility->requestPermissionToSendNotifications({NotificationPermission::alert});
    co_return co_await std::move(requested);
}

} // namespace zelvan
