#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <chrono>

/// Where the engine finds its programs and how often it asks for the core's status. The defaults are the
/// running client's own; tests point them at a folder of stand-in programs and a short period.
struct EngineSettings {
    /// The folder that holds xray, xray-knife and tallyvex and receives config.json.
    QString applicationFolder;
    /// The environment of every child; its PATH is where the Windows tools are looked up.
    QProcessEnvironment environment;
    /// The status timer's period.
    std::chrono::milliseconds statusPeriod{std::chrono::seconds(1)};

    /// The folder of the running executable, this process's environment, one second.
    static EngineSettings forRunningApplication();
};
