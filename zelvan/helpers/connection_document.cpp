/*
 * Builds the core's JSON document for one share link, with TLS fragmentation forced on.
 */
#include "helpers/connection_document.h"

#include "sing/sing_outbound.h"
#include "sing/v2ray_sing_parser.h"

namespace zelvan {

QString connectionDocument(const QString& link) {
    const auto outbound = SingOutbound::fromUri(link.toStdString());
    // Assigning through operator[] replaces any tls_fragment that the link produced.
    outbound->outbound()["tls_fragment"] =
        nlohmann::ordered_json{{"enabled", true}, {"size", "10-100"}, {"sleep", "50-200"}};
    return QString::fromStdString(V2raySingParser::quick(*outbound).json());
}

} // namespace zelvan
