#pragma once

#include <QString>
#include <stdexcept>

namespace zelvan {

/// A share link of a scheme the link checker does not accept.
class UnsupportedLinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Checks that `link` is a share link of the schemes "vmess", "vless", "trojan", "ss" or "socks" (compared
/// exactly, up to the first ":"); raises UnsupportedLinkError for any other. The callers only want the
/// refusal: a link it passes still goes to the engine's own parser.
void checkShareLink(const QString& link);

} // namespace zelvan
