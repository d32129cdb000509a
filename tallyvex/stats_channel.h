#pragma once

#include <grpc/support/time.h>
#include <memory>
#include <string>

namespace grpc {
class Channel;
class ChannelArguments;
} // namespace grpc

namespace tallyvex {

/// A plain-text channel to the statistics service at `endpoint`, connected, or nullptr when it is not
/// connected before `deadline`. Where the platform allows it (stats_channel_unix.cpp), an endpoint written
/// in numbers is connected by hand and the socket handed to gRPC; everywhere else gRPC's own channel
/// connects (stats_channel_portable.cpp).
std::shared_ptr<grpc::Channel> connectStatsChannel(const std::string& endpoint, gpr_timespec deadline);

/// gRPC's own channel to `endpoint`, connected, or nullptr when it is not connected before `deadline`.
std::shared_ptr<grpc::Channel> connectOrdinaryChannel(const std::string& endpoint, gpr_timespec deadline);

/// The settings of every channel to the statistics service, however it is connected.
grpc::ChannelArguments statsChannelArguments();

} // namespace tallyvex
