#pragma once

#include "platform/url_opener.h"

#include <QStringList>

namespace testsupport {

/// A URL opener that only writes down the web addresses it is asked to open.
class RecordingUrlOpener final : public zelvan::UrlOpener {
public:
    QStringList opened;

protected:
    QCoro::Task<void> openWebAddress(QUrl url) override {
        opened.append(url.toString());
        co_return;
    }
};

} // namespace testsupport
