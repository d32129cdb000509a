#include "stats_scrape.h"

#include "command.grpc.pb.h"
#include "command_line.h"
#include "direct_connect.h"
#include "single_worker_event_engine.h"
#include "traffic_totals.h"

#include <absl/synchronization/mutex.h>
#include <cstdlib>
#include <grpc/support/log.h>
#include <grpc/support/time.h>
#include <grpcpp/create_channel_posix.h>
#include <grpcpp/grpcpp.h>
#include <malloc.h>
#include <string>

namespace tallyvex {
namespace {

namespace api = v2ray::core::app::stats::command;

// Anything longer is as good as no limit, and adding it to the clock would overflow.
constexpr std::int64_t kLongestTimeoutSeconds = std::int64_t{100} * 365 * 24 * 3600;

gpr_timespec deadlineAfter(std::int64_t seconds) {
    if (seconds > kLongestTimeoutSeconds)
        return gpr_inf_future(GPR_CLOCK_MONOTONIC);
    return gpr_time_add(gpr_now(GPR_CLOCK_MONOTONIC), gpr_time_from_seconds(seconds, GPR_TIMESPAN));
}

// The engine reads the last line on standard error as the uptime, so the library must not add lines.
void dropLibraryLog(gpr_log_func_args*) {}

// Start-up work that a process making two calls does not need. Debian builds Abseil with its mutex
// deadlock detector on, which records every lock order in a graph; gRPC's own event engine starts a thread
// per CPU; and every thread would get a malloc arena of its own. Whoever turns on gRPC's experiments
// through the environment may route connections through the event engine, so keeps the built-in one.
void trimRuntime() {
    absl::SetMutexDeadlockDetectionMode(absl::OnDeadlockCycle::kIgnore);
    if (std::getenv("GRPC_EXPERIMENTS") == nullptr)
        grpc_event_engine::experimental::SetEventEngineFactory(
            [] { return std::make_unique<SingleWorkerEventEngine>(); });
    mallopt(M_ARENA_MAX, 1);
}

grpc::ChannelArguments channelArguments() {
    grpc::ChannelArguments arguments;
    // The engine sets http_proxy/https_proxy to the very core being measured while it is connected;
    // taking them from the environment would send this request through that proxy.
    arguments.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
    // One attempt per call: a failed run is simply repeated by the engine a second later.
    arguments.SetInt(GRPC_ARG_ENABLE_RETRIES, 0);
    return arguments;
}

std::shared_ptr<grpc::Channel> openChannel(const std::string& endpoint) {
    return grpc::CreateCustomChannel(endpoint, grpc::InsecureChannelCredentials(), channelArguments());
}

} // namespace

StatsScrape::StatsScrape(const Options& opts) : m_opts(opts) {}

void StatsScrape::run(const LineWriter& writeLine) {
    if (m_opts.ScrapeTimeoutInSeconds <= 0)
        return;
    gpr_set_log_function(dropLibraryLog);
    trimRuntime();
    const gpr_timespec deadline = deadlineAfter(m_opts.ScrapeTimeoutInSeconds);

    if (const auto address = numericEndpoint(m_opts.V2RayEndpoint)) {
        const int socket = connectBefore(*address, deadline);
        if (socket < 0)
            return;
        m_channel = grpc::CreateCustomInsecureChannelFromFd(m_opts.V2RayEndpoint, socket, channelArguments());
    } else {
        m_channel = openChannel(m_opts.V2RayEndpoint);
        if (!m_channel->WaitForConnected(deadline))
            return;
    }
    const auto stub = api::StatsService::NewStub(m_channel);

    api::QueryStatsResponse counters;
    {
        grpc::ClientContext context;
        context.set_deadline(deadline);
        if (!stub->QueryStats(&context, api::QueryStatsRequest(), &counters).ok())
            return;
    }
    TrafficTotals totals;
    for (const auto& stat : counters.stat())
        totals.add(stat.name(), stat.value());
    writeLine("uplink " + std::to_string(totals.uplink()) + "\n");
    writeLine("downlink " + std::to_string(totals.downlink()) + "\n");

    api::SysStatsResponse system;
    grpc::ClientContext context;
    context.set_deadline(deadline);
    if (!stub->GetSysStats(&context, api::SysStatsRequest(), &system).ok())
        return;
    writeLine("duration " + std::to_string(system.uptime()) + "\n");
}

} // namespace tallyvex
