#include "pelmora_desktop.h"

#include "async/detached.h"
#include "async/wait_at_most.h"
#include "child_process.h"
#include "core_output.h"
#include "status_poller.h"
#include "system_proxy_queue.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <stdexcept>
#include <utility>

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
QProcess* releaseCore(std::unique_ptr<QProcess> core) {
    if (!core)
        return nullptr;
    pelmora::stopForwardingCoreOutput(*core);
    QProcess* process = core.release();
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return nullptr;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
    return process;
}

QString cancelledText() {
    return QStringLiteral("the core's start was taken over by a later stop or start");
}

} // namespace

struct PelmoraDesktop::Callbacks {
    LogCallback log;
    StatusCallback status;
};

PelmoraDesktop::PelmoraDesktop(LogCallback logCallback, StatusCallback statusCallback, EngineSettings settings)
    : m_callbacks(std::make_shared<Callbacks>(Callbacks{std::move(logCallback), std::move(statusCallback)})),
      m_life(std::make_shared<Life>()), m_settings(std::move(settings)) {}

PelmoraDesktop::~PelmoraDesktop() {
    // A start still under way resumes after this and finds its generation gone.
    endGeneration();
}

bool PelmoraDesktop::isCurrent(const std::weak_ptr<Life>& life, std::uint64_t generation) {
    const std::shared_ptr<Life> alive = life.lock();
    return alive && alive->generation == generation;
}

EngineState PelmoraDesktop::state() const {
    if (m_startingGeneration != 0)
        return EngineState::starting;
    if (m_coreProcess)
        return EngineState::running;
    if (m_endingCore && m_endingCore->state() != QProcess::NotRunning)
        return EngineState::stopping;
    return EngineState::idle;
}

void PelmoraDesktop::endGeneration() {
    ++m_life->generation;
    m_startingGeneration = 0;
    if (m_startingCore) {
        // Its start still owns it, and lets it go when it resumes; the next core waits for its end all the same.
        m_startingCore->kill();
        m_endingCore = std::exchange(m_startingCore, nullptr);
    }
    _stopXRay();
    if (m_statusTimer)
        m_statusTimer->cancel();
}

QCoro::Task<void> PelmoraDesktop::startV2Ray(QString config) {
    if (m_closed)
        throw EngineStartCancelled("the engine is closed: the application is ending");
    ++m_startsAccepted;
    m_connectionType = ConnectionType::systemProxy;
    // One connection at a time: the newest document replaces the one running or starting, in order.
    if (state() == EngineState::starting || state() == EngineState::running) {
        auto stopping = stopV2Ray();
        co_await std::move(stopping);
    }
    const std::uint64_t generation = ++m_life->generation;
    const std::weak_ptr<Life> life = m_life;
    m_startingGeneration = generation;
    const QString proxy = co_await _validateConfig();
    if (!isCurrent(life, generation))
        throw EngineStartCancelled(cancelledText().toStdString());
    auto running = _runXRay(std::move(config), generation);
    co_await std::move(running);
    if (!isCurrent(life, generation))
        throw EngineStartCancelled(cancelledText().toStdString());
    m_startingGeneration = 0;
    zelvan::detached(_startStatusTimer());
    co_await setSystemProxy(proxy);
}

QCoro::Task<void> PelmoraDesktop::stopV2Ray() {
    if (m_closed)
        co_return;
    endGeneration();
    const QString noProxy;
    co_await setSystemProxy(noProxy);
    m_callbacks->status(V2rayStatus::disconnected());
}

QCoro::Task<void> PelmoraDesktop::close() {
    auto stopping = stopV2Ray();
    co_await std::move(stopping);
    m_closed = true;
}

void PelmoraDesktop::closeUnused() {
    m_closed = true;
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
    // The sequence takes its place in the queue before this returns.
    zelvan::detached(_setWindowsSystemProxy(std::move(proxy)));
    co_return;
}

QCoro::Task<QString> PelmoraDesktop::_validateConfig() {
    co_return coreProxy;
}

QCoro::Task<void> PelmoraDesktop::coreEnded() {
    if (m_endingCore && m_endingCore->state() != QProcess::NotRunning) {
        auto ending = zelvan::waitAtMost(pelmora::childFinished(*m_endingCore), m_settings.commandLimit);
        co_await std::move(ending);
    }
}

QCoro::Task<void> PelmoraDesktop::_runXRay(QString config, std::uint64_t generation) {
    const std::weak_ptr<Life> life = m_life;
    const auto ensureCurrent = [&life, generation] {
        if (!isCurrent(life, generation))
            throw EngineStartCancelled(cancelledText().toStdString());
    };
    // The core that the last stop killed must have left the document's ports before the next one binds them,
    // and an ending of cores by name under way would end this one too.
    co_await coreEnded();
    ensureCurrent();
    auto killsEnded = m_settings.coreKills->settled();
    co_await std::move(killsEnded);
    ensureCurrent();
    const QString folder = co_await _getXRayPath();
    ensureCurrent();
    const QString configPath = inApplicationFolder(folder, QStringLiteral("config.json"));
    try {
        writeUtf8File(configPath, config);
    } catch (...) {
        m_startingGeneration = 0;
        throw;
    }

    auto core = std::make_unique<QProcess>();
    core->setProcessEnvironment(m_settings.environment);
    core->setStandardInputFile(QProcess::nullDevice());
    pelmora::forwardCoreOutput(*core, [callbacks = std::weak_ptr<Callbacks>(m_callbacks)](const QString& text) {
        if (const auto alive = callbacks.lock())
            alive->log(text);
    });
    const QStringList arguments = {QStringLiteral("run"), QStringLiteral("-c"), configPath,
                                   QStringLiteral("--disable-color")};
    const QString program = inApplicationFolder(folder, QStringLiteral("xray"));
    // Whoever stops the engine meanwhile finds the core here and kills it; the core stays this start's own.
    m_startingCore = core.get();
    std::exception_ptr failure;
    try {
        auto starting = m_settings.startCore ? m_settings.startCore(*core, program, arguments)
                                             : pelmora::startChild(*core, program, arguments);
        co_await std::move(starting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isCurrent(life, generation)) {
        // The engine, if it still exists, belongs to whoever took over; this start only lets its core go.
        releaseCore(std::move(core));
        throw EngineStartCancelled(cancelledText().toStdString());
    }
    m_startingCore = nullptr;
    if (failure) {
        m_startingGeneration = 0;
        releaseCore(std::move(core));
        std::rethrow_exception(failure);
    }
    m_coreProcess = std::move(core);
}

void PelmoraDesktop::_stopXRay() {
    if (QProcess* ending = releaseCore(std::move(m_coreProcess)))
        m_endingCore = ending;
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
        m_settings.commandLimit, [callbacks = std::weak_ptr<Callbacks>(m_callbacks)](const V2rayStatus& status) {
            if (const auto alive = callbacks.lock())
                alive->status(status);
        });
}

QCoro::Task<void> PelmoraDesktop::_setWindowsSystemProxy(QString proxy) {
    pelmora::SystemProxyQueue::Ticket place = m_settings.systemProxy->reserve(proxy);
    const pelmora::CommandRun how{m_settings.environment, m_settings.commandLimit,
                                  pelmora::MissingTool::endsSequence};
    auto running = pelmora::SystemProxyQueue::run(std::move(place), how);
    co_await std::move(running);
}
