#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>

namespace zelvan {

class AppContext;

/// The home screen's traffic view: the latest status sample of the status provider, formatted for the
/// traffic panel (download, upload, duration), and the traffic that the usage report has not carried yet.
/// A sample arrives every second while connected; each text notifies only when it reads differently, so
/// that an idle connection re-lays out and repaints the duration alone.
class HomeTraffic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the home screen's state")
    Q_PROPERTY(QString downloadText READ downloadText NOTIFY downloadTextChanged)
    Q_PROPERTY(QString uploadText READ uploadText NOTIFY uploadTextChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationTextChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)

public:
    explicit HomeTraffic(AppContext& context, QObject* parent = nullptr);

    QString downloadText() const { return m_downloadText; }
    QString uploadText() const { return m_uploadText; }
    QString durationText() const { return m_durationText; }
    bool connected() const { return m_connected; }

    /// Folds one status sample into the unreported traffic. The reader's counters count from the core's
    /// start, so the growth is taken between samples; a counter that fell belongs to a new core.
    void addSample(std::int64_t download, std::int64_t upload);
    /// The whole megabytes of download plus upload since the previous call; the part below one megabyte
    /// stays for the next call, so nothing is lost between reports.
    std::int64_t takeUnreportedMegabytes();

signals:
    void downloadTextChanged();
    void uploadTextChanged();
    void durationTextChanged();
    void connectedChanged();

private:
    void onStatusChanged();
    void showStatus();

    AppContext& m_context;
    QString m_downloadText;
    QString m_uploadText;
    QString m_durationText;
    bool m_connected = false;
    std::int64_t m_previousDownload = 0;
    std::int64_t m_previousUpload = 0;
    std::int64_t m_unreportedBytes = 0;
};

} // namespace zelvan
