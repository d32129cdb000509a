#pragma once

#include "platform/url_opener.h"

namespace zelvan {

/// Opens links with the system's default handler (QDesktopServices).
class DesktopUrlOpener final : public UrlOpener {
public:
    QCoro::Task<void> open(QString link) override;
};

} // namespace zelvan
