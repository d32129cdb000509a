#include "command_line.h"
#include "line_ends.h"
#include "stats_scrape.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One write per line, so that a reader of the pipe never sees half a line.
void writeTo(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv) {
    using namespace tallyvex;
    keepLineEndsAsWritten(stdout);
    keepLineEndsAsWritten(stderr);
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv, argv + argc));
    switch (line.outcome) {
    case ParseOutcome::HelpRequested:
        writeTo(stdout, line.text);
        return 0;
    case ParseOutcome::Failed:
        writeTo(stderr, line.text + "\n");
        return 0;
    case ParseOutcome::Parsed:
        break;
    }
    if (line.opts.Version) {
        writeTo(stderr, std::string(kVersionLine) + "\n");
        return 0;
    }
    StatsScrape scrape(line.opts);
    scrape.run([](std::string_view text) { writeTo(stderr, text); });
    // Everything is written. Tearing gRPC down would join a dozen of its threads, which takes longer
    // than the scrape itself; the process ends here without it.
    std::_Exit(0);
}
