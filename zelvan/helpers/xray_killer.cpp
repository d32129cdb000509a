#include "helpers/xray_killer.h"

#include "child_process.h"
#include "system_proxy_commands.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcXrayKiller, "zelvan.killxray")

namespace zelvan {

namespace {

QCoro::Task<void> runIgnoringOutcome(QString program, QStringList arguments, QProcessEnvironment environment) {
    try {
        auto running = pelmora::runToEnd(std::move(program), std::move(arguments), std::move(environment),
                                         pelmora::KeptOutput::none);
        co_await std::move(running);
    } catch (const pelmora::ProcessStartError& error) {
        qCWarning(lcXrayKiller) << error.what();
    }
}

} // namespace

QCoro::Task<void> clearWindowsProxy(QProcessEnvironment environment) {
    for (const pelmora::ProxyCommand& command : pelmora::clearSystemProxyCommands()) {
        const QString program = pelmora::findProgram(command.program, environment);
        if (program.isEmpty()) {
            qCWarning(lcXrayKiller).noquote() << command.program << "was not found";
            continue;
        }
        auto running = runIgnoringOutcome(program, command.arguments, environment);
        co_await std::move(running);
    }
}

QCoro::Task<void> endCoreAndClearProxy(EngineSettings settings) {
#ifdef Q_OS_WIN
    const QString shell = QStringLiteral("cmd.exe");
    const QStringList shellArguments = {QStringLiteral("/c"), QStringLiteral("taskkill /f /im xray.exe")};
    const QProcessEnvironment shellEnvironment = settings.environment;
#else
    // The shell finds the system's own tools first and then the stand-ins in the application folder.
    const QString shell = QStringLiteral("/bin/sh");
    const QStringList shellArguments = {QStringLiteral("-c"), QStringLiteral("taskkill /f /im xray.exe")};
    QProcessEnvironment shellEnvironment = settings.environment;
    const QString path = shellEnvironment.value(QStringLiteral("PATH"));
    shellEnvironment.insert(QStringLiteral("PATH"), (path.isEmpty() ? QString() : path + QDir::listSeparator()) +
                                                        settings.applicationFolder);
#endif
    auto killing = runIgnoringOutcome(shell, shellArguments, shellEnvironment);
    co_await std::move(killing);
    auto clearing = clearWindowsProxy(settings.environment);
    co_await std::move(clearing);
}

} // namespace zelvan
