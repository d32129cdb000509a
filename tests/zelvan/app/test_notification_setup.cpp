/*
 * Tests initializeNotification against a NotificationFacility that records what it is given. Setup
 * passes no default icon, one channel and one group that share a key, and then asks whether
 * notifications are allowed. Permission for five kinds is requested only when the answer is no.
 * The platform's silent facility, which succeeds at setup and refuses everything else, is also run
 * through the same setup.
 */
#include "platform/notification_facility.h"
#include "run_task.h"

#include <gtest/gtest.h>

namespace {

using namespace zelvan;

// Records initialize's arguments and every permission request. Its allowed answer is fixed at
// construction, and it always refuses the permission request itself.
class RecordingFacility final : public NotificationFacility {
public:
    explicit RecordingFacility(bool allowed) : m_allowed(allowed) {}

    // This starts as a non-empty marker, so an empty optional after setup can only mean that
    // initialize was given std::nullopt.
    std::optional<QString> defaultIcon = QStringLiteral("unset");
    QList<NotificationChannel> channels;
    QList<NotificationChannelGroup> groups;
    QList<NotificationPermission> requested;
    // Counts permission requests, which shows whether the allowed check was respected.
    int requests = 0;

    QCoro::Task<bool> initialize(std::optional<QString> icon, QList<NotificationChannel> c,
                                 QList<NotificationChannelGroup> g) override {
        defaultIcon = icon;
        channels = c;
        groups = g;
        co_return true;
    }
    QCoro::Task<bool> isNotificationAllowed() override { co_return m_allowed; }
    QCoro::Task<bool> requestPermissionToSendNotifications(QList<NotificationPermission> p) override {
        ++requests;
        requested = p;
        co_return false;
    }

private:
    bool m_allowed;
};

// The single channel's group key equals the single group's key, which ties the channel to that
// group.
TEST(NotificationSetup, BuildsOneChannelAndOneGroup) {
    RecordingFacility facility(true);
    testsupport::runTask(initializeNotification(facility));
    EXPECT_FALSE(facility.defaultIcon.has_value());
    ASSERT_EQ(facility.channels.size(), 1);
    const auto& c = facility.channels.first();
    EXPECT_EQ(c.channelKey, "high_importance_channel");
    EXPECT_EQ(c.channelName, "Basic notifications");
    EXPECT_EQ(c.channelDescription, "Notification channel for basic tests");
    EXPECT_EQ(c.channelGroupKey, "high_importance_channel");
    EXPECT_TRUE(c.channelShowBadge);
    EXPECT_EQ(c.importance, NotificationImportance::max);
    EXPECT_FALSE(c.playSound);
    EXPECT_TRUE(c.onlyAlertOnce);
    ASSERT_EQ(facility.groups.size(), 1);
    EXPECT_EQ(facility.groups.first().channelGroupKey, "high_importance_channel");
    EXPECT_EQ(facility.groups.first().channelGroupName, "Group 1");
}

// An allowed facility gets no request. A refused one gets exactly one request, with alert, sound,
// badge, vibration and light in that order.
TEST(NotificationSetup, AsksForPermissionOnlyWhenNotAllowed) {
    RecordingFacility allowed(true);
    testsupport::runTask(initializeNotification(allowed));
    EXPECT_EQ(allowed.requests, 0);

    RecordingFacility refused(false);
    testsupport::runTask(initializeNotification(refused));
    EXPECT_EQ(refused.requests, 1);
    EXPECT_EQ(refused.requested,
              (QList<NotificationPermission>{NotificationPermission::alert, NotificationPermission::sound,
                                             NotificationPermission::badge, NotificationPermission::vibration,
                                             NotificationPermission::light}));
}

// The silent facility answers true for initialize and false for both questions.
// initializeNotification must still run to completion when permission is refused.
TEST(NotificationSetup, SilentFacilityAnswersLikeWindowsAndCompletes) {
    SilentNotificationFacility facility;
    EXPECT_TRUE(testsupport::runTask(facility.initialize(std::nullopt, {}, {})));
    EXPECT_FALSE(testsupport::runTask(facility.isNotificationAllowed()));
    EXPECT_FALSE(testsupport::runTask(facility.requestPermissionToSendNotifications({})));
    testsupport::runTask(initializeNotification(facility));
}

} // namespace
