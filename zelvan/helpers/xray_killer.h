#pragma once

#include "engine_settings.h"

#include <QCoroTask>
#include <QProcessEnvironment>

namespace zelvan {

/// The client's own run of the six commands that clear the Windows proxy (the engine's clear sequence),
/// each waited for before the next. Outputs and exit codes are not read; unlike the engine's run, a tool
/// that cannot be started is logged and the next command still runs, so the whole sequence always runs.
QCoro::Task<void> clearWindowsProxy(QProcessEnvironment environment);

/// Ends the proxy core by its image name and clears the Windows proxy: "taskkill" "/f" "/im" "xray.exe"
/// through the system shell, waited for, then clearWindowsProxy. Completes after the last command.
QCoro::Task<void> endCoreAndClearProxy(EngineSettings settings);

} // namespace zelvan
