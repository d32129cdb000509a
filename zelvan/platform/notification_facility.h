#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

namespace zelvan {

enum class NotificationImportance { none, min, low, defaultImportance, high, max };
enum class NotificationPermission { alert, sound, badge, vibration, light };

struct NotificationChannel {
    QString channelKey;
    QString channelName;
    QString channelDescription;
    QString channelGroupKey;
    bool channelShowBadge = false;
    NotificationImportance importance = NotificationImportance::defaultImportance;
    bool playSound = true;
    QString ledColor;     // "#RRGGBB"
    QString defaultColor; // "#RRGGBB"
    bool onlyAlertOnce = false;
};

struct NotificationChannelGroup {
    QString channelGroupKey;
    QString channelGroupName;
};

/// The operating system's notification facility.
class NotificationFacility {
public:
    virtual ~NotificationFacility() = default;
    /// True when the facility was set up.
    virtual QCoro::Task<bool> initialize(std::optional<QString> defaultIcon, QList<NotificationChannel> channels,
                                         QList<NotificationChannelGroup> groups) = 0;
    virtual QCoro::Task<bool> isNotificationAllowed() = 0;
    /// True when permission was given.
    virtual QCoro::Task<bool> requestPermissionToSendNotifications(QList<NotificationPermission> permissions) = 0;
};

/// A facility that posts nothing, as on Windows: set-up succeeds, the question answers no and a request
/// answers that permission was not given. The client uses it on every platform; nothing depends on it.
class SilentNotificationFacility final : public NotificationFacility {
public:
    QCoro::Task<bool> initialize(std::optional<QString> defaultIcon, QList<NotificationChannel> channels,
                                 QList<NotificationChannelGroup> groups) override;
    QCoro::Task<bool> isNotificationAllowed() override;
    QCoro::Task<bool> requestPermissionToSendNotifications(QList<NotificationPermission> permissions) override;
};

/// The start-up's notification set-up: one channel and one group, then the permission question (and the
/// request when the answer is no).
QCoro::Task<void> initializeNotification(NotificationFacility& facility);

} // namespace zelvan
