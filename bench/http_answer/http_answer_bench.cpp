// What reading an answer costs the interface thread, where the client reads it: one call of the reader for
// every read of the connection, as the exchange makes it. The answer is the largest the client accepts,
// sent in chunks of one byte, so that its framing is as dense as a peer can make it.
#include "repositories/http_answer.h"
#include "repositories/http_answer_reader.h"

#include <QByteArray>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <time.h>

namespace {

QByteArray oneByteChunks() {
    const QByteArray head =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray chunk = "1\r\nx\r\n";
    const QByteArray last = "0\r\n\r\n";
    QByteArray raw = head;
    raw.reserve(zelvan::kMaxAnswerBytes);
    while (raw.size() + chunk.size() + last.size() <= zelvan::kMaxAnswerBytes)
        raw += chunk;
    return raw + last;
}

/// The processor time of this thread in milliseconds: what a read itself costs, whatever else the machine runs.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void readInPieces(benchmark::State& state) {
    static const QByteArray raw = oneByteChunks();
    const qsizetype piece = state.range(0);
    double worstRead = 0;
    qsizetype bodyBytes = 0;
    for (auto _ : state) {
        zelvan::HttpAnswerReader reader;
        bool whole = false;
        for (qsizetype at = 0; at < raw.size() && !whole; at += piece) {
            const QByteArray bytes = raw.mid(at, piece);
            const double start = threadMilliseconds();
            reader.add(bytes);
            whole = reader.isWhole();
            worstRead = std::max(worstRead, threadMilliseconds() - start);
        }
        if (!whole)
            throw std::logic_error("the answer did not end by its last chunk");
        bodyBytes = reader.answer().body.size();
    }
    state.counters["reads"] = static_cast<double>((raw.size() + piece - 1) / piece);
    state.counters["worst_read_ms"] = worstRead;
    state.counters["body_bytes"] = static_cast<double>(bodyBytes);
}

} // namespace

BENCHMARK(readInPieces)->Arg(16 * 1024)->Arg(1460)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
