#pragma once

#include "engine_settings.h"

#include <QTemporaryDir>

namespace testsupport {

/// An engine whose application folder is an empty temp folder: starting or ending a core there, and the
/// client's taskkill, reach nothing that exists, so a test never ends the cores of tests running beside it.
inline EngineSettings isolatedEngine(const QTemporaryDir& folder) {
    EngineSettings settings = EngineSettings::forRunningApplication();
    settings.applicationFolder = folder.path();
    return settings;
}

} // namespace testsupport
