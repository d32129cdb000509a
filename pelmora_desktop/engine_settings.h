#pragma once

#include "async/in_flight.h"
#include "system_proxy_queue.h"

#include <QCoroTask>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

/// Where the engine finds its programs and how often it asks for the core's status. The defaults are the
/// running client's own; tests point them at a folder of stand-in programs and a short period.
struct EngineSettings {
    /// The folder that holds xray, xray-knife and tallyvex and receives config.json.
    QString applicationFolder;
    /// The environment of every child; its PATH is where the Windows tools are looked up.
    QProcessEnvironment environment;
    /// The status timer's period.
    std::chrono::milliseconds statusPeriod{std::chrono::seconds(1)};
    /// How long any outside program the engine or the client waits for may run before it is ended.
    std::chrono::milliseconds commandLimit{std::chrono::seconds(10)};
    /// The one owner of the Windows proxy settings, so that the sequences of every engine and of the
    /// client's own clearing run in the order they were asked for. The machine has one set of settings, so
    /// every settings object made in this process shares the process's one queue: a second queue would let
    /// two owners write the same settings side by side. Only a test that fakes a machine of its own gives
    /// that machine a queue of its own, and hands copies of one settings object to everything on it.
    std::shared_ptr<pelmora::SystemProxyQueue> systemProxy = processSystemProxy();
    /// The endings of the core by its image name ("taskkill") under way: a core start waits for them, or
    /// they would end the new core. One for the process too, since a taskkill reaches every core by name.
    std::shared_ptr<zelvan::InFlight> coreKills = processCoreKills();
    /// Creates the core's process and completes once it exists; empty means pelmora::startChild. Tests put a
    /// slow start here to reach the moments between a core's creation and its start's next step.
    std::function<QCoro::Task<void>(QProcess& process, QString program, QStringList arguments)> startCore;

    /// The folder of the running executable, this process's environment and one second.
    static EngineSettings forRunningApplication();

    static std::shared_ptr<pelmora::SystemProxyQueue> processSystemProxy();
    static std::shared_ptr<zelvan::InFlight> processCoreKills();
};
