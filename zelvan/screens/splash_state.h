#pragma once

#include "app/screen_state.h"
#include "models/result_status.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>

namespace zelvan {

class Settings;
class ApiRepostiory;

/// The splash screen: loads the account details, waits for them at most a few seconds and moves on to
/// the home screen, or back to the sign-in screen when the backend no longer knows the account.
class SplashState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zelvan::ResultStatus outcome READ outcome NOTIFY outcomeChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY outcomeChanged)
    Q_PROPERTY(QString appName READ appName NOTIFY accountShown)
    Q_PROPERTY(QString appLogo READ appLogo NOTIFY accountShown)

public:
    explicit SplashState(QObject* parent = nullptr);
    /// For C++ use: call start() once the signals are connected.
    explicit SplashState(AppContext* context, QObject* parent = nullptr);

    ResultStatus outcome() const { return m_outcome; }
    /// True until the outcome is an error: the bottom spinner shows meanwhile.
    bool waiting() const { return m_outcome != ResultStatus::error; }
    QString appName() const;
    QString appLogo() const;

    /// How long the details are waited for, and the pause before the home screen (tests shorten them).
    void setTimings(std::chrono::milliseconds detailsLimit, std::chrono::milliseconds homeDelay);

    /// Starts the screen's course without waiting for it.
    void start();
    /// The screen's whole course.
    QCoro::Task<void> init();
    /// Sends "details" and stores the answer; every failure becomes `error`. Uses nothing of the screen,
    /// so it may finish after the screen has gone.
    static QCoro::Task<ResultStatus> getData(ApiRepostiory& api, Settings& settings);

signals:
    void outcomeChanged();
    void accountShown();

protected:
    void contextReady() override;

private:
    void goHome();
    void deleteAccount();

    ResultStatus m_outcome = ResultStatus::initial;
    std::chrono::milliseconds m_detailsLimit{3000};
    std::chrono::milliseconds m_homeDelay{1500};
};

} // namespace zelvan
