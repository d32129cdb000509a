// The home screen's app bar, drawer, sign-out confirmation and overlays, and the news and questions screens,
// offscreen over the scripted backend; shots with ZELVAN_VIEW_SHOTS.
#include "app/app_context.h"
#include "fake_backend.h"
#include "home_account_fixture.h"
#include "qml_harness.h"
#include "recording_settings.h"
#include "repositories/api_repository.h"
#include "run_task.h"
#include "screens/home_state.h"
#include "store/settings.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

// Test names and failure messages show a window size as its width and height.
void PrintTo(const QSize& size, std::ostream* os) {
    *os << size.width() << "x" << size.height();
}

namespace {

using nlohmann::ordered_json;
using testsupport::jsonReply;
using testsupport::QmlHarness;

// Returns a visible marker instead of an empty string when the item is missing, so a failed
// comparison shows that the item was absent.
QString textOf(QObject* root, const char* name) {
    QQuickItem* item = QmlHarness::find(root, QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

// False both for a missing item and for a hidden one.
bool shown(QObject* root, const char* name) {
    QQuickItem* item = QmlHarness::find(root, QString::fromLatin1(name));
    return item && item->isVisible();
}

// The item's own bounds mapped into scene coordinates, so that positions of items with different
// parents can be compared.
QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Starts each test with a signed-in account already stored and a backend that answers every delete
// and news request. Tests queue further replies for their own endpoints.
class AccountViews : public ::testing::Test {
protected:
    AccountViews() {
        // A stored account with an inactive status and an inactive update and notice. The purchase
        // link is "#", and the support link is empty.
        const std::pair<const char*, const char*> stored[] = {
            {"username", "demo"},
            {"password", "demo1234"},
            {"app_name", "Zelvan"},
            {"subscription", "اشتراک سه ماهه"},
            {"full", "12.5"},
            {"days", "30"},
            {"date", "2024-3-9"},
            {"version", "4.1"},
            {"versionWin", "4.1"},
            {"sure", "deactive"},
            {"buy", "#"},
            {"support", ""},
            {"title_support", "پشتیبانی"},
            {"not_status", "deactive"},
            {"pro", "Pro"},
            {"status", "deactive"},
        };
        for (const auto& [key, value] : stored)
            settings.preset(QString::fromLatin1(key), QString::fromUtf8(value));
        settings.presetFlag(QStringLiteral("isLogin"), true);
        // Standing replies serve every matching request, so loading the home screen never meets an
        // unanswered news request.
        backend.setStandingReplyFor(QStringLiteral("delete"), jsonReply({{"result", "true"}}));
        backend.setStandingReplyFor(QStringLiteral("GET /api_get.php?method=news"),
                                    jsonReply({{"news", ordered_json::array()}}));
    }

    /// The home screen with its drawer open.
    QQuickItem* openDrawer() {
        // loadScreen can fail. The null pointer is passed on so the caller's ASSERT can stop the
        // test.
        QQuickItem* page = qml.loadScreen(QStringLiteral("HomeScreen"), &context);
        if (!page)
            return nullptr;
        QObject* drawer = page->findChild<QObject*>(QStringLiteral("homeDrawer"));
        EXPECT_NE(drawer, nullptr);
        // Opening is animated, so the drawer counts as open only once its position reaches exactly
        // 1.0.
        QMetaObject::invokeMethod(drawer, "open");
        EXPECT_TRUE(QTest::qWaitFor([&] { return drawer->property("position").toReal() == 1.0; }));
        return page;
    }

    /// One of the home screen's overlays over the whole screen, as the screen places it.
    QQuickItem* placeOverlay(QQuickItem* page, const char* overlay) {
        // Builds the named overlay from the app's resources, passes it the page's state as its
        // home property and lays it over the whole page.
        QQmlComponent component(
            &qml.engine(), QUrl(QStringLiteral("qrc:/qt/qml/Zelvan/%1.qml").arg(QString::fromLatin1(overlay))));
        QObject* made = component.createWithInitialProperties({{QStringLiteral("home"), page->property("state")}});
        auto* item = qobject_cast<QQuickItem*>(made);
        // A component that fails to build is reported with Qt's error text, and the null result
        // lets the caller stop.
        if (!item) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        // setParent ties the overlay's lifetime to the page. setParentItem puts it in the page's
        // scene so that visibility and clicks work.
        item->setParent(page);
        item->setParentItem(page);
        item->setSize(page->size());
        return item;
    }

    // Members are built in declaration order. The recorder needs events, the repository needs the
    // backend's URL, and the context points at settings, api and providers, so each must come
    // after what it uses.
    std::vector<std::string> events;
    testsupport::FakeBackend backend;
    zelvan::BackendRepository api{backend.baseUrl()};
    testsupport::RecordingSettings settings{events};
    QTemporaryDir engineFolder;
    zelvan::StateProviders providers{hometest::isolatedEngine(engineFolder)};
    zelvan::AppContext context{
        zelvan::AppServices{.settings = &settings.settings(), .backend = &api, .providers = &providers}};
    // Declared last, so the QML harness is destroyed before the context and services that its
    // screens point at.
    QmlHarness qml;
};

TEST_F(AccountViews, TheDrawerShowsTheStoredAccount) {
    QQuickItem* page = openDrawer();
    ASSERT_NE(page, nullptr);
    QQuickWindow* window = qml.window();
    // The empty news list from the standing reply gives a badge count of 0.
    EXPECT_EQ(textOf(page, "newsBadge"), QStringLiteral("0"));
    EXPECT_EQ(textOf(page, "appNameText"), QStringLiteral("Zelvan"));
    EXPECT_EQ(textOf(window, "drawerUsername"), QStringLiteral("demo"));
    EXPECT_EQ(textOf(window, "drawerSubscription"), QStringLiteral("اشتراک سه ماهه"));
    // The amount and the day count each get a unit word appended, and the day count also keeps a
    // trailing space.
    EXPECT_EQ(textOf(window, "drawerFull"), QStringLiteral("12.5 گیگ"));
    EXPECT_EQ(textOf(window, "drawerDays"), QStringLiteral("30 روز "));
    // The stored date is shown converted to another calendar, written in Persian digits.
    EXPECT_EQ(textOf(window, "drawerEndDate"), QStringLiteral("۱۴۰۲/۱۲/۱۹"));
    // The inactive status is shown with its own label and in the red #c62828.
    EXPECT_EQ(textOf(window, "drawerAccountState"), QStringLiteral("مسدود"));
    EXPECT_EQ(QmlHarness::find(window, QStringLiteral("drawerAccountState"))->property("color").value<QColor>(),
              QColor(QStringLiteral("#c62828")));
    EXPECT_EQ(textOf(window, "drawerVersionLine"), QStringLiteral(" نسخه برنامه 4.1"));
    // "#" hides the purchase entry; an empty link is still a link.
    EXPECT_FALSE(shown(window, "buyEntry"));
    EXPECT_TRUE(shown(window, "supportEntry"));
    qml.snapshot(QStringLiteral("home-drawer"));

    // A stored change shows at once.
    settings.settings().set(zelvan::keys::buy, QStringLiteral("https://example.org/buy"));
    // The stored day does not exist in that month, so the date falls back to zeros.
    settings.settings().set(zelvan::keys::date, QStringLiteral("2024-02-30"));
    EXPECT_TRUE(shown(window, "buyEntry"));
    EXPECT_EQ(textOf(window, "drawerEndDate"), QStringLiteral("0000/00/00"));
}

TEST_F(AccountViews, SignOutAsksFirstAndEachAnswerHasItsFlow) {
    // Three logout replies are queued, one for each try below: a 502, a refusal, and a success
    // that arrives late.
    backend.enqueueFor(QStringLiteral("logout"), jsonReply({{"result", "true"}}, 502));
    backend.enqueueFor(QStringLiteral("logout"), jsonReply({{"result", "false"}}));
    testsupport::HttpResponse late = jsonReply({{"result", "true"}});
    // The 500 ms delay keeps the request running while the second click lands, which tests that a
    // click during a running request is ignored.
    late.delay = std::chrono::milliseconds(500);
    backend.enqueueFor(QStringLiteral("logout"), late);
    QQuickItem* page = openDrawer();
    ASSERT_NE(page, nullptr);
    std::vector<std::string> frameEvents;
    // The toast and navigation signals are caught straight from the page's state. Only their texts
    // and screen names are recorded.
    auto* state = page->property("state").value<zelvan::HomeState*>();
    QObject::connect(state, &zelvan::ScreenState::toastRequested, state,
                     [&](zelvan::ToastStyle, const QString& text) { frameEvents.push_back(text.toStdString()); });
    QObject::connect(state, &zelvan::ScreenState::replaceRequested, state,
                     [&](const QString& screen) { frameEvents.push_back("replace " + screen.toStdString()); });
    QObject* dialog = page->findChild<QObject*>(QStringLiteral("signOutDialog"));
    ASSERT_NE(dialog, nullptr);

    qml.click(QmlHarness::find(qml.window(), QStringLiteral("signOutEntry")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("خروج حساب"));
    qml.snapshot(QStringLiteral("home-sign-out-confirmation"));

    // "بله" acts once while its request runs; a refused or failed answer leaves the dialog open to try again.
    auto account = state->account();
    // Waits until no sign-out is running and clicks the confirm button twice. It then waits until
    // the backend has received the given total number of requests, and waits for sign-out to
    // finish, allowing up to 60 s.
    auto tryOnce = [&](qsizetype answers) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !account->signingOut(); }));
        QQuickItem* yes = QmlHarness::find(qml.window(), QStringLiteral("signOutYesButton"));
        qml.click(yes);
        qml.click(yes);
        ASSERT_TRUE(backend.waitForRequests(answers));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !account->signingOut(); }, 60000));
    };
    // The total counts requests made before the dialog opened, so each try expects exactly one
    // more.
    const qsizetype before = backend.requests().size();
    tryOnce(before + 1); // 502: the error toast, the dialog stays, nothing stored
    EXPECT_EQ(frameEvents, std::vector<std::string>{"خطا در برقراری ارتباط با سرور."});
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_TRUE(settings.flag(QStringLiteral("isLogin")));

    tryOnce(before + 2); // "false": nothing happens
    EXPECT_EQ(frameEvents.size(), 1u);
    EXPECT_TRUE(dialog->property("visible").toBool());

    tryOnce(before + 3); // "true", answered late: signed out, the dialog closes, the login screen comes
    ASSERT_TRUE(QTest::qWaitFor([&] { return frameEvents.size() == 3; }));
    EXPECT_EQ(frameEvents[1], "از حساب کاربری خارج شدید");
    EXPECT_EQ(frameEvents[2], "replace LoginPage");
    EXPECT_FALSE(settings.flag(QStringLiteral("isLogin")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }));
    // Six clicks made only three logout requests, one for each try.
    EXPECT_EQ(backend.requestsFor(QStringLiteral("logout")).size(), 3) << "one request for each answered try";
}

