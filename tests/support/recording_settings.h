#pragma once

#include "store/settings.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/// A real settings store in a temporary folder that writes every change into an event list as
/// "set key=value" or "flag key=true|false", so a test sees the order of stores, toasts and navigation
/// together. Presets write without recording: the store as a test starts from.
class RecordingSettings {
public:
    /// Records into a list of its own, for tests that only need a store.
    RecordingSettings();
    explicit RecordingSettings(std::vector<std::string>& events);
    ~RecordingSettings();

    zelvan::Settings& settings() { return *m_settings; }
    const std::vector<std::string>& events() const { return m_events; }
    operator zelvan::Settings&() { return *m_settings; }

    QString text(const QString& key) const;
    bool flag(const QString& key) const;
    bool fisrtTime() const { return flag(QStringLiteral("fisrtTime")); }

    void preset(const QString& key, const QString& value);
    void presetFlag(const QString& key, bool value);
    void presetFisrtTime(bool value) { presetFlag(QStringLiteral("fisrtTime"), value); }

private:
    void record(const QString& key);

    std::vector<std::string> m_ownEvents;
    std::vector<std::string>& m_events;
    QTemporaryDir m_folder;
    std::unique_ptr<zelvan::Settings> m_settings;
    bool m_recording = true;
};

} // namespace testsupport
