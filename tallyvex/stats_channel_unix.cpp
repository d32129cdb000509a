// The fast path of POSIX systems: an endpoint written in numbers needs neither gRPC's resolver nor its
// connection machinery, so the socket is connected here and handed to gRPC as it is.
#include "direct_connect.h"
#include "numeric_endpoint.h"
#include "stats_channel.h"

#include <grpcpp/create_channel_posix.h>
#include <grpcpp/grpcpp.h>

namespace tallyvex {

std::shared_ptr<grpc::Channel> connectStatsChannel(const std::string& endpoint, gpr_timespec deadline) {
    const auto address = numericEndpoint(endpoint);
    if (!address)
        return connectOrdinaryChannel(endpoint, deadline);
    const int socket = connectBefore(*address, deadline);
    if (socket < 0)
        return nullptr;
    return grpc::CreateCustomInsecureChannelFromFd(endpoint, socket, statsChannelArguments());
}

} // namespace tallyvex