// The close confirmation opens from its entry, and its cancel button closes it without quitting.
TEST_F(AccountViews, TheCloseEntryAsksBeforeQuitting) {
    QQuickItem* page = openDrawer();
    ASSERT_NE(page, nullptr);
    QObject* dialog = page->findChild<QObject*>(QStringLiteral("closeAppDialog"));
    ASSERT_NE(dialog, nullptr);
    qml.click(QmlHarness::find(qml.window(), QStringLiteral("closeEntry")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("خروج برنامه"));
    QTest::qWait(200); // the dialog's layout settles before its button is clicked
    qml.click(QmlHarness::find(qml.window(), QStringLiteral("closeAppNoButton")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }));
}

// Builds both update overlays over the page. Only the offer opens, and only once the version entry
// is clicked; its later button hides it again.
TEST_F(AccountViews, TheVersionItemOpensTheOfferThatLaterCloses) {
    QQuickItem* page = openDrawer();
    ASSERT_NE(page, nullptr);
    QQuickItem* offer = placeOverlay(page, "UpdateOfferOverlay");
    QQuickItem* forced = placeOverlay(page, "ForcedUpdateOverlay");
    ASSERT_TRUE(offer && forced);
    EXPECT_FALSE(offer->isVisible());
    EXPECT_FALSE(forced->isVisible()); // "sure" is not "active"
    qml.click(QmlHarness::find(qml.window(), QStringLiteral("versionEntry")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer->isVisible(); }));
    EXPECT_EQ(textOf(offer, "updateVersionLine"), QStringLiteral("📣  نسخه 4.1 در دسترس است 📣"));
    // The drawer is closed and its slide-out given 400 ms, so the snapshot shows the offer with
    // nothing covering it.
    QMetaObject::invokeMethod(page->findChild<QObject*>(QStringLiteral("homeDrawer")), "close");
    QTest::qWait(400);
    qml.snapshot(QStringLiteral("home-update-offer"));
    qml.click(QmlHarness::find(offer, QStringLiteral("laterButton")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !offer->isVisible(); }));
}

