#include "pelmora_desktop.h"

#include "async/detached.h"
#include "child_process.h"
#include "core_output.h"
#include "proxy_runs.h"
#include "status_poller.h"
#include "system_proxy_commands.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <stdexcept>

namespace {

// The core's mixed inbound, port 10315 of the configuration document.
const QString coreProxy = QStringLiteral("socks://127.0.0.1:10315");

QString inApplicationFolder(const QString& folder, const QString& name) {
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
}

void writeUtf8File(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

// A core that is being let go must still be reaped, so it is deleted only once it has ended.
void releaseCore(std::unique_ptr<QProcess> core) {
    if (!core)
        return;
    pelmora::stopForwardingCoreOutput(*core);
    QProcess* process = core.release();
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

} // namespace

struct PelmoraDesktop::Callbacks {
    LogCallback log;
    StatusCallback status;
};

PelmoraDesktop::PelmoraDesktop(LogCallback logCallback, StatusCallback statusCallback, EngineSettings settings)
    : m_callbacks(std::make_shared<Callbacks>(Callbacks{std::move(logCallback), std::move(statusCallback)})),
      m_proxyRuns(std::make_unique<pelmora::ProxyRuns>()), m_settings(std::move(settings)) {}

PelmoraDesktop::~PelmoraDesktop() {
    releaseCore(std::move(m_coreProcess));
}

QCoro::Task<void> PelmoraDesktop::startV2Ray(QString config) {
    m_connectionType = ConnectionType::systemProxy;
    const QString proxy = co_await _validateConfig();
    co_await _runXRay(std::move(config));
    zelvan::detached(_startStatusTimer());
    co_await setSystemProxy(proxy);
}

QCoro::Task<void> PelmoraDesktop::stopV2Ray() {
    _stopXRay();
    const QString noProxy;
    co_await setSystemProxy(noProxy);
    if (m_statusTimer)
        m_statusTimer->cancel();
    m_callbacks->status(V2rayStatus::disconnected());
}

QCoro::Task<int64_t> PelmoraDesktop::getServerDelay(QString link) {
    const QString folder = co_await _getXRayPath();
    const QStringList arguments = {QStringLiteral("net"), QStringLiteral("http"), QStringLiteral("-c"), link};
    // Arguments of a co_await are named first: g++ 12 destroys such temporaries twice.
    const QString tester = inApplicationFolder(folder, QStringLiteral("xray-knife"));
    const QByteArray output =
        co_await pelmora::runToEnd(tester, arguments, m_settings.environment, pelmora::KeptOutput::standardOutput);
    co_return _getDelayFromOutput(QString::fromUtf8(output));
}

QCoro::Task<int64_t> PelmoraDesktop::getServerDelay(QString link, std::chrono::milliseconds limit) {
    const QString folder = co_await _getXRayPath();
    const QStringList arguments = {QStringLiteral("net"), QStringLiteral("http"), QStringLiteral("-c"), link};
    const QString tester = inApplicationFolder(folder, QStringLiteral("xray-knife"));
    const std::optional<QByteArray> output = co_await pelmora::runToEndWithin(
        tester, arguments, m_settings.environment, pelmora::KeptOutput::standardOutput, limit);
    co_return output ? _getDelayFromOutput(QString::fromUtf8(*output)) : -1;
}

QCoro::Task<void> PelmoraDesktop::setSystemProxy(QString proxy) {
    zelvan::detached(m_proxyRuns->track(_setWindowsSystemProxy(std::move(proxy))));
    co_return;
}

QCoro::Task<void> PelmoraDesktop::proxyCommandsSettled() {
    return m_proxyRuns->settled();
}

QCoro::Task<QString> PelmoraDesktop::_validateConfig() {
    co_return coreProxy;
}

bool PelmoraDesktop::holdsRunningCore() const {
    // A core ended from outside (taskkill at sign-out) must not block the next connection. A start still on
    // its way to storing its core counts as a held core: a second one would be orphaned.
    return m_coreStarting || (m_coreProcess && m_coreProcess->state() != QProcess::NotRunning);
}

QCoro::Task<void> PelmoraDesktop::_runXRay(QString config) {
    if (holdsRunningCore())
        co_return;
    releaseCore(std::move(m_coreProcess));
    m_coreStarting = true;
    try {
        const QString folder = co_await _getXRayPath();
        const QString configPath = inApplicationFolder(folder, QStringLiteral("config.json"));
        writeUtf8File(configPath, config);

        auto core = std::make_unique<QProcess>();
        core->setProcessEnvironment(m_settings.environment);
        core->setStandardInputFile(QProcess::nullDevice());
        pelmora::forwardCoreOutput(*core,
                                   [callbacks = std::weak_ptr<Callbacks>(m_callbacks)](const QString& text) {
                                       if (const auto alive = callbacks.lock())
                                           alive->log(text);
                                   });
        const QStringList arguments = {QStringLiteral("run"), QStringLiteral("-c"), configPath,
                                       QStringLiteral("--disable-color")};
        const QString program = inApplicationFolder(folder, QStringLiteral("xray"));
        co_await pelmora::startChild(*core, program, arguments);
        m_coreProcess = std::move(core);
    } catch (...) {
        m_coreStarting = false;
        throw;
    }
    m_coreStarting = false;
}

void PelmoraDesktop::_stopXRay() {
    releaseCore(std::move(m_coreProcess));
}

QCoro::Task<QString> PelmoraDesktop::_getXRayPath() {
    // A copy: QCoro's co_return of a non-const lvalue moves from it, which would empty the setting.
    QString folder = m_settings.applicationFolder;
    co_return folder;
}

int64_t PelmoraDesktop::_getDelayFromOutput(const QString& output) {
    static const QRegularExpression delayLine(QStringLiteral(R"(Real Delay\: (\-)?\d*ms)"));
    const QRegularExpressionMatch match = delayLine.match(output);
    if (!match.hasMatch())
        return -1;
    // "Real Delay: " before the number, "ms" after it.
    const QString number = match.captured().mid(12).chopped(2);
    bool parsed = false;
    const qint64 delay = number.toLongLong(&parsed);
    return parsed ? delay : -1;
}

QCoro::Task<void> PelmoraDesktop::_startStatusTimer() {
    const QString folder = co_await _getXRayPath();
    m_statusTimer.reset();
    m_statusTimer = std::make_unique<pelmora::StatusPoller>(
        inApplicationFolder(folder, QStringLiteral("tallyvex")), m_settings.environment, m_settings.statusPeriod,
        [callbacks = std::weak_ptr<Callbacks>(m_callbacks)](const V2rayStatus& status) {
            if (const auto alive = callbacks.lock())
                alive->status(status);
        });
}

QCoro::Task<void> PelmoraDesktop::_setWindowsSystemProxy(QString proxy) {
    co_await pelmora::applyWindowsSystemProxy(std::move(proxy), m_settings.environment);
}
