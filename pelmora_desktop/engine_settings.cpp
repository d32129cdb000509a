#include "engine_settings.h"

#include <QCoreApplication>

EngineSettings EngineSettings::forRunningApplication() {
    EngineSettings settings;
    settings.applicationFolder = QCoreApplication::applicationDirPath();
    settings.environment = QProcessEnvironment::systemEnvironment();
    return settings;
}