// With the update marked active, the forced overlay shows as soon as the screen loads. It has a
// download button but no later button.
TEST_F(AccountViews, TheForcedUpdateCannotBePutOff) {
    settings.preset(QStringLiteral("sure"), QStringLiteral("active"));
    QQuickItem* page = qml.loadScreen(QStringLiteral("HomeScreen"), &context);
    ASSERT_NE(page, nullptr);
    QQuickItem* forced = placeOverlay(page, "ForcedUpdateOverlay");
    ASSERT_NE(forced, nullptr);
    EXPECT_TRUE(forced->isVisible());
    EXPECT_FALSE(shown(forced, "laterButton"));
    EXPECT_TRUE(shown(forced, "downloadUpdateButton"));
    qml.snapshot(QStringLiteral("home-forced-update"));
    // The backend's version catching up with ours lifts it.
    settings.settings().set(zelvan::keys::version, QStringLiteral("4.0"));
    // The overlay hides as soon as the stored version changes, without reloading the screen.
    EXPECT_FALSE(forced->isVisible());
}

// With the notice active it shows over the home screen. Its title is shown as stored, and a "#"
// link hides its link button while the never-show button stays.
TEST_F(AccountViews, TheNoticeShowsItsTextsAndButtons) {
    settings.preset(QStringLiteral("not_status"), QStringLiteral("active"));
    // The user list holds a name other than the signed-in demo account, and the notice still
    // shows.
    settings.preset(QStringLiteral("not_users"), QStringLiteral("|demo2|"));
    settings.preset(QStringLiteral("not_name"), QStringLiteral("تخفیف ویژه <b>تمدید</b>"));
    settings.preset(
        QStringLiteral("not_text"),
        QStringLiteral("تا پایان این هفته، تمدید هر اشتراک سه ماهه با بیست "
                       "درصد تخفیف انجام می‌شود و این متن بلند است."));
    settings.preset(QStringLiteral("not_link"), QStringLiteral("#"));
    QQuickItem* page = qml.loadScreen(QStringLiteral("HomeScreen"), &context);
    ASSERT_NE(page, nullptr);
    QQuickItem* notice = placeOverlay(page, "NoticeOverlay");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(textOf(notice, "noticeTitle"), QStringLiteral("تخفیف ویژه <b>تمدید</b>"));
    EXPECT_FALSE(shown(notice, "noticeLinkButton"));
    EXPECT_TRUE(shown(notice, "neverShowNoticeButton"));
    qml.snapshot(QStringLiteral("home-notice"));
    qml.click(QmlHarness::find(notice, QStringLiteral("closeNoticeButton")));
    // The close button hides the notice at once, without waiting on the event loop.
    EXPECT_FALSE(notice->isVisible());
}

