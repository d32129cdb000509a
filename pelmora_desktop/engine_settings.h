#pragma once

#include <QCoroTask>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

/// Where the engine finds its programs and how often it asks for the core's status. The defaults are the
/// running client's own; tests point them at a folder of stand-in programs and a short period.
struct EngineSettings {
    /// The folder that holds xray, xray-knife and tallyvex and receives config.json.
    QString applicationFolder;
    /// The environment of every child; its PATH is where the Windows tools are looked up.
    QProcessEnvironment environment;
    /// The status timer's period.
    std::chrono::milliseconds statusPeriod{std::chrono::seconds(1)};
    /// Creates the core's process and completes once it exists; empty means pelmora::startChild. Tests put a
    /// slow start here to reach the moments between a core's creation and its start's next step.
    std::function<QCoro::Task<void>(QProcess& process, QString program, QStringList arguments)> startCore;

    /// The folder of the running executable, this process's environment, one second.
    static EngineSettings forRunningApplication();
};
