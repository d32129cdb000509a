/*
 * Hands a link to the desktop's default handler and reports a refusal as an exception with the
 * link text, which reaches whoever awaits the task.
 */
#include "platform/desktop_url_opener.h"

#include <QDesktopServices>
#include <stdexcept>

namespace zelvan {

QCoro::Task<void> DesktopUrlOpener::openWebAddress(QUrl url) {
    if (!QDesktopServices::openUrl(url))
        throw std::runtime_error(("Could not open the link: " + url.toString()).toStdString());
    co_return;
}

} // namespace zelvan
