#pragma once

#include "app/app_context.h"
#include "app/screen_state.h"
#include "fake_backend.h"
#include "models/account_settings.h"
#include "platform/device_identifier.h"
#include "repositories/api_repository.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace screentest {

/// Settings in memory that write every change, and every request of the screen, into one event list,
/// so a test sees the order of toasts, stores and navigation together.
class RecordingSettings final : public zelvan::AccountSettings {
public:
    explicit RecordingSettings(std::vector<std::string>& events) : m_events(events) {}

    QString text(const QString& key) const override { return m_texts.value(key); }
    void setText(const QString& key, const QString& value) override;
    bool flag(const QString& key) const override { return m_flags.value(key, false); }
    void setFlag(const QString& key, bool value) override;
    bool fisrtTime() const override { return m_fisrtTime; }
    QCoro::Task<void> setFisrtTime() override;

    /// Sets a value without recording it: the store as a test starts from.
    void preset(const QString& key, const QString& value) { m_texts.insert(key, value); }
    void presetFlag(const QString& key, bool value) { m_flags.insert(key, value); }
    void presetFisrtTime(bool value) { m_fisrtTime = value; }

private:
    std::vector<std::string>& m_events;
    QHash<QString, QString> m_texts;
    QHash<QString, bool> m_flags;
    bool m_fisrtTime = true;
};

/// A device identifier that answers with a text, fails, or answers only after a while.
class ScriptedDeviceIdentifier final : public zelvan::DeviceIdentifier {
public:
    std::optional<QString> id = QStringLiteral("machine-1");
    std::chrono::milliseconds delay{0};
    QCoro::Task<QString> identifier() override;
};

/// The event lists joined in order.
std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts);

/// Records a screen's requests to the frame into the event list.
void recordRequests(zelvan::ScreenState& state, std::vector<std::string>& events);

class ScreenFixture {
protected:
    ScreenFixture();

    std::vector<std::string> events;
    testsupport::FakeBackend backend;
    zelvan::BackendRepository api{backend.baseUrl()};
    RecordingSettings settings{events};
    ScriptedDeviceIdentifier deviceIdentifier;
    zelvan::AppContext context;
};

} // namespace screentest
