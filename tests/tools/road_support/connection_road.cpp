#include "connection_road.h"

#include "local_road.h"

#include <QDir>
#include <QFile>

namespace roadtest {
namespace {

// Adds the owner's execute bit so the engine can start the script as a program; a folder that
// cannot be written stops the whole run through qFatal.
void writeScript(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    file.write(text.toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
}

} // namespace

ConnectionRoad::ConnectionRoad() {
    // One call yields three distinct ports, and their order fixes which is the mixed, the DNS and
    // the statistics port.
    const auto ports = freeLocalPorts(3);
    m_mixedPort = ports[0];
    m_dnsPort = ports[1];
    m_statisticsPort = ports[2];
    const QDir folder(m_folder.path());

    // The core keeps this process id: the stand-in replaces itself with v2ray.
    writeScript(folder.filePath(QStringLiteral("xray")),
                QStringLiteral("#!/bin/sh\necho $$ > \"$(dirname \"$0\")/core.pid\"\nexec '%1' \"$@\"\n")
                    .arg(QStringLiteral(XRAY_PROGRAM)));
    // The xray-knife program is linked, not wrapped, so the engine runs it unchanged under this
    // folder.
    QFile::link(QStringLiteral(XRAY_KNIFE_PROGRAM), folder.filePath(QStringLiteral("xray-knife")));
    // The engine always asks for the statistics at 127.0.0.1:8194; only that argument moves.
    writeScript(folder.filePath(QStringLiteral("tallyvex")),
                QStringLiteral("#!/bin/sh\nfor a; do shift; [ \"$a\" = 127.0.0.1:8194 ] && a=127.0.0.1:%1; "
                               "set -- \"$@\" \"$a\"; done\nexec '%2' \"$@\"\n")
                    .arg(m_statisticsPort)
                    .arg(QStringLiteral(TALLYVEX_PROGRAM)));

    const QDir tools(m_toolFolder.path());
    // Each script appends its name and arguments joined by "|" to commands.log, so running `reg
    // add X` logs the line "reg|add|X".
    for (const auto* name : {"reg", "netsh", "setx", "powershell"}) {
        writeScript(tools.filePath(QString::fromLatin1(name)),
                    QStringLiteral("#!/bin/sh\nline=$(basename \"$0\"); for a; do line=\"$line|$a\"; done\n"
                                   "printf '%s\\n' \"$line\" >> '%1'\n")
                        .arg(tools.filePath(QStringLiteral("commands.log"))));
    }
}

// Each call builds fresh settings, but the proxy queue and core-kill count are shared pointers, so
// every engine made from this road uses the same two objects.
EngineSettings ConnectionRoad::settings(std::chrono::milliseconds statusPeriod) const {
    EngineSettings settings;
    settings.applicationFolder = m_folder.path();
    settings.environment = QProcessEnvironment::systemEnvironment();
    // Prepending the tool folder makes the recording scripts win over any real programs of the
    // same names.
    settings.environment.insert(QStringLiteral("PATH"), m_toolFolder.path() + QStringLiteral(":") +
                                                            settings.environment.value(QStringLiteral("PATH")));
    // With free ports 40001, 40002 and 40003 this reads "10315:40001,6460:40002,8194:40003".
    settings.environment.insert(
        QStringLiteral("ZELVAN_XRAY_PORT_MOVES"),
        QStringLiteral("10315:%1,6460:%2,8194:%3").arg(m_mixedPort).arg(m_dnsPort).arg(m_statisticsPort));
    settings.statusPeriod = statusPeriod;
    settings.systemProxy = m_systemProxy;
    settings.coreKills = m_coreKills;
    return settings;
}

std::optional<qint64> ConnectionRoad::corePid() const {
    QFile file(QDir(m_folder.path()).filePath(QStringLiteral("core.pid")));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    bool ok = false;
    const auto pid = file.readAll().trimmed().toLongLong(&ok);
    return ok ? std::optional(pid) : std::nullopt;
}

// Empty before any tool has run; blank lines are dropped.
QStringList ConnectionRoad::recordedCommands() const {
    QFile file(QDir(m_toolFolder.path()).filePath(QStringLiteral("commands.log")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// An unreadable or missing /proc entry counts as ended.
bool processEnded(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    // The state follows the command name in parentheses, which may itself hold blanks.
    const auto text = stat.readAll();
    // For "1234 (my core) S 1 ...", the last ')' ends the name, and two characters on sits "S"; Z
    // is a zombie and X a dead process.
    const auto state = text.mid(text.lastIndexOf(')') + 2, 1);
    return state == "Z" || state == "X";
}

} // namespace roadtest
