#pragma once

#include "engine_settings.h"
#include "fake_programs.h"

#include <QTemporaryDir>
#include <chrono>
#include <memory>

namespace testsupport {

/// `settings` on a machine of the test's own: a proxy queue and a count of core endings that only copies of
/// the result share. Everything on that machine (the engines, the providers, the lifecycle) takes a copy of
/// the one result, as every part of the client shares the process's own; tests never share one.
inline EngineSettings onOwnMachine(EngineSettings settings) {
    settings.systemProxy = std::make_shared<pelmora::SystemProxyQueue>();
    settings.coreKills = std::make_shared<zelvan::InFlight>();
    return settings;
}

/// An engine whose application folder is an empty temp folder: starting or ending a core there, and the
/// client's taskkill, reach nothing that exists, so a test never ends the cores of tests running beside it.
inline EngineSettings isolatedEngine(const QTemporaryDir& folder) {
    EngineSettings settings = onOwnMachine(EngineSettings::forRunningApplication());
    settings.applicationFolder = folder.path();
    return settings;
}

/// An engine that runs the programs of `fakes`: their application folder and their PATH.
inline EngineSettings engineOn(const FakePrograms& fakes,
                               std::chrono::milliseconds statusPeriod = std::chrono::milliseconds(50)) {
    EngineSettings settings = onOwnMachine(EngineSettings());
    settings.applicationFolder = fakes.applicationFolder();
    settings.environment = fakes.environment();
    settings.statusPeriod = statusPeriod;
    return settings;
}

} // namespace testsupport
