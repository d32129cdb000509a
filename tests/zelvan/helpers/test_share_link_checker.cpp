/*
 * Tests checkShareLink's scheme check. Exactly five lowercase schemes pass, and every other link
 * throws UnsupportedLinkError, whose message names the scheme but never repeats the rest of the
 * link.
 */
#include "platform/share_link_checker.h"

#include <gtest/gtest.h>

namespace {

TEST(ShareLinkChecker, AcceptsFiveSchemesExactlyAndRefusesEveryOtherLink) {
    struct Case {
        const char* link;
        bool accepted;
    };
    // The match is case-sensitive, so VLESS fails. A bare scheme name with no separator and the
    // empty string fail too.
    const Case cases[] = {
        {"vmess://eyJhZGQiOiJoIn0=", true},
        {"vless://id@h:443", true},
        {"trojan://pw@h:443", true},
        {"ss://method:pw@h:8388", true},
        {"socks://h:1080", true},
        {"ssr://aDo4Mzg4", false},
        {"wireguard://key@h:51820", false},
        {"VLESS://id@h:443", false},
        {"https://example.com", false},
        {"vless", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        if (c.accepted)
            EXPECT_NO_THROW(zelvan::checkShareLink(QString::fromLatin1(c.link)));
        else
            EXPECT_THROW(zelvan::checkShareLink(QString::fromLatin1(c.link)), zelvan::UnsupportedLinkError);
    }
}

// The key after the scheme stands in for something private. The message must contain the scheme
// and leave that part out.
TEST(ShareLinkChecker, TheRefusalNamesTheSchemeButNotTheLink) {
    try {
        zelvan::checkShareLink(QStringLiteral("wireguard://secret-key@h:51820"));
        FAIL();
    } catch (const zelvan::UnsupportedLinkError& error) {
        EXPECT_NE(std::string(error.what()).find("wireguard"), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find("secret-key"), std::string::npos);
    }
}

} // namespace
