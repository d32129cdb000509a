/*
 * Tests BackendAnswer, the parsed form of a backend body. parse accepts only a well-formed UTF-8
 * JSON object and otherwise throws BackendAnswerError. result and resultIs read the top-level
 * result only when it is a string, compared case-sensitively. text reads a string at a two-level
 * path and throws for anything else, naming the path but never the value found. dayCount returns
 * the text form of whatever stands at a key.
 */
#include "repositories/backend_answer.h"

#include <gtest/gtest.h>

namespace {

using zelvan::BackendAnswer;
using zelvan::BackendAnswerError;

TEST(BackendAnswerParse, RefusesWhatIsNotAUtf8JsonObject) {
    // Valid JSON that is not an object (an array, a string, null) is refused just like broken
    // input.
    const QByteArray refused[] = {
        QByteArray("{\"result\":\"success\xff\"}"), // malformed UTF-8 inside a string
        QByteArray("\xc3(", 2),                     // malformed UTF-8 outside one
        QByteArray("{\"result\":"),                 // cut short
        QByteArray(""),
        QByteArray("[\"success\"]"),
        QByteArray("\"success\""),
        QByteArray("null"),
    };
    for (const QByteArray& body : refused)
        EXPECT_THROW(BackendAnswer::parse(body), BackendAnswerError) << body.toStdString();
}

TEST(BackendAnswerResult, IsTheWordOnlyWhenItIsAString) {
    EXPECT_EQ(BackendAnswer::parse(R"({"result":"success"})").result(), "success");
    EXPECT_TRUE(BackendAnswer::parse(R"({"result":"success"})").resultIs("success"));
    EXPECT_FALSE(BackendAnswer::parse(R"({"result":"Success"})").resultIs("success"));
    // Numbers, null, booleans, a missing key and an array all give no result, and resultIs("1")
    // staying false for the number 1 shows there is no conversion to text.
    for (const char* body :
         {R"({"result":1})", R"({"result":null})", R"({"result":true})", R"({})", R"({"result":["success"]})"}) {
        const BackendAnswer answer = BackendAnswer::parse(body);
        EXPECT_FALSE(answer.result().has_value()) << body;
        EXPECT_FALSE(answer.resultIs("1")) << body;
    }
}

TEST(BackendAnswerText, TakesOnlyAStringAtThePath) {
    const BackendAnswer answer = BackendAnswer::parse(
        R"({"users":{"username":"ali","full":12,"date":null,"empty":""},"settings":"not an object"})");
    EXPECT_EQ(answer.text("users", "username"), QStringLiteral("ali"));
    // A present empty string is a valid value, unlike a missing key, which throws.
    EXPECT_EQ(answer.text("users", "empty"), QString());
    EXPECT_THROW(answer.text("users", "full"), BackendAnswerError);
    EXPECT_THROW(answer.text("users", "date"), BackendAnswerError);
    EXPECT_THROW(answer.text("users", "missing"), BackendAnswerError);
    // The first level is a string, not an object, so the second-level lookup throws.
    EXPECT_THROW(answer.text("settings", "app_text"), BackendAnswerError);
    EXPECT_THROW(answer.text("agents", "link"), BackendAnswerError);
}

TEST(BackendAnswerText, ErrorNamesThePathButNotTheValue) {
    const BackendAnswer answer = BackendAnswer::parse(R"({"users":{"password":12345678}})");
    try {
        (void)answer.text("users", "password");
        FAIL() << "a number was taken as text";
    } catch (const BackendAnswerError& error) {
        // The path is reported with a dot between its two keys.
        EXPECT_NE(std::string(error.what()).find("users.password"), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find("12345678"), std::string::npos);
    }
}

TEST(BackendAnswerDayCount, IsTheTextFormOfWhateverStandsThere) {
    struct Case {
        const char* body;
        QString expected;
    };
    // A number such as 12 gives "12", null and a missing key both give "null", and an empty string
    // stays empty.
    const Case cases[] = {
        {R"({"credit":"30"})", QStringLiteral("30")},
        {R"({"credit":12})", QStringLiteral("12")},
        {R"({"credit":-3})", QStringLiteral("-3")},
        {R"({"credit":null})", QStringLiteral("null")},
        {R"({})", QStringLiteral("null")},
        {R"({"credit":""})", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackendAnswer::parse(c.body).dayCount("credit"), c.expected) << c.body;
}

} // namespace
