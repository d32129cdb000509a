/*
 * Ends the core through a shell-run taskkill with a time limit, then runs the proxy clearing from
 * a queue place taken before any wait. A token from the core-kill gate is held only while taskkill
 * runs.
 */
#include "helpers/xray_killer.h"

#include "child_process.h"
#include "system_proxy_queue.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcXrayKiller, "zelvan.killxray")

namespace zelvan {

namespace {

QCoro::Task<void> runTaskkill(EngineSettings settings) {
#ifdef Q_OS_WIN
    const QString shell = QStringLiteral("cmd.exe");
    const QStringList shellArguments = {QStringLiteral("/c"), QStringLiteral("taskkill /f /im xray.exe")};
    const QProcessEnvironment shellEnvironment = settings.environment;
#else
    // The shell finds the system's own tools first and then the stand-ins in the application folder. It
    // becomes taskkill, so that ending it at the limit ends taskkill too.
    const QString shell = QStringLiteral("/bin/sh");
    const QStringList shellArguments = {QStringLiteral("-c"), QStringLiteral("exec taskkill /f /im xray.exe")};
    QProcessEnvironment shellEnvironment = settings.environment;
    const QString path = shellEnvironment.value(QStringLiteral("PATH"));
    // With an empty PATH, only the application folder is searched.
    shellEnvironment.insert(QStringLiteral("PATH"), (path.isEmpty() ? QString() : path + QDir::listSeparator()) +
                                                        settings.applicationFolder);
#endif
    try {
        auto running = pelmora::runToEndWithin(shell, shellArguments, shellEnvironment, pelmora::KeptOutput::none,
                                               settings.commandLimit);
        // A false result means the command limit ended taskkill; the clearing still goes on.
        if (!co_await std::move(running))
            qCWarning(lcXrayKiller) << "taskkill was ended after" << settings.commandLimit.count() << "ms";
    } catch (const pelmora::ProcessStartError& error) {
        // A shell that cannot start is logged rather than raised, so the proxy is still cleared.
        qCWarning(lcXrayKiller) << error.what();
    }
}

} // namespace

QCoro::Task<void> endCoreAndClearProxy(EngineSettings settings) {
    // Reserved before the first await, so the clearing's place in the queue dates from the call
    // and not from the end of taskkill.
    pelmora::SystemProxyQueue::Ticket place = settings.systemProxy->reserve(QString());
    {
        const InFlight::Token killing = settings.coreKills->enter();
        auto killed = runTaskkill(settings);
        co_await std::move(killed);
    }
    const pelmora::CommandRun how{settings.environment, settings.commandLimit, pelmora::MissingTool::isSkipped};
    auto clearing = pelmora::SystemProxyQueue::run(std::move(place), how);
    co_await std::move(clearing);
}

} // namespace zelvan
