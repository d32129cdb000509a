// Platforms without a channel over a connected socket (gRPC offers one on POSIX only) let gRPC connect.
#include "stats_channel.h"

namespace tallyvex {

std::shared_ptr<grpc::Channel> connectStatsChannel(const std::string& endpoint, gpr_timespec deadline) {
    return connectOrdinaryChannel(endpoint, deadline);
}

} // namespace tallyvex
