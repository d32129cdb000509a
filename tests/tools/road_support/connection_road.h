#pragma once

#include "engine_settings.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <optional>

namespace roadtest {

/// A temporary application folder holding the real stand-ins and the real statistics reader, with the
/// document's fixed local ports (mixed 10315, DNS 6460, statistics 8194) moved to free ones, so the road
/// runs beside anything else on the machine. The Windows proxy tools are replaced by scripts that record
/// their command lines.
class ConnectionRoad {
public:
    ConnectionRoad();

    /// Settings for an engine that runs this road, polling every `statusPeriod`. The road is a machine of its
    /// own: every engine on it shares the road's one proxy queue and count of core endings.
    EngineSettings settings(std::chrono::milliseconds statusPeriod) const;

    quint16 mixedPort() const { return m_mixedPort; }
    quint16 statisticsPort() const { return m_statisticsPort; }

    /// The process id of the core that the engine started last, once it has started.
    std::optional<qint64> corePid() const;

    /// Every Windows proxy command run so far: the program's name and its arguments joined by "|".
    QStringList recordedCommands() const;

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_toolFolder;
    quint16 m_mixedPort = 0;
    quint16 m_dnsPort = 0;
    quint16 m_statisticsPort = 0;
    std::shared_ptr<pelmora::SystemProxyQueue> m_systemProxy = std::make_shared<pelmora::SystemProxyQueue>();
    std::shared_ptr<zelvan::InFlight> m_coreKills = std::make_shared<zelvan::InFlight>();
};

/// Whether the process is gone (or only waits to be reaped).
bool processEnded(qint64 pid);

} // namespace roadtest
