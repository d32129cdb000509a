/*
 * Copies a server record with only its delay replaced.
 */
#include "store/vpn_class.h"

namespace zelvan {

VPNClass VPNClass::copyWith(std::int64_t newPing) const {
    VPNClass copy = *this;
    copy.ping = newPing;
    return copy;
}

} // namespace zelvan
