// Times whole runs of tallyvex (both calls) and of the core's own tool (one QueryStats call) against the
// same running v2ray, and prints the median wall and CPU time of each and their ratio. Further builds of
// tallyvex (the portable channel, gRPC's own event engine) are timed in the same interleaved rounds.
//   tallyvex_whole_run_timing <tallyvex> [runs] [name=<another tallyvex> ...]
#include "child_process.h"
#include "loopback.h"
#include "real_core.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using tallyvex::testing::RealCore;

struct Timing {
    double wallMs;
    double cpuMs;
};

double milliseconds(const timeval& time) {
    return time.tv_sec * 1000.0 + time.tv_usec / 1000.0;
}

Timing timeOneRun(const std::vector<std::string>& command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = tallyvex::testing::startSilenced(command);
    if (pid == 0) {
        std::fprintf(stderr, "cannot start %s\n", command[0].c_str());
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    return {wall.count(), milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Series {
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const Timing& timing) {
        wall.push_back(timing.wallMs);
        cpu.push_back(timing.cpuMs);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <tallyvex> [runs] [name=<another tallyvex> ...]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    if (!RealCore::installed()) {
        std::fprintf(stderr, "Debian's v2ray is not installed\n");
        return 1;
    }
    RealCore core;
    if (!core.waitUntilReady()) {
        std::fprintf(stderr, "the core did not start\n");
        return 1;
    }
    // Some traffic, so that the counters exist as they do while connected.
    tallyvex::testing::LoopbackHttpServer web(50000);
    tallyvex::testing::exchangeThroughSocks(core.socksPort(), web.port(), "GET / HTTP/1.0\r\n\r\n");

    struct Program {
        std::string name;
        std::vector<std::string> command;
        Series times;
    };
    std::vector<Program> programs;
    const auto readerRun = [&](const std::string& program, const char* timeout) {
        return std::vector<std::string>{program, "-e", core.apiEndpoint(), "-t", timeout};
    };
    programs.push_back({"tallyvex (QueryStats+GetSysStats)", readerRun(argv[1], "3"), {}});
    programs.push_back({"v2ctl api (QueryStats)",
                        {tallyvex::testing::kCoreTool, "api", "--server=" + core.apiEndpoint(),
                         "StatsService.QueryStats", "pattern: \"\" reset: false"},
                        {}});
    // The process without any gRPC work: what start-up and exit cost on their own.
    programs.push_back({"tallyvex -t 0 (start and exit only)", readerRun(argv[1], "0"), {}});
    for (int i = 3; i < argc; ++i) {
        const std::string named = argv[i];
        const auto equals = named.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "expected name=program, got %s\n", argv[i]);
            return 2;
        }
        programs.push_back({"tallyvex " + named.substr(0, equals), readerRun(named.substr(equals + 1), "3"), {}});
    }
    for (int i = 0; i < 3; ++i) // warm the page cache for every program
        for (Program& program : programs)
            timeOneRun(program.command);
    for (int i = 0; i < runs; ++i) // interleaved, so that all see the same machine load
        for (Program& program : programs)
            program.times.add(timeOneRun(program.command));

    const double toolWall = median(programs[1].times.wall);
    const double toolCpu = median(programs[1].times.cpu);
    std::printf("%d runs each, medians; ratios against v2ctl\n", runs);
    for (const Program& program : programs) {
        const double wall = median(program.times.wall);
        const double cpu = median(program.times.cpu);
        std::printf("%-40s wall %8.2f ms   cpu %8.2f ms   ratio wall %6.3f cpu %6.3f\n", program.name.c_str(),
                    wall, cpu, wall / toolWall, cpu / toolCpu);
    }
    return 0;
}
