#pragma once

#include <QString>

namespace zelvan {

/// The core document for one share link, as both connect paths build it: the server outbound from the
/// link with the "tls_fragment" object added ("enabled": true, "size": "10-100", "sleep": "50-200"),
/// the document around it, rendered as JSON text indented by two spaces. Raises V2rayParserError when the
/// link cannot be read.
QString connectionDocument(const QString& link);

} // namespace zelvan
