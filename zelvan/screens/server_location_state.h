#pragma once

#include "app/screen_state.h"
#include "models/server_list_model.h"
#include "screens/newest_load.h"
#include "store/vpn_class.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <cstdint>

class PelmoraDesktop;

namespace zelvan {

struct ServerListFlags;

/// How long the server list waits for what it asks; tests shorten them.
struct ServerListTimings {
    /// A list request still unanswered then is closed, with the connection-error toast.
    std::chrono::milliseconds requestLimit{std::chrono::seconds(15)};
    /// One delay test; a tester still running then is ended and the server counts as unreachable.
    std::chrono::milliseconds delayLimit{std::chrono::seconds(5)};
    /// Between the speed-test press (which reloads the list) and the first test.
    std::chrono::milliseconds speedTestPause{std::chrono::seconds(2)};
    /// How long the toasts that an operation waits for are shown.
    std::chrono::milliseconds offlineToast{std::chrono::seconds(3)};
};

/// The server list: the servers the account may use with their delays, the speed test of every row, the
/// automatic choice of the fastest server of the account's operator, and connecting to a tapped row.
class ServerLocationState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    /// The view's name for QML: "loading", "online", "loadingWidget" or "offline".
    Q_PROPERTY(QString viewName READ viewName NOTIFY viewChanged)
    Q_PROPERTY(bool speedTestIdle READ speedTestIdle NOTIFY viewChanged)
    Q_PROPERTY(zelvan::ServerListModel* servers READ servers CONSTANT)

public:
    /// `loading`: choosing a server; `online`: the list with its controls; `loadingWidget`: waiting for a
    /// list after one was shown before in this run; `offline`: the rows alone (first wait, blocked account).
    enum class View { loading, online, loadingWidget, offline };
    Q_ENUM(View)

    explicit ServerLocationState(QObject* parent = nullptr);
    /// For C++ use: call start() once the signals are connected.
    explicit ServerLocationState(AppContext* context, QObject* parent = nullptr);
    /// Closing the screen: removes the overlay and cancels an automatic choice.
    ~ServerLocationState() override;

    View view() const { return m_view; }
    QString viewName() const;
    bool speedTestIdle() const;
    ServerListModel* servers() { return &m_servers; }
    bool listReady() const { return m_listReady; }
    bool autoSelecting() const { return m_autoSelecting; }
    bool accountSuspended() const { return m_accountSuspended; }
    bool volumeEnded() const { return m_volumeEnded; }
    bool timeEnded() const { return m_timeEnded; }

    void setTimings(ServerListTimings timings) { m_timings = timings; }

    /// The opening: asks for the list without waiting.
    void start();

    /// Controls of the view.
    Q_INVOKABLE void back();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void tapRow(int position);
    Q_INVOKABLE void startSpeedTest();
    Q_INVOKABLE void startAutoSelect();

    /// The list request and what its answer changes. Requests may overlap (the opening, a refresh, the speed
    /// test's and the automatic choice's reloads): the newest one decides, and older ones that end later
    /// change nothing.
    QCoro::Task<void> getWServers();
    /// A tap on the row at `position`: the guards, its delay test, and a connection when it answers.
    QCoro::Task<void> rowTap(int position);
    /// Tests every row one after another, then sorts the list in delay order.
    QCoro::Task<void> getServerPing();
    /// Reloads the list, then tests the rows of the account's operator and connects to the fastest one
    /// that answered.
    QCoro::Task<void> getAutoServerPing();
    /// Starts the core on `row`'s server, stores it as the chosen one and closes the screen; when the core
    /// cannot be started, shows the failed-connection toast and stays.
    QCoro::Task<void> connectServer(VPNClass row);
    /// Whether the operating system lets the client post notifications (asks for it when not yet).
    QCoro::Task<bool> checkNotificationPermision();

signals:
    void viewChanged();

protected:
    void contextReady() override;

private:
    void redraw();
    ServerListFlags& flags() const;
    PelmoraDesktop& engine() const;
    QString storedOperator() const;
    /// The list delay test of one record: the link check, then the tester within the limit, halved.
    static QCoro::Task<std::int64_t> listDelayTest(PelmoraDesktop& engine, VPNClass record,
                                                   std::chrono::milliseconds limit);
    /// Puts a copy of the row with `serial` carrying `ping` in its place, wherever it stands now.
    void storeDelay(std::uint64_t serial, std::int64_t ping);
    QCoro::Task<void> waitFor(std::chrono::milliseconds span);

    ServerListModel m_servers;
    NewestLoad m_loads;
    ServerListTimings m_timings;
    View m_view = View::offline;
    bool m_listReady = false;
    bool m_autoSelecting = false;
    bool m_accountSuspended = false;
    bool m_volumeEnded = false;
    bool m_timeEnded = false;
    /// Runs of the speed test and of the automatic choice under way on this screen.
    int m_speedTestRuns = 0;
    int m_autoSelectRuns = 0;
};

} // namespace zelvan
