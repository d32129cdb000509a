#include "engine_settings.h"

#include <QCoreApplication>

EngineSettings EngineSettings::forRunningApplication() {
    EngineSettings settings;
    settings.applicationFolder = QCoreApplication::applicationDirPath();
    settings.environment = QProcessEnvironment::systemEnvironment();
    static const auto systemProxy = std::make_shared<pelmora::SystemProxyQueue>();
    static const auto coreKills = std::make_shared<zelvan::InFlight>();
    settings.systemProxy = systemProxy;
    settings.coreKills = coreKills;
    return settings;
}
