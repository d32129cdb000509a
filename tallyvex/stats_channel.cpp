#include "stats_channel.h"

#include <grpcpp/grpcpp.h>

namespace tallyvex {

grpc::ChannelArguments statsChannelArguments() {
    grpc::ChannelArguments arguments;
    // The engine sets http_proxy/https_proxy to the very core being measured while it is connected;
    // taking them from the environment would send this request through that proxy.
    arguments.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
    // One attempt per call: a failed run is simply repeated by the engine a second later.
    arguments.SetInt(GRPC_ARG_ENABLE_RETRIES, 0);
    return arguments;
}

std::shared_ptr<grpc::Channel> connectOrdinaryChannel(const std::string& endpoint, gpr_timespec deadline) {
    auto channel =
        grpc::CreateCustomChannel(endpoint, grpc::InsecureChannelCredentials(), statsChannelArguments());
    if (!channel->WaitForConnected(deadline))
        return nullptr;
    return channel;
}

} // namespace tallyvex
