/*
 * Lazily builds the one engine object and feeds its log and status callbacks into held state that
 * signals tell watchers about. closeEngine sets a flag before awaiting, so any engine made
 * afterwards is closed at once. The built-in link's outbound and the last delay are also held
 * here.
 */
#include "providers/state_providers.h"

#include "async/detached.h"
#include "build_settings.h"
#include "pelmora_desktop.h"
#include "sing/sing_outbound.h"

namespace zelvan {

StateProviders::StateProviders(EngineSettings engineSettings, QObject* parent)
    : QObject(parent), m_engineSettings(std::move(engineSettings)), m_status(V2rayStatus::disconnected()) {}

StateProviders::~StateProviders() {
    // After the quit sequence the engine is closed and idle: the process is ending, and nothing may start
    // another clearing command that would be cut off half-way.
    if (hasConnection())
        detached(m_engine->stopV2Ray());
}

bool StateProviders::hasConnection() const {
    return m_engine && m_engine->state() != EngineState::idle;
}

PelmoraDesktop& StateProviders::v2ray() {
    if (!m_engine) {
        // Both callbacks capture this, which holds only while this object outlives the engine it
        // owns.
        m_engine = std::make_unique<PelmoraDesktop>([this](const QString& chunk) { receiveLog(chunk); },
                                                    [this](const V2rayStatus& sample) { receiveStatus(sample); },
                                                    m_engineSettings);
        if (m_engineClosed)
            m_engine->closeUnused();
    }
    return *m_engine;
}

QCoro::Task<void> StateProviders::closeEngine() {
    // The flag is set before the await, so a v2ray() call made while the close is pending also
    // closes its new engine.
    m_engineClosed = true;
    if (m_engine) {
        auto closing = m_engine->close();
        co_await std::move(closing);
    }
}

std::uint64_t StateProviders::connectionStarts() const {
    return m_engine ? m_engine->startsAccepted() : 0;
}

void StateProviders::receiveStatus(const V2rayStatus& sample) {
    // The disconnected sample is recognised by its address, not by its contents, so a copy with
    // the same values counts as a new sample.
    const bool disconnectedSample = &sample == &V2rayStatus::disconnected();
    if (disconnectedSample && m_holdsDisconnectedSample)
        return;
    m_status = sample;
    m_holdsDisconnectedSample = disconnectedSample;
    emit statusChanged();
}

void StateProviders::receiveLog(const QString& chunk) {
    m_log.append(chunk);
    // Dropping from the front keeps the newest kLogLimit chunks. Appending chunk 501 removes chunk
    // 1.
    if (m_log.size() > kLogLimit)
        m_log.remove(0, m_log.size() - kLogLimit);
    emit logChanged();
}

void StateProviders::setLastPing(int value) {
    // Writing the same value twice emits only once.
    if (value == m_lastPing)
        return;
    m_lastPing = value;
    emit lastPingChanged();
}

QString StateProviders::builtinLink() {
    // The host comes from the build settings and is placed between a fixed prefix and a fixed
    // suffix.
    return QStringLiteral("vless://5b7e6c19-8e2f-4d0b-b6a1-3c9e7f20c4d8@") +
           QString::fromUtf8(build_settings::kBuiltinLinkHost) +
           QStringLiteral(":80?security=&type=ws&path=/&encryption=none#Zelvan");
}

const SingOutbound* StateProviders::configOutbound() {
    // The parse is done once. Later calls return the same object, or null again if fromUri gave
    // none.
    if (!m_configOutbound)
        m_configOutbound = SingOutbound::fromUri(builtinLink().toStdString());
    return m_configOutbound.get();
}

} // namespace zelvan
