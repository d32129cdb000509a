/*
 * Scripts for reg, netsh, setx and powershell, registered as tools of a FakePrograms. Each reads
 * its value from fixed argument positions and stores it as the file "setting.<name>" in the
 * scripts' state folder. values() reads those files back, proxy() sorts them into one of four
 * states, and endedRuns() counts the lines appended to "ended-runs". hold() must be called before
 * the runs it should stop; once release() creates "released" the file stays, so every held run and
 * every later one goes on.
 */
#include "fake_windows_settings.h"

#include <QDir>
#include <QFile>

namespace testsupport {

namespace {

// Writes $value into the setting file $name in one step, then records the end of the run.
const QString kLand = QStringLiteral("land() { printf '%s' \"$2\" > \"$FAKE_STATE/.w.$$\" && "
                                     "mv \"$FAKE_STATE/.w.$$\" \"$FAKE_STATE/setting.$1\"; "
                                     "echo >> \"$FAKE_STATE/ended-runs\"; }\n");

// What a netsh reset writes, and what proxy() checks for "cleared".
const QString kWinHttpDirect = QStringLiteral("direct");

} // namespace

// seconds above zero adds a "sleep" of that length before the value lands, e.g. 0.5 gives "sleep
// 0.5". For reg, $4 is the name after /v and $8 the data after /d. For netsh, any second word but
// "set" counts as a reset, and a set stores the whole fourth argument, such as proxy-server="P".
// For powershell, the sed calls take the text between (" and ", as the name and between ," and ")
// as the value, so an empty "" value gives an empty setting.
FakeWindowsSettings::FakeWindowsSettings(FakePrograms& fakes, double seconds) : m_fakes(fakes) {
    const QString wait = kLand + (seconds > 0 ? QStringLiteral("sleep %1\n").arg(seconds) : QString());
    // reg add KEY /v NAME /t TYPE /d DATA /f
    m_scripts[QStringLiteral("reg")] = wait + QStringLiteral("land \"$4\" \"$8\"");
    // netsh winhttp set proxy proxy-server="P" bypass-list="..." | netsh winhttp reset proxy
    m_scripts[QStringLiteral("netsh")] =
        wait + QStringLiteral("if [ \"$2\" = set ]; then land WinHTTP \"$4\"; else land WinHTTP %1; fi")
                   .arg(kWinHttpDirect);
    // setx NAME VALUE
    m_scripts[QStringLiteral("setx")] = wait + QStringLiteral("land \"user $1\" \"$2\"");
    // powershell -Command [System.Environment]::SetEnvironmentVariable("NAME","VALUE")
    m_scripts[QStringLiteral("powershell")] =
        wait + QStringLiteral("name=$(printf '%s' \"$2\" | sed 's/.*(\"\\([^\"]*\\)\",.*/\\1/')\n"
                              "value=$(printf '%s' \"$2\" | sed 's/.*,\"\\([^\"]*\\)\")$/\\1/')\n"
                              "land \"process $name\" \"$value\"");
    // The scripts are kept in m_scripts so hold() can rewrite one with a wait in front.
    for (const auto& [tool, script] : m_scripts)
        fakes.addTool(tool, script);
}

void FakeWindowsSettings::hold(const QString& tool) {
    m_fakes.addTool(tool, QStringLiteral("while [ ! -e \"$FAKE_STATE/released\" ]; do sleep 0.02; done\n") +
                              m_scripts.at(tool));
}

// An empty file is enough; its existence is what the held scripts wait for.
void FakeWindowsSettings::release() {
    QFile released(m_fakes.stateFile(QStringLiteral("released")));
    released.open(QIODevice::WriteOnly);
}

std::map<QString, QString> FakeWindowsSettings::values() const {
    std::map<QString, QString> values;
    const QDir state(m_fakes.stateFile(QString()));
    for (const QString& name : state.entryList({QStringLiteral("setting.*")}, QDir::Files)) {
        QFile file(state.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            values[name.mid(QStringLiteral("setting.").size())] = QString::fromUtf8(file.readAll());
    }
    return values;
}

// holds() needs the setting to exist, so a variable never written is not "empty". "cleared" does
// not look at ProxyServer. "set to P" takes P from ProxyServer and needs ProxyEnable "1", WinHTTP
// proxy-server="P" and all four variables equal to P. Anything else lists every setting in name
// order, with empty values shown as '', e.g. "mixed: ProxyEnable=0" when only reg has run.
std::string FakeWindowsSettings::proxy() const {
    const std::map<QString, QString> now = values();
    if (now.empty())
        return "untouched";
    const auto holds = [&now](const char* name, const QString& value) {
        const auto found = now.find(QString::fromLatin1(name));
        return found != now.end() && found->second == value;
    };
    const auto variablesHold = [&holds](const QString& value) {
        return holds("user http_proxy", value) && holds("user https_proxy", value) &&
               holds("process http_proxy", value) && holds("process https_proxy", value);
    };
    if (holds("ProxyEnable", QStringLiteral("0")) && holds("WinHTTP", kWinHttpDirect) && variablesHold(QString()))
        return "cleared";
    const auto server = now.find(QStringLiteral("ProxyServer"));
    if (server != now.end() && holds("ProxyEnable", QStringLiteral("1")) &&
        holds("WinHTTP", QStringLiteral("proxy-server=\"%1\"").arg(server->second)) &&
        variablesHold(server->second))
        return "set to " + server->second.toStdString();
    QString mixed = QStringLiteral("mixed:");
    for (const auto& [name, value] : now)
        mixed += QStringLiteral(" %1=%2").arg(name, value.isEmpty() ? QStringLiteral("''") : value);
    return mixed.toStdString();
}

// Each ended run appends one newline, and a missing file means no run has ended.
int FakeWindowsSettings::endedRuns() const {
    QFile ended(m_fakes.stateFile(QStringLiteral("ended-runs")));
    return ended.open(QIODevice::ReadOnly) ? static_cast<int>(ended.readAll().count('\n')) : 0;
}

} // namespace testsupport
