#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvan {

/// One proxy server as the service backend offers it: a row of the server list and, once chosen, the
/// server the home screen connects to. Texts are UTF-8.
///
/// A record has no equality of its own: the server list tells rows apart by identity, not by content.
struct VPNClass {
    std::string id;
    std::string name;
    std::string src;       ///< address of the server's image
    std::string locations; ///< location shown in the row
    std::string title;     ///< further line shown in the row
    std::string link;      ///< share link, handed unchanged to the connection engine
    /// Half the measured delay in milliseconds, -1 when the server did not answer, none until tested.
    std::optional<std::int64_t> ping;
    std::string oprator; ///< operator tag, compared with the stored key "oprator"

    /// A new record with this record's texts and the given delay; this record stays as it is.
    VPNClass copyWith(std::int64_t newPing) const;
};

} // namespace zelvan
