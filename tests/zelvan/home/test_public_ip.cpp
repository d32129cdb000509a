// The public-IP lookups: the plain-HTTP details on the home screen and the HTTPS record, their JSON rules,
// charsets, late answers and a screen that has gone.
#include "app/app_context.h"
#include "fake_backend.h"
#include "helpers/ip_details.h"
#include "providers/user_ip_info.h"
#include "providers/user_ip_info_provider.h"
#include "recording_settings.h"
#include "run_task.h"
#include "screens/home_public_ip.h"
#include "screens/home_state.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::HttpResponse;
using zelvan::IPDetails;
using zelvan::UserIpInfo;

// A missing or null member takes its default, while a wrong member type or a non-object document
// throws invalid_argument. The placeholder differs from these defaults, with an empty query and a
// literal zip.
TEST(IPDetailsRecord, DefaultsForMissingOrNullMembersAndRefusals) {
    const IPDetails missing = IPDetails::fromJson(json::object());
    EXPECT_EQ(missing.query, QStringLiteral("Not available"));
    EXPECT_EQ(missing.zip, QStringLiteral(" - - - - "));
    EXPECT_EQ(missing.timezone, QStringLiteral("Unknown"));
    EXPECT_EQ(missing.isp, QStringLiteral("Unknown"));
    EXPECT_EQ(missing.country, QString());
    EXPECT_EQ(IPDetails::fromJson(json{{"query", nullptr}}).query, QStringLiteral("Not available"));
    EXPECT_EQ(IPDetails::fromJson(json{{"query", "1.2.3.4"}, {"city", "تهران"}}).city, QStringLiteral("تهران"));
    EXPECT_THROW(IPDetails::fromJson(json{{"query", 1234}}), std::invalid_argument);
    EXPECT_THROW(IPDetails::fromJson(json::array()), std::invalid_argument);
    EXPECT_EQ(IPDetails::placeholder().query, QString());
    EXPECT_EQ(IPDetails::placeholder().zip, QStringLiteral("zip"));
}

// Numbers compare by value, so integer 1 and double 1.0 are equal and hash alike. toString writes
// absent members as null and keeps the .0 on an integral double, while the integer longitude
// prints as 51. toJson holds 14 members, beginning with ip. A string where asn expects a number
// throws.
TEST(UserIpInfoRecord, NumbersCompareByValueAndTextFormWritesNothingAsNull) {
    const json answer = {{"ip", "5.6.7.8"}, {"latitude", 35.6892}, {"longitude", 51}, {"asn", 12345}};
    const UserIpInfo first = UserIpInfo::fromJson(answer);
    const UserIpInfo second = UserIpInfo::fromJson(answer);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.hash(), second.hash());
    EXPECT_EQ(UserIpInfo::fromJson(json{{"asn", 1}}), UserIpInfo::fromJson(json{{"asn", 1.0}}));
    EXPECT_EQ(UserIpInfo::fromJson(json{{"asn", 1}}).hash(), UserIpInfo::fromJson(json{{"asn", 1.0}}).hash());
    const QString text = first.toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("ip: 5.6.7.8, continentCode: null,")));
    EXPECT_TRUE(text.contains(QStringLiteral("latitude: 35.6892, longitude: 51,")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("asn: 12345, organization: null")));
    EXPECT_TRUE(UserIpInfo::fromJson(json{{"offset", 3.0}}).toString().contains(QStringLiteral("offset: 3.0")));
    EXPECT_EQ(first.toJson().begin().key(), "ip");
    EXPECT_EQ(first.toJson().size(), 14u);
    EXPECT_THROW(UserIpInfo::fromJson(json{{"asn", "AS1"}}), std::invalid_argument);
}

// With no charset named, the body decodes as Latin-1, so the single byte yields the umlaut. A
// named UTF-8 charset decodes the two-byte form, and a byte invalid in UTF-8 throws rather than
// being replaced.
TEST(ResponseCharset, DecodesByTheNamedCharsetAndLatin1Otherwise) {
    const QByteArray latin1 = "{\"city\":\"K\xf6ln\"}";
    EXPECT_EQ(zelvan::HomePublicIp::decodeBody("application/json", latin1), QStringLiteral("{\"city\":\"Köln\"}"));
    EXPECT_EQ(zelvan::HomePublicIp::decodeBody("", latin1), QStringLiteral("{\"city\":\"Köln\"}"));
    EXPECT_EQ(zelvan::HomePublicIp::decodeBody("application/json; charset=UTF-8", "K\xc3\xb6ln"),
              QStringLiteral("Köln"));
    EXPECT_THROW(zelvan::HomePublicIp::decodeBody("text/plain; charset=utf-8", "\xff"), std::invalid_argument);
}

