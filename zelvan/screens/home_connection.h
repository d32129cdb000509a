#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace zelvan {

class AppContext;
class HomePublicIp;

/// The home screen's connection: the connect press with its guards, connecting and disconnecting, the
/// usage report timer, the forced stop on an unusable account, and killXray, the client's own ending of
/// the core that sign-out, quitting and the screen's end use too.
class HomeConnection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the home screen's state")

public:
    HomeConnection(AppContext& context, HomePublicIp& publicIp, QObject* parent = nullptr);
    ~HomeConnection() override;

    /// Cancels the usage timer when one runs, ends the core by its image name ("taskkill") and clears the
    /// Windows proxy; completes after the last clearing command.
    QCoro::Task<void> killXray();

    /// Whether a usage timer runs (at most one does).
    bool usageTimerRunning() const { return m_usageTimer != nullptr; }
    void cancelUsageTimer();

private:
    AppContext& m_context;
    HomePublicIp& m_publicIp;
    std::unique_ptr<QTimer> m_usageTimer;
};

} // namespace zelvan