/// The views at the window's two extreme sizes.
class SizedViews : public AccountViews, public ::testing::WithParamInterface<QSize> {
protected:
    // Loads the screen and then gives both the window and the page the parameter's size, so layout
    // is judged at that size.
    QQuickItem* loadSized(const QString& screen) {
        QQuickItem* page = qml.loadScreen(screen, &context);
        if (!page)
            return nullptr;
        qml.window()->resize(GetParam());
        page->setSize(GetParam());
        return page;
    }
    // Reports a missing item by name as a failure but still returns, so the caller decides whether
    // to stop.
    QQuickItem* item(QObject* root, const char* name) {
        QQuickItem* found = QmlHarness::find(root, QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Adds the size to a snapshot name; for 450x650, home-drawer becomes home-drawer-450x650.
    QString sized(const char* shot) const {
        return QStringLiteral("%1-%2x%3")
            .arg(QLatin1String(shot))
            .arg(GetParam().width())
            .arg(GetParam().height());
    }
};

// The window reads left to right: the news button at the start is on the left, the menu button at the end
// on the right, and the end drawer slides in from the right edge, its own content right to left.
TEST_P(SizedViews, TheAppBarAndTheDrawerStandOnTheirSides) {
    QQuickItem* page = loadSized(QStringLiteral("HomeScreen"));
    ASSERT_NE(page, nullptr);
    const qreal width = GetParam().width();
    QQuickItem* news = item(page, "newsButton");
    QQuickItem* menu = item(page, "drawerButton");
    ASSERT_TRUE(news && menu);
    // At a width of 450 the news button must end before 112.5 and the menu button must start after
    // 337.5.
    EXPECT_LT(sceneRect(news).right(), width / 4) << "news at the left";
    EXPECT_GT(sceneRect(menu).left(), width * 3 / 4) << "menu at the right";
    // At a width of 450 the menu button's right edge must lie beyond 434.
    EXPECT_GT(sceneRect(menu).right(), width - 16) << "with only a small gap after it";
    EXPECT_LT(sceneRect(item(page, "newsBadge")).left(), width / 4) << "the badge stays on its button";

    QObject* drawer = page->findChild<QObject*>(QStringLiteral("homeDrawer"));
    ASSERT_NE(drawer, nullptr);
    qml.click(menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawer->property("position").toReal() == 1.0; }));
    auto* panel = drawer->property("background").value<QQuickItem*>();
    ASSERT_NE(panel, nullptr);
    // The drawer's background must end exactly at the window's right edge, and its start after 0
    // shows it is narrower than the window.
    EXPECT_DOUBLE_EQ(sceneRect(panel).right(), width) << "the drawer lies on the right edge";
    EXPECT_GT(sceneRect(panel).left(), 0.0);
    // Each account row: its label at the start (right), its value at the end (left).
    const QRectF value = sceneRect(item(qml.window(), "drawerUsername"));
    // A row's value sits left of the panel's centre but still inside the panel.
    EXPECT_LT(value.center().x(), sceneRect(panel).center().x());
    EXPECT_GT(value.left(), sceneRect(panel).left());
    qml.snapshot(sized("home-drawer"));
}

