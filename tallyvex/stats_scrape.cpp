#include "stats_scrape.h"

#include "command.grpc.pb.h"
#include "command_line.h"
#include "event_engine_choice.h"
#include "stats_channel.h"
#include "traffic_totals.h"

#include <absl/synchronization/mutex.h>
#include <cstdlib>
#include <grpc/support/log.h>
#include <grpc/support/time.h>
#include <grpcpp/grpcpp.h>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
// per CPU; and with glibc every thread would get a malloc arena of its own.
void trimRuntime() {
    absl::SetMutexDeadlockDetectionMode(absl::OnDeadlockCycle::kIgnore);
    chooseEventEngine();
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace

StatsScrape::StatsScrape(const Options& opts) : m_opts(opts) {}

void StatsScrape::run(const LineWriter& writeLine) {
    if (m_opts.ScrapeTimeoutInSeconds <= 0)
        return;
    gpr_set_log_function(dropLibraryLog);
    trimRuntime();
    const gpr_timespec deadline = deadlineAfter(m_opts.ScrapeTimeoutInSeconds);

    m_channel = connectStatsChannel(m_opts.V2RayEndpoint, deadline);
    if (!m_channel)
        return;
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
