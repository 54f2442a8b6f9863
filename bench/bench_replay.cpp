// Replaying the committed Wildroam session headless, against the time it took
// to play: the counter replay/play is the replay's wall time over the
// recording's seconds of play (below 1: faster than it was played). And the
// picture hash of one layer against a copy of the same bytes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

#include "replay/frame_hash.h"
#include "wildroam.h"

namespace {

const std::string kRoot = LF_SOURCE_DIR;
const std::string kSession = kRoot + "/tests/data/wildroam_session.rec";

void BM_ReplayWildroamSession(benchmark::State& state) {
    char buf[4096];
    const std::string old = getcwd(buf, sizeof buf) ? buf : ".";
    if (chdir(kRoot.c_str()) != 0) {
        state.SkipWithError("cannot enter the repository root");
        return;
    }
    std::stringstream printed;
    std::streambuf* saved = std::cout.rdbuf(printed.rdbuf());
    double replaySeconds = 0.0, playSeconds = 0.0;
    uint64_t frames = 0;
    bool matched = true;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::srand(1);
        Wildroam game;
        (void)game.Construct(256, 240, 4, 4, false, false, false, false);
        game.UseHeadlessBackend();
        if (game.ReplayFrom(kSession) != quor::OK) {
            state.SkipWithError(game.GetReplayResult().sError.c_str());
            break;
        }
        (void)game.Start();
        const quor::ReplayResult& r = game.GetReplayResult();
        replaySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        playSeconds += r.fRecordedTime;
        frames += r.nFramesReplayed;
        matched = matched && r.AllMatched();
        printed.str("");
    }
    std::cout.rdbuf(saved);
    (void)chdir(old.c_str());
    if (!matched) state.SkipWithError("the replay did not match the recording");
    if (playSeconds > 0.0) {
        state.counters["play_s"] = playSeconds / double(state.iterations());
        state.counters["replay/play"] = replaySeconds / playSeconds;
        state.counters["frames"] = double(frames) / double(state.iterations());
    }
}
BENCHMARK(BM_ReplayWildroamSession)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The hash of one 256 x 240 layer, and a copy of the same bytes as the reference.
void BM_HashLayer(benchmark::State& state) {
    std::vector<quor::Pixel> pixels(256 * 240, quor::Pixel(12, 34, 56, 255));
    for (auto _ : state) {
        quor::FrameHash h;
        h.Bytes(pixels.data(), pixels.size() * sizeof(quor::Pixel));
        benchmark::DoNotOptimize(h.Value());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size() * sizeof(quor::Pixel)));
}
BENCHMARK(BM_HashLayer);

void BM_CopyLayer(benchmark::State& state) {
    std::vector<quor::Pixel> from(256 * 240, quor::Pixel(12, 34, 56, 255)), to(256 * 240);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(quor::Pixel));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * sizeof(quor::Pixel)));
}
BENCHMARK(BM_CopyLayer);

} // namespace

BENCHMARK_MAIN();
