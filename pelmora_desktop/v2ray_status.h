#pragma once

#include <QString>
#include <chrono>
#include <cstdint>

/// Whether a core is up. Status samples of a running connection are always `connected`.
enum class ConnectionState { connected, disconnected };

/// How traffic reaches the core. The Windows system proxy is the only way the engine knows.
enum class ConnectionType { systemProxy };

/// "ConnectionState." followed by the value's name.
QString toString(ConnectionState state);
/// "ConnectionType." followed by the value's name.
QString toString(ConnectionType type);

/// One sample of the connection's state: the core's uptime and traffic counters as the statistics reader
/// reported them, and how far the counters grew since the running totals were last reset.
class V2rayStatus {
public:
    V2rayStatus(std::chrono::seconds duration, ConnectionState state, int64_t download, int64_t upload,
                int64_t totalDownload, int64_t totalUpload) noexcept;

    /// The one sample that stands for "no connection": zero duration, `disconnected`, all counters 0.
    /// Every holder refers to this same object.
    static const V2rayStatus& disconnected() noexcept;

    std::chrono::seconds duration() const noexcept { return m_duration; }
    ConnectionState state() const noexcept { return m_state; }
    int64_t download() const noexcept { return m_download; }
    int64_t upload() const noexcept { return m_upload; }
    int64_t totalDownload() const noexcept { return m_totalDownload; }
    int64_t totalUpload() const noexcept { return m_totalUpload; }

    /// "V2rayStatus(duration: 0:00:05.000000, state: ConnectionState.connected, download: …)", for logs.
    QString toString() const;

    bool operator==(const V2rayStatus&) const = default;

private:
    std::chrono::seconds m_duration;
    ConnectionState m_state;
    int64_t m_download;
    int64_t m_upload;
    int64_t m_totalDownload;
    int64_t m_totalUpload;
};
