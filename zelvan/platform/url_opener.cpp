#include "platform/url_opener.h"

namespace zelvan {

QUrl UrlOpener::webAddress(const QString& link) {
    // TolerantMode keeps the text as the backend wrote it, as far as a URL allows.
    const QUrl url(link, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw RefusedLinkError(("Not a web link: " + link).toStdString());
    return url;
}

QCoro::Task<void> UrlOpener::open(QString link) {
    co_await openWebAddress(webAddress(link));
}

} // namespace zelvan
