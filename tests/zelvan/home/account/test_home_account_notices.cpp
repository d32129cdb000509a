/*
 * Drives the home account's notice, update-offer and news checks through the shared account
 * fixture. Each test presets settings values or queues backend replies, calls one check on
 * account(), then reads the resulting flags or count. The table tests re-run the check on the same
 * account for every row, so each row presets all the values the check reads. The news test waits
 * with spinUntil for the count instead of reading it right after runTask, and keeps waiting after
 * a failure so that a late change would still be caught.
 */
#include "home_account_fixture.h"
#include "run_task.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using testsupport::jsonReply;
using testsupport::runTask;
using testsupport::spinUntil;
using namespace std::chrono_literals;

// Inherits the fixture as protected, so the tests reach its settings, backend, events and
// account() members directly.
class HomeNoticeTest : public testing::Test, protected hometest::HomeAccountFixture {};

TEST_F(HomeNoticeTest, NoticeShowsUnlessSwitchedOffOrTheUserIsListed) {
    struct Row {
        const char* status;
        const char* users;
        const char* username;
        bool shown;
    };
    // Rows trace the rule. A status of "deactive" hides the notice for anyone. A name found
    // between pipes in the list hides it. "user" is not matched inside "|user1|", so matching is
    // on whole entries. "User1" still shows, so the comparison is case-sensitive. An empty status
    // with an empty list shows the notice.
    const Row rows[] = {
        {"deactive", "", "user1", false},
        {"active", "|user1|user2|", "user1", false},
        {"active", "|user1|user2|", "user2", false},
        {"active", "|user1|user2|", "user", true},
        {"active", "|user1|user2|", "User1", true},
        {"", "", "user1", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.users) + " " + row.username);
        settings.preset(QStringLiteral("not_status"), QString::fromUtf8(row.status));
        settings.preset(QStringLiteral("not_users"), QString::fromUtf8(row.users));
        settings.preset(QStringLiteral("username"), QString::fromUtf8(row.username));
        // Runs after all three presets of the row, so the flag reflects that row's values and not
        // the previous row's.
        account()._checkUserNotification();
        EXPECT_EQ(account().showUserNotice(), row.shown);
    }
}

TEST_F(HomeNoticeTest, NeverShowAgainHidesTheNoticeOnlyWhenTheBackendAccepts) {
    settings.preset(QStringLiteral("username"), QStringLiteral("ali"));
    account()._checkUserNotification();
    ASSERT_TRUE(account().showUserNotice());
    // A 500 reply must leave the notice visible: the notice is hidden only after the backend
    // accepts.
    backend.enqueueFor("notification", jsonReply({}, 500));
    runTask(account().notification());
    EXPECT_TRUE(account().showUserNotice());
    backend.enqueueFor("notification", jsonReply({}));
    runTask(account().notification());
    EXPECT_FALSE(account().showUserNotice());
    // formFields(1) picks a recorded request by its index. The expected body is form fields
    // holding the stored username and the method name, in that order.
    EXPECT_EQ(backend.formFields(1),
              (QList<std::pair<QString, QString>>{{"username", "ali"}, {"method", "notification"}}));
}

TEST_F(HomeNoticeTest, ForcedUpdateNeedsAllThreeConditions) {
    struct Row {
        const char* versionWin;
        const char* sure;
        const char* version;
        bool required;
        bool forced;
    };
    // Traced rows: versionWin 4.0 with version 4.1 requires nothing. 4.1 against 4.0 requires an
    // update without forcing it. Equal 4.1 values with sure "active" force it, while "deactive"
    // only requires it. An empty versionWin with version 4.1 both requires and forces.
    const Row rows[] = {
        {"4.0", "active", "4.1", false, false}, {"4.1", "active", "4.0", true, false},
        {"4.1", "active", "4.1", true, true},   {"4.1", "deactive", "4.1", true, false},
        {"", "active", "4.1", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.versionWin) + " " + row.sure + " " + row.version);
        settings.preset(QStringLiteral("versionWin"), QString::fromUtf8(row.versionWin));
        settings.preset(QStringLiteral("sure"), QString::fromUtf8(row.sure));
        settings.preset(QStringLiteral("version"), QString::fromUtf8(row.version));
        account()._checkVersion();
        EXPECT_EQ(account().updateRequired(), row.required);
        EXPECT_EQ(account().forcedUpdate(), row.forced);
    }
}

TEST_F(HomeNoticeTest, ForcedUpdateFollowsTheStoredSureAfterTheCheck) {
    settings.preset(QStringLiteral("versionWin"), QStringLiteral("4.1"));
    settings.preset(QStringLiteral("version"), QStringLiteral("4.1"));
    account()._checkVersion();
    // The spy is attached only after the check, so it counts just the change caused by the later
    // write of sure.
    QSignalSpy changed(&account(), &zelvan::HomeAccount::forcedUpdateChanged);
    // Written through the settings store with the key constant after the check: the account must
    // react to this write with exactly one signal and a forced update.
    settings.settings().set(zelvan::keys::sure, QStringLiteral("active"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(account().forcedUpdate());
}

TEST_F(HomeNoticeTest, VersionItemOffersTheUpdateOrSaysWeAreCurrent) {
    settings.preset(QStringLiteral("versionWin"), QStringLiteral("4.0"));
    account().checkForUpdate();
    // Connection-flag entries are filtered out of the recorded events, so only the success toast
    // is compared.
    EXPECT_EQ(hometest::withoutConnectionFlags(events),
              std::vector<std::string>{"toast success: نسخه برنامه شما بروز است."});
    EXPECT_FALSE(account().showUpdateOffer());
    // An empty versionWin makes the check offer the update instead of showing the toast, and
    // dismissUpdateOffer hides that offer again.
    settings.preset(QStringLiteral("versionWin"), QString());
    account().checkForUpdate();
    EXPECT_TRUE(account().showUpdateOffer());
    account().dismissUpdateOffer();
    EXPECT_FALSE(account().showUpdateOffer());
}

TEST_F(HomeNoticeTest, BadgeCountsTheNewsAndKeepsItsValueOnAFailure) {
    const nlohmann::ordered_json item{
        {"title", "t"}, {"text", "x"}, {"status", "1"}, {"main", "0"}, {"date", "d"}};
    const QString route = QStringLiteral("GET /api_get.php?method=news");
    backend.enqueueFor(route, jsonReply({{"news", {item, item, item}}}));
    runTask(account().checkNews());
    ASSERT_TRUE(spinUntil([this] { return account().newsCount() == 3; }));

    // The failing reply still carries a one-item list, so a count of 1 would show that the body of
    // a 500 was used.
    backend.enqueueFor(route, jsonReply({{"news", {item}}}, 500));
    runTask(account().checkNews());
    ASSERT_TRUE(spinUntil([this, &route] { return backend.requestsFor(route).size() == 2; }));
    // After the second request has been seen, the loop spins another 100 ms so that a late count
    // update would land before the check.
    spinUntil([] { return false; }, 100ms);
    EXPECT_EQ(account().newsCount(), 3);

    // An empty list must bring the count to 0. Zero is therefore a real answer, unlike the failure
    // above.
    backend.enqueueFor(route, jsonReply({{"news", nlohmann::ordered_json::array()}}));
    runTask(account().checkNews());
    EXPECT_TRUE(spinUntil([this] { return account().newsCount() == 0; }));
}

} // namespace