// Every confirmation wraps its question inside its box and reads right to left: "خیر" first.
TEST_P(SizedViews, TheDrawersConfirmationsHoldTheirQuestions) {
    QQuickItem* page = loadSized(QStringLiteral("HomeScreen"));
    ASSERT_NE(page, nullptr);
    QObject* drawer = page->findChild<QObject*>(QStringLiteral("homeDrawer"));
    ASSERT_NE(drawer, nullptr);
    const struct {
        const char* entry;
        const char* dialog;
        const char* question;
        const char* no;
        const char* yes;
    } confirmations[] = {
        {"signOutEntry", "signOutDialog", "signOutQuestion", "signOutNoButton", "signOutYesButton"},
        {"closeEntry", "closeAppDialog", "closeAppQuestion", "closeAppNoButton", "closeAppYesButton"},
    };
    // The drawer is reopened on every pass, and each dialog is closed with its cancel button
    // before the next pass starts.
    for (const auto& asked : confirmations) {
        SCOPED_TRACE(asked.dialog);
        QMetaObject::invokeMethod(drawer, "open");
        ASSERT_TRUE(QTest::qWaitFor([&] { return drawer->property("position").toReal() == 1.0; }));
        QObject* dialog = page->findChild<QObject*>(QString::fromLatin1(asked.dialog));
        ASSERT_NE(dialog, nullptr);
        qml.click(item(qml.window(), asked.entry));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));
        QTest::qWait(100); // the dialog's layout settles
        auto* box = dialog->property("background").value<QQuickItem*>();
        QQuickItem* question = item(qml.window(), asked.question);
        ASSERT_TRUE(box && question);
        // The question's whole rectangle must lie inside the dialog's background. On failure the
        // message gives both right edges.
        EXPECT_TRUE(sceneRect(box).contains(sceneRect(question)))
            << "question " << sceneRect(question).right() << " past the box's " << sceneRect(box).right();
        // The cancel button's centre lies right of the confirm button's, so it comes first when
        // read from the right.
        EXPECT_GT(sceneRect(item(qml.window(), asked.no)).center().x(),
                  sceneRect(item(qml.window(), asked.yes)).center().x());
        qml.snapshot(sized(asked.dialog));
        qml.click(item(qml.window(), asked.no));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }));
    }
}

