#pragma once

#include "fake_programs.h"
#include "pelmora_desktop.h"

#include <QFile>
#include <QString>
#include <cctype>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

/// Failure messages show a sample by its text form.
inline void PrintTo(const V2rayStatus& status, std::ostream* out) {
    *out << status.toString().toStdString();
}

namespace enginetest {

using namespace std::chrono_literals;

/// Settings that point an engine at fake programs, with a short status period.
inline EngineSettings settingsFor(const testsupport::FakePrograms& fakes,
                                  std::chrono::milliseconds statusPeriod = 50ms) {
    EngineSettings settings;
    settings.applicationFolder = fakes.applicationFolder();
    settings.environment = fakes.environment();
    settings.statusPeriod = statusPeriod;
    return settings;
}

/// A core stand-in that writes its process id where the test can find it and then stays up.
inline const QString longRunningCore = QStringLiteral("echo $$ > \"$FAKE_STATE/xray.pid\"\nexec sleep 60");

/// The Windows tools, each recording its run and doing nothing else.
inline void addWindowsTools(testsupport::FakePrograms& fakes) {
    for (const char* tool : {"reg", "netsh", "setx", "powershell"})
        fakes.addTool(QString::fromLatin1(tool));
}

/// Whether a process with this id still exists (a zombie counts until its parent reaps it).
inline bool processExists(qint64 pid) {
    return QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

/// A readable case description as a test name: every character that is not a letter or digit becomes "_".
inline std::string caseName(std::string description) {
    for (char& c : description)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return description;
}

/// What an engine handed to its two callbacks.
struct Received {
    std::vector<QString> logs;
    std::vector<V2rayStatus> statuses;
    std::vector<const V2rayStatus*> statusAddresses;
};

inline std::unique_ptr<PelmoraDesktop> makeEngine(const testsupport::FakePrograms& fakes, Received& received,
                                                  std::chrono::milliseconds statusPeriod = 50ms) {
    return std::make_unique<PelmoraDesktop>([&received](const QString& text) { received.logs.push_back(text); },
                                            [&received](const V2rayStatus& status) {
                                                received.statuses.push_back(status);
                                                received.statusAddresses.push_back(&status);
                                            },
                                            settingsFor(fakes, statusPeriod));
}

} // namespace enginetest