// Both lookup base URLs point at one fake backend. backend is declared first, so it exists when
// the initializer reads its address.
class PublicIpTest : public testing::Test {
protected:
    PublicIpTest()
        : context(zelvan::AppServices{.settings = &settings.settings(),
                                      .ipServiceHttp = backend.baseUrl(),
                                      .ipServiceHttps = backend.baseUrl()}) {}

    testsupport::FakeBackend backend;
    testsupport::RecordingSettings settings;
    zelvan::AppContext context;
};

// A 429 answer still replaces the details, so the status does not matter to this lookup, and
// absent members take defaults, as zip shows. A numeric query fails parsing and a dropped
// connection fails the request; both keep the previous address.
TEST_F(PublicIpTest, AnswersOfAnyStatusReplaceTheDetailsAndFailuresKeepThem) {
    zelvan::HomePublicIp ip(context);
    auto reply = testsupport::jsonReply(json{{"query", "9.9.9.9"}}, 429);
    backend.enqueueFor(QStringLiteral("GET /json/"), reply);
    testsupport::runTask(ip.getisp());
    EXPECT_EQ(ip.query(), QStringLiteral("9.9.9.9"));
    EXPECT_EQ(ip.ipDetails().zip, QStringLiteral(" - - - - "));

    backend.enqueueFor(QStringLiteral("GET /json/"), testsupport::jsonReply(json{{"query", 42}}));
    testsupport::runTask(ip.getisp());
    EXPECT_EQ(ip.query(), QStringLiteral("9.9.9.9")) << "a number as the address keeps the previous one";
    backend.enqueueFor(QStringLiteral("GET /json/"), HttpResponse{.dropConnection = true});
    testsupport::runTask(ip.getisp());
    EXPECT_EQ(ip.query(), QStringLiteral("9.9.9.9"));
}

// The lookup is created, its owner deleted, and only then is the lookup run through its delayed
// answer; the test passes by finishing without a crash.
TEST_F(PublicIpTest, ALateAnswerAfterTheScreenHasGoneTouchesNothing) {
    auto reply = testsupport::jsonReply(json{{"query", "1.1.1.1"}});
    reply.delay = 300ms;
    backend.setStandingReplyFor(QStringLiteral("GET /json/"), reply);
    auto* ip = new zelvan::HomePublicIp(context);
    auto lookup = ip->getisp();
    delete ip;
    testsupport::runTask(std::move(lookup)); // completes without touching the deleted part
    SUCCEED();
}

// Unlike the home lookup, the HTTPS record is empty on 503 even with a valid body. On 200, asn
// keeps its integer and the absent organization stays empty.
TEST_F(PublicIpTest, TheHttpsRecordIsNothingUnlessTheStatusIs200) {
    backend.enqueueFor(QStringLiteral("GET /geoip"), testsupport::jsonReply(json{{"ip", "1.2.3.4"}}, 503));
    EXPECT_FALSE(testsupport::runTask(zelvan::UserIpInfoProvider::_getMyIpInfo(backend.baseUrl())).has_value());
    backend.enqueueFor(QStringLiteral("GET /geoip"),
                       testsupport::jsonReply(json{{"ip", "1.2.3.4"}, {"asn", 12345}}));
    const auto info = testsupport::runTask(zelvan::UserIpInfoProvider::_getMyIpInfo(backend.baseUrl()));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->asn->integer, 12345);
    EXPECT_FALSE(info->organization.has_value());
}

// start sends one lookup. Disposing clears isConnectWin and isConnect at once, checked before any
// wait, and then a second lookup follows, awaited until the count reaches two.
TEST_F(PublicIpTest, TheHomeScreenAsksAtItsStartAndAtItsEndAndStoresTheFlags) {
    backend.setStandingReplyFor(QStringLiteral("GET /json/"), testsupport::jsonReply(json{{"query", "8.8.4.4"}}));
    for (const char* flag : {"isConnectWin", "isActive", "isDay", "isGB"}) // a usable account: no forced stop
        settings.presetFlag(QString::fromLatin1(flag), true);
    auto home = std::make_unique<zelvan::HomeState>(&context);
    home->start();
    ASSERT_TRUE(testsupport::spinUntil([&] { return home->publicIp()->query() == QStringLiteral("8.8.4.4"); }));
    EXPECT_EQ(backend.requestsFor(QStringLiteral("GET /json/")).size(), 1);
    home.reset(); // dispose
    EXPECT_FALSE(settings.flag(QStringLiteral("isConnectWin")));
    EXPECT_FALSE(settings.flag(QStringLiteral("isConnect")));
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return backend.requestsFor(QStringLiteral("GET /json/")).size() == 2; }));
}

} // namespace
