/*
 * Wraps a zelvan::Settings opened in a temporary folder and turns each of its change notifications
 * into a text event, "set key=value" or "flag key=true|false", appended to a list of events. The
 * list is either the object's own or one the caller passes in and keeps alive. preset and
 * presetFlag change values without making an event, and the destructor waits for a flush.
 */
#include "recording_settings.h"

#include "run_task.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace testsupport {

namespace {

// Unknown keys throw std::invalid_argument, so text, flag and both presets throw for them as well.
const zelvan::SettingEntry& entry(const QString& key) {
    const zelvan::SettingEntry* found = zelvan::findSetting(key.toStdString());
    if (!found)
        throw std::invalid_argument("unknown settings key: " + key.toStdString());
    return *found;
}

} // namespace

RecordingSettings::RecordingSettings() : RecordingSettings(m_ownEvents) {}

// The connection's context is the settings object itself, so it ends with that object, and the
// lambda uses this for as long as notifications come.
RecordingSettings::RecordingSettings(std::vector<std::string>& events) : m_events(events) {
    EXPECT_TRUE(m_folder.isValid());
    m_settings = runTask(zelvan::Settings::open({m_folder.path(), m_folder.path()}));
    QObject::connect(m_settings.get(), &zelvan::Settings::changed, m_settings.get(),
                     [this](const QString& key) { record(key); });
}

// Waits for pending writes before the members, the temporary folder among them, are destroyed.
RecordingSettings::~RecordingSettings() {
    runTask(m_settings->flush());
}

QString RecordingSettings::text(const QString& key) const {
    return m_settings->text(entry(key).textKey());
}

bool RecordingSettings::flag(const QString& key) const {
    return m_settings->flag(entry(key).flagKey());
}

// Only notifications delivered while set() runs are skipped; m_recording is back on when it
// returns.
void RecordingSettings::preset(const QString& key, const QString& value) {
    m_recording = false;
    m_settings->set(entry(key).textKey(), value);
    m_recording = true;
}

void RecordingSettings::presetFlag(const QString& key, bool value) {
    m_recording = false;
    m_settings->set(entry(key).flagKey(), value);
    m_recording = true;
}

// The event shows the value read now, not one carried by the signal, and a key's kind decides
// whether it is read as text or as a flag.
void RecordingSettings::record(const QString& key) {
    if (!m_recording)
        return;
    const zelvan::SettingEntry* found = zelvan::findSetting(key.toStdString());
    if (!found)
        return; // the chosen server
    if (found->kind == zelvan::SettingKind::text)
        m_events.push_back("set " + key.toStdString() + "=" + text(key).toStdString());
    else
        m_events.push_back("flag " + key.toStdString() + "=" + (flag(key) ? "true" : "false"));
}

} // namespace testsupport
