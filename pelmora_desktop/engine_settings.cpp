/*
 * Builds default settings from the running application and holds the process-wide proxy queue and
 * core-kill tracker.
 */
#include "engine_settings.h"

#include <QCoreApplication>

EngineSettings EngineSettings::forRunningApplication() {
    EngineSettings settings;
    settings.applicationFolder = QCoreApplication::applicationDirPath();
    settings.environment = QProcessEnvironment::systemEnvironment();
    return settings;
}

std::shared_ptr<pelmora::SystemProxyQueue> EngineSettings::processSystemProxy() {
    // A function-local static is created once, on the first call, so every caller gets the same
    // shared object.
    static const auto queue = std::make_shared<pelmora::SystemProxyQueue>();
    return queue;
}

std::shared_ptr<zelvan::InFlight> EngineSettings::processCoreKills() {
    static const auto kills = std::make_shared<zelvan::InFlight>();
    return kills;
}