// A news card reads from its right edge: the stripe along it, the icon at the start, and the date line
// (clock, then date) ending where the title and text end.
TEST_P(SizedViews, NewsCardsLineUpOnTheRight) {
    // A single news item is queued ahead of the standing empty reply, so the screen shows one
    // card.
    backend.enqueueFor(QStringLiteral("GET /api_get.php?method=news"),
                       jsonReply({{"news",
                                   {{{"title", "سرورهای جدید"},
                                     {"text", "سه سرور پرسرعت در فرانکفورت اضافه شد."},
                                     {"status", "1"},
                                     {"main", "1"},
                                     {"date", "1405/09/23"}}}}}));
    QQuickItem* page = loadSized(QStringLiteral("NewsScreen"));
    ASSERT_NE(page, nullptr);
    // A date item appearing is the sign that the list has loaded and its card is laid out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QmlHarness::findAll(page, QStringLiteral("newsDate")).isEmpty(); }));
    // value(0) gives null when nothing matches, and the ASSERT below catches that.
    QQuickItem* card = QmlHarness::findAll(page, QStringLiteral("newsCard0")).value(0);
    ASSERT_NE(card, nullptr);
    const QRectF texts = sceneRect(item(card, "newsTexts"));
    const QRectF clock = sceneRect(item(card, "newsClock"));
    const QRectF date = sceneRect(item(card, "newsDate"));
    // A half-pixel tolerance allows for fractional layout positions.
    EXPECT_NEAR(sceneRect(item(card, "newsStripe")).right(), sceneRect(card).right(), 0.5);
    EXPECT_GT(sceneRect(item(card, "newsMark")).left(), texts.right()) << "the icon at the start";
    EXPECT_NEAR(clock.right(), texts.right(), 0.5) << "the date line ends with the texts";
    EXPECT_LT(date.right(), clock.left()) << "clock, then date, right to left";
    qml.snapshot(sized("news"));
}

