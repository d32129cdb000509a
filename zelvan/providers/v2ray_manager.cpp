/*
 * Provides the process-wide manager and makes the desktop channel facade at its first request.
 */
#include "providers/v2ray_manager.h"

namespace zelvan {

V2rayManager& V2rayManager::i() {
    // A function-local static is built once, at the first call.
    static V2rayManager manager;
    return manager;
}

MobileVpnChannel& V2rayManager::vpnChannel() {
    if (!m_channel)
        m_channel = std::make_unique<DesktopMobileVpnChannel>();
    return *m_channel;
}

} // namespace zelvan
