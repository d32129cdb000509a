#pragma once

#include "platform/url_opener.h"

namespace zelvan {

/// Opens links with the system's default handler (QDesktopServices).
class DesktopUrlOpener final : public UrlOpener {
protected:
    QCoro::Task<void> openWebAddress(QUrl url) override;
};

} // namespace zelvan