// Runs every SizedViews test at 450x650 and at 500x700, and names each run by its size, such as
// 450x650.
INSTANTIATE_TEST_SUITE_P(Sizes, SizedViews, ::testing::Values(QSize(450, 650), QSize(500, 700)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// The same fixture as AccountViews under its own suite name, for the list screens.
class ListViews : public AccountViews {};

// The first title is an image tag whose source points at a second backend. It must show as literal
// plain text, and that backend must get no request within 300 ms.
TEST_F(ListViews, BackendTextIsShownLiterallyAndFetchesNothing) {
    testsupport::FakeBackend bait; // an image source that must never be asked for
    const std::string title = "<img src=\"" + bait.baseUrl().toStdString() + "/x\">";
    backend.enqueueFor(
        QStringLiteral("GET /api_get.php?method=news"),
        jsonReply(
            {{"news",
              {{{"title", title},
                {"text", "سه سرور پرسرعت در فرانکفورت و آمستردام به فهرست سرورها اضافه شد و "
                         "این متن آن قدر بلند است که در یک خط جا نمی‌شود."},
                {"status", "1"},
                {"main", "1"},
                {"date", "1405/09/23"}},
               {{"title", "نسخه جدید برنامه ویندوز منتشر شد"},
                {"text", "نسخه 4.1"},
                {"status", "1"},
                {"main", "0"},
                {"date", "1405/09/20"}}}}}));
    QQuickItem* page = qml.loadScreen(QStringLiteral("NewsScreen"), &context);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QmlHarness::findAll(page, QStringLiteral("newsTitle")).size() == 2; }));
    QQuickItem* shownTitle = QmlHarness::findAll(page, QStringLiteral("newsTitle")).first();
    EXPECT_EQ(shownTitle->property("text").toString(), QString::fromStdString(title));
    EXPECT_EQ(shownTitle->property("textFormat").toInt(), Qt::PlainText);
    QTest::qWait(300);
    EXPECT_TRUE(bait.requests().isEmpty());
    const auto marks = QmlHarness::findAll(page, QStringLiteral("newsMark"));
    ASSERT_EQ(marks.size(), 2);
    // An item whose main field is "1" gets the red mark #e53935, and one whose main field is "0"
    // gets the grey #9e9e9e.
    EXPECT_EQ(marks[0]->property("color").value<QColor>(), QColor(QStringLiteral("#e53935")));
    EXPECT_EQ(marks[1]->property("color").value<QColor>(), QColor(QStringLiteral("#9e9e9e")));
    qml.snapshot(QStringLiteral("news"));
}

// The first questions reply is a 500 with an empty list, which shows the error text and the retry
// button. Clicking retry uses the second reply, whose single question hides its answer until the
// tile is clicked.
TEST_F(ListViews, TheErrorBodyRetries) {
    backend.enqueueFor(QStringLiteral("GET /api_get.php?method=questions"),
                       jsonReply({{"news", ordered_json::array()}}, 500));
    backend.enqueueFor(
        QStringLiteral("GET /api_get.php?method=questions"),
        jsonReply({{"news",
                    {{{"title", "چرا پس از اتصال سرعت اینترنت کم است و چه کاری "
                                "می‌توانم "
                                "برای "
                                "بهتر "
                                "شدن "
                                "آن انجام دهم؟"},
                      {"text", "از فهرست سرورها تست سرعت را بزنید و سروری با کمترین تاخیر انتخاب کنید. "
                               "اگر مشکل ادامه داشت با پشتیبانی تماس بگیرید."},
                      {"status", "1"}}}}}));
    QQuickItem* page = qml.loadScreen(QStringLiteral("QuestionsScreen"), &context);
    ASSERT_NE(page, nullptr);
    // The state is read only for its status text, which the failure message below prints if the
    // retry button never shows.
    QObject* state = page->property("state").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(page, "retryButton"); }))
        << state->property("apiStatusText").toString().toStdString() << " "
        << QmlHarness::find(page, QStringLiteral("retryButton"));
    EXPECT_EQ(textOf(page, "errorText"), QStringLiteral("لیست خالی است"));
    qml.click(QmlHarness::find(page, QStringLiteral("retryButton")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !QmlHarness::findAll(page, QStringLiteral("questionTile0")).isEmpty(); }));
    QQuickItem* tile = QmlHarness::findAll(page, QStringLiteral("questionTile0")).first();
    EXPECT_FALSE(shown(tile, "questionAnswer"));
    qml.click(tile);
    EXPECT_TRUE(shown(tile, "questionAnswer"));
    qml.snapshot(QStringLiteral("questions"));
}

} // namespace
