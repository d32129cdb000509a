#pragma once

#include "numeric_endpoint.h"

#include <grpc/support/time.h>

namespace tallyvex {

/// Opens a TCP connection to address, trying again while it is refused, until the monotonic deadline.
/// Gives the connected non-blocking socket, or -1 when none was made in time.
int connectBefore(const SocketAddress& address, gpr_timespec deadline);

} // namespace tallyvex
