/*
 * Checks that the recording opener accepts http and https links with a host, in any letter case.
 * Every other scheme, empty or bare text and an http link with no host throw RefusedLinkError.
 */
#include "platform/url_opener.h"
#include "recording_url_opener.h"
#include "run_task.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using RecordingOpener = testsupport::RecordingUrlOpener;

TEST(UrlOpener, PassesWebLinksOnly) {
    RecordingOpener opener;
    for (const char* link : {"https://t.me/zelvan", "http://example.com/a?b=c", "HTTPS://EXAMPLE.COM/"})
        EXPECT_NO_THROW(testsupport::runTask(opener.open(QString::fromUtf8(link)))) << link;
    EXPECT_EQ(opener.opened.size(), 3);

    for (const char* link : {"file:///usr/bin/xterm", "tg://resolve?domain=x", "javascript:alert(1)", "", "#",
                             "calc.exe", "http://", "smb://host/share"}) {
        EXPECT_THROW(testsupport::runTask(opener.open(QString::fromUtf8(link))), zelvan::RefusedLinkError) << link;
    }
    // Still three: a refused link is never passed on to be opened.
    EXPECT_EQ(opener.opened.size(), 3);
}

} // namespace
