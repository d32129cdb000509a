// The settings store's costs: opening a box with a long history, one append (the most a write holds the
// writer thread), an append that triggers compaction, and what a setter holds the event loop for.
#include "store/box_file.h"
#include "store/pref.h"
#include "store/type_adapter.h"
#include "store/vpn_class_adapter.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>

namespace fs = std::filesystem;
using namespace zelvan::store;

namespace {

constexpr int kLiveKeys = 35;
constexpr int kSupersededFrames = 1000;

std::shared_ptr<AdapterRegistry> makeRegistry() {
    auto registry = std::make_shared<AdapterRegistry>();
    registry->registerAdapter(std::make_shared<VPNClassAdapter>());
    return registry;
}

std::string keyName(int i) {
    return "settings_key_" + std::to_string(i);
}

/// A "data" box in `folder` with kLiveKeys keys and, when asked, kSupersededFrames older frames of them.
void writeBox(const fs::path& folder, bool withHistory) {
    fs::remove(folder / "data.hive");
    auto opened = BoxFile::open(folder, "data", makeRegistry());
    std::vector<FrameEntry> frames;
    const int total = kLiveKeys + (withHistory ? kSupersededFrames : 0);
    for (int i = 0; i < total; ++i)
        frames.push_back(FrameEntry{keyName(i % kLiveKeys), "value number " + std::to_string(i)});
    opened.file->append(frames);
}

void OpenBox35KeysBehind1000SupersededFrames(benchmark::State& state) {
    QTemporaryDir folder;
    const fs::path path = folder.path().toStdString();
    writeBox(path, true);
    const auto registry = makeRegistry();
    for (auto _ : state) {
        auto opened = BoxFile::open(path, "data", registry);
        benchmark::DoNotOptimize(opened.values.size());
    }
}
BENCHMARK(OpenBox35KeysBehind1000SupersededFrames)->Unit(benchmark::kMicrosecond);

void AppendOneFrame(benchmark::State& state) {
    QTemporaryDir folder;
    const fs::path path = folder.path().toStdString();
    writeBox(path, false);
    auto opened = BoxFile::open(path, "data", makeRegistry());
    int i = 0;
    for (auto _ : state) {
        const FrameEntry frame[] = {FrameEntry{keyName(i % kLiveKeys), "value " + std::to_string(i)}};
        opened.file->append(frame);
        ++i;
    }
}
BENCHMARK(AppendOneFrame)->Unit(benchmark::kMicrosecond);

void AppendThatCompacts1035Frames(benchmark::State& state) {
    QTemporaryDir folder;
    const fs::path path = folder.path().toStdString();
    const auto registry = makeRegistry();
    for (auto _ : state) {
        state.PauseTiming();
        writeBox(path, true);
        auto opened = BoxFile::open(path, "data", registry);
        state.ResumeTiming();
        const FrameEntry frame[] = {FrameEntry{keyName(0), std::string("new value")}};
        opened.file->append(frame);
        benchmark::DoNotOptimize(opened.file->compactIfDue());
    }
}
BENCHMARK(AppendThatCompacts1035Frames)->Unit(benchmark::kMicrosecond);

/// The time a setter keeps its caller, the event loop: the change in memory and the hand-over to the
/// writer thread. The writes themselves run meanwhile on that thread.
void SetterCallOnTheEventLoop(benchmark::State& state) {
    QTemporaryDir documents;
    QTemporaryDir keys;
    QCoro::waitFor(zelvan::Pref::initializeStore({documents.path(), keys.path()}));
    int i = 0;
    for (auto _ : state)
        zelvan::Pref::setDays(QString::number(i++));
    QCoro::waitFor(zelvan::Pref::closeStore());
}
BENCHMARK(SetterCallOnTheEventLoop)->Iterations(20000)->Unit(benchmark::kMicrosecond);

/// An awaited write from the call until the frame is in the file and the caller has resumed.
void AwaitedWriteUntilInTheFile(benchmark::State& state) {
    QTemporaryDir documents;
    QTemporaryDir keys;
    QCoro::waitFor(zelvan::Pref::initializeStore({documents.path(), keys.path()}));
    for (auto _ : state)
        QCoro::waitFor(zelvan::Pref::setFisrtTime());
    QCoro::waitFor(zelvan::Pref::closeStore());
}
BENCHMARK(AwaitedWriteUntilInTheFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
