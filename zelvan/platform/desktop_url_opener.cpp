#include "platform/desktop_url_opener.h"

#include <QDesktopServices>
#include <QUrl>
#include <stdexcept>

namespace zelvan {

QCoro::Task<void> DesktopUrlOpener::open(QString link) {
    // TolerantMode keeps the text as the backend wrote it, as far as a URL allows.
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid() || url.isEmpty() || !QDesktopServices::openUrl(url))
        throw std::runtime_error(("Could not open the link: " + link).toStdString());
    co_return;
}

} // namespace zelvan
