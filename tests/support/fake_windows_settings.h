#pragma once

#include "fake_programs.h"

#include <QString>
#include <map>
#include <string>

namespace testsupport {

/// The Windows tools that change the proxy settings (reg, netsh, setx, powershell), played by scripts in the
/// tool folder of `fakes`. Each run takes `seconds`, then writes what it was given into the one setting it
/// changes, as the real tool does at its end: so a test sees which value lands last when sequences overlap.
/// Every run is recorded by `fakes` as usual.
class FakeWindowsSettings {
public:
    explicit FakeWindowsSettings(FakePrograms& fakes, double seconds = 0);

    /// The last value written into each setting the tools have touched: "ProxyEnable", "ProxyServer",
    /// "WinHTTP", "user http_proxy", "user https_proxy", "process http_proxy", "process https_proxy".
    std::map<QString, QString> values() const;

    /// The proxy as the machine has it now: "cleared" (not enabled, WinHTTP direct, the four variables
    /// empty; "ProxyServer" keeps its last value), "set to P" (all seven places hold P), "untouched", or
    /// "mixed:" followed by every value, which is what an interleaving of two sequences leaves.
    std::string proxy() const;

    /// How many tool runs have ended.
    int endedRuns() const;

    /// Runs of `tool` ("reg", "netsh", "setx" or "powershell") from now on wait, once started, until
    /// release(): a command that hangs for as long as the test wants.
    void hold(const QString& tool);
    void release();

private:
    FakePrograms& m_fakes;
    std::map<QString, QString> m_scripts;
};

} // namespace testsupport
