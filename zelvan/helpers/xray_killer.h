#pragma once

#include "engine_settings.h"

#include <QCoroTask>

namespace zelvan {

/// Ends the proxy core by its image name and clears the Windows proxy: "taskkill" "/f" "/im" "xray.exe"
/// through the system shell, waited for, then the six commands that clear the proxy (the engine's clear
/// sequence), each waited for before the next. Completes after the last command.
///
/// The clearing takes its place in the process's proxy queue at the call, before the taskkill: a set asked
/// for meanwhile (a connection made while the taskkill runs) comes after it and wins, while the clearings
/// already asked for share its place and go on, so that none of them waits for the taskkill. Outputs and exit
/// codes are not read, every program is ended after the settings' command limit, and unlike the engine's run a
/// tool that cannot be started is logged and the next command still runs. A core start waits for the
/// taskkill, which would end it.
QCoro::Task<void> endCoreAndClearProxy(EngineSettings settings);

} // namespace zelvan
