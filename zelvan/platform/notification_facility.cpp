/*
 * A notification facility that posts nothing, plus the start-up routine that registers one channel
 * in one group and then asks for permission. With the silent facility, set-up reports success and
 * the permission check answers no. The routine therefore always goes on to the request, which also
 * answers no. The routine ignores both results.
 */
#include "platform/notification_facility.h"

namespace zelvan {

QCoro::Task<bool> SilentNotificationFacility::initialize(std::optional<QString>, QList<NotificationChannel>,
                                                         QList<NotificationChannelGroup>) {
    co_return true;
}

QCoro::Task<bool> SilentNotificationFacility::isNotificationAllowed() {
    co_return false;
}

QCoro::Task<bool> SilentNotificationFacility::requestPermissionToSendNotifications(QList<NotificationPermission>) {
    co_return false;
}

QCoro::Task<void> initializeNotification(NotificationFacility& facility) {
    NotificationChannel channel;
    channel.channelKey = QStringLiteral("high_importance_channel");
    channel.channelName = QStringLiteral("Basic notifications");
    channel.channelDescription = QStringLiteral("Notification channel for basic tests");
    // The channel's group key matches the group's key below, which places the channel in that
    // group.
    channel.channelGroupKey = QStringLiteral("high_importance_channel");
    channel.channelShowBadge = true;
    channel.importance = NotificationImportance::max;
    channel.playSound = false;
    channel.ledColor = QStringLiteral("#FFFFFF");
    channel.defaultColor = QStringLiteral("#673AB7"); // deep purple
    channel.onlyAlertOnce = true;

    NotificationChannelGroup group;
    group.channelGroupKey = QStringLiteral("high_importance_channel");
    group.channelGroupName = QStringLiteral("Group 1");

    QList<NotificationChannel> channels;
    channels.append(channel);
    QList<NotificationChannelGroup> groups;
    groups.append(group);
    // No default icon is given, and whether set-up succeeded is not checked.
    co_await facility.initialize(std::nullopt, channels, groups);

    // The permission request runs only when notifications are not already allowed. It asks for all
    // five kinds at once and discards the answer.
    if (!co_await facility.isNotificationAllowed()) {
        QList<NotificationPermission> permissions;
        for (auto p : {NotificationPermission::alert, NotificationPermission::sound, NotificationPermission::badge,
                       NotificationPermission::vibration, NotificationPermission::light})
            permissions.append(p);
        co_await facility.requestPermissionToSendNotifications(permissions);
    }
}

} // namespace zelvan
