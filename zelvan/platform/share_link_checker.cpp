/*
 * Refuses share links whose scheme is not one of the five accepted ones and lets every other link
 * through unchanged; the scheme is the text before the first colon, and refusal is an
 * UnsupportedLinkError.
 */
#include "platform/share_link_checker.h"

#include <QStringList>

namespace zelvan {

void checkShareLink(const QString& link) {
    static const QStringList accepted = {QStringLiteral("vmess"), QStringLiteral("vless"),
                                         QStringLiteral("trojan"), QStringLiteral("ss"), QStringLiteral("socks")};
    const qsizetype colon = link.indexOf(QLatin1Char(':'));
    if (colon < 0 || !accepted.contains(link.left(colon)))
        // The link itself carries credentials: the message names only its scheme.
        throw UnsupportedLinkError("unsupported share link scheme \"" +
                                   (colon < 0 ? std::string() : link.left(colon).left(16).toStdString()) + "\"");
}

} // namespace zelvan
