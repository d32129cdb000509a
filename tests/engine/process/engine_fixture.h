#pragma once

#include "child_process.h"
#include "fake_programs.h"
#include "isolated_engine.h"
#include "pelmora_desktop.h"
#include "run_task.h"

#include <QFile>
#include <QString>
#include <cctype>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

/// Failure messages show a sample by its text form.
inline void PrintTo(const V2rayStatus& status, std::ostream* out) {
    *out << status.toString().toStdString();
}

namespace enginetest {

using namespace std::chrono_literals;

using testsupport::engineOn;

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

/// The process id that a stand-in wrote into the file `name` of its state folder ("echo $$ > ..."), once
/// it has written it whole.
inline std::optional<qint64> writtenPid(const testsupport::FakePrograms& fakes, const QString& name) {
    QFile file(fakes.stateFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool read = false;
    const qint64 pid = file.readAll().trimmed().toLongLong(&read);
    return read ? std::optional(pid) : std::nullopt;
}

/// The same, waiting until the stand-in has written it; none when it never does.
inline std::optional<qint64> awaitPid(const testsupport::FakePrograms& fakes, const QString& name) {
    std::optional<qint64> pid;
    testsupport::spinUntil([&] { return (pid = writtenPid(fakes, name)).has_value(); });
    return pid;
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
                                            engineOn(fakes, statusPeriod));
}

/// Holds every core start at the moment right after its process was created, until the test opens it: the
/// window in which a stop, a second start or the engine's end may come while a core is still starting.
class StartGate {
public:
    /// How many starts are waiting at the gate now.
    int waiting() const { return static_cast<int>(m_waiters.size()); }
    /// Lets every waiting start go on, and every later one pass.
    void open() {
        m_open = true;
        for (std::coroutine_handle<> waiter : std::exchange(m_waiters, {}))
            waiter.resume();
    }

    auto passage() {
        struct Passage {
            StartGate& gate;
            bool await_ready() const noexcept { return gate.m_open; }
            void await_suspend(std::coroutine_handle<> waiter) { gate.m_waiters.push_back(waiter); }
            void await_resume() const noexcept {}
        };
        return Passage{*this};
    }

private:
    bool m_open = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

inline QCoro::Task<void> gatedStart(std::shared_ptr<StartGate> gate, QProcess& process, QString program,
                                    QStringList arguments) {
    auto starting = pelmora::startChild(process, std::move(program), std::move(arguments));
    co_await std::move(starting);
    co_await gate->passage();
}

/// An engine on `settings` whose core starts wait at `gate`.
inline std::unique_ptr<PelmoraDesktop> makeGatedEngine(EngineSettings settings, Received& received,
                                                       std::shared_ptr<StartGate> gate) {
    settings.startCore = [gate](QProcess& process, QString program, QStringList arguments) {
        return gatedStart(gate, process, std::move(program), std::move(arguments));
    };
    return std::make_unique<PelmoraDesktop>([&received](const QString& text) { received.logs.push_back(text); },
                                            [&received](const V2rayStatus& status) {
                                                received.statuses.push_back(status);
                                                received.statusAddresses.push_back(&status);
                                            },
                                            std::move(settings));
}

} // namespace enginetest
