#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace grpc {
class Channel;
}

namespace tallyvex {

struct Options;

/// One scrape of the core's statistics service under one deadline.
class StatsScrape {
public:
    using LineWriter = std::function<void(std::string_view)>;

    explicit StatsScrape(const Options& opts);

    /// Asks the core for its counters and uptime and hands each output line (with its "\n") to writeLine
    /// as soon as it is known. Nothing is written on a failure before the counters arrive; a failure after
    /// them leaves out only the uptime line.
    void run(const LineWriter& writeLine);

private:
    const Options& m_opts;
    // Kept open until the object goes: the caller may end the process without tearing gRPC down.
    std::shared_ptr<grpc::Channel> m_channel;
};

} // namespace tallyvex
