#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zelvan {

class Settings;

/// The stored facts that the home screen's app bar, drawer and overlays show: the service's name and
/// logo, the account, its links and the notice and update texts. Read afresh from the store whenever
/// one of these keys changes.
class AccountFacts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the home screen's account")
    Q_PROPERTY(QString appName READ appName NOTIFY changed)
    Q_PROPERTY(QString appLogo READ appLogo NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(QString subscription READ subscription NOTIFY changed)
    Q_PROPERTY(QString full READ full NOTIFY changed)
    Q_PROPERTY(QString days READ days NOTIFY changed)
    Q_PROPERTY(QString endDate READ endDate NOTIFY changed)
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(bool buyShown READ buyShown NOTIFY changed)
    Q_PROPERTY(QString titleBuy READ titleBuy NOTIFY changed)
    Q_PROPERTY(QString nameBuy READ nameBuy NOTIFY changed)
    Q_PROPERTY(bool supportShown READ supportShown NOTIFY changed)
    Q_PROPERTY(QString titleSupport READ titleSupport NOTIFY changed)
    Q_PROPERTY(QString nameSupport READ nameSupport NOTIFY changed)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(bool noticeLinkShown READ noticeLinkShown NOTIFY changed)

public:
    explicit AccountFacts(Settings& settings, QObject* parent = nullptr);

    QString appName() const;
    QString appLogo() const;
    QString username() const;
    QString subscription() const;
    QString full() const;
    QString days() const;
    /// The stored end of the subscription in the Persian calendar.
    QString endDate() const;
    /// The backend's version number, not the client's own.
    QString version() const;
    bool buyShown() const;
    QString titleBuy() const;
    QString nameBuy() const;
    bool supportShown() const;
    QString titleSupport() const;
    QString nameSupport() const;
    QString noticeTitle() const;
    QString noticeText() const;
    bool noticeLinkShown() const;

signals:
    void changed();

private:
    Settings& m_settings;
};

} // namespace zelvan
