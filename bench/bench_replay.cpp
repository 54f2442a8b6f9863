// Replaying the committed Wildroam session headless, against the time it took
// to play: the counter replay/play is the replay's wall time over the
// recording's seconds of play (below 1: faster than it was played). The
// picture hash of one layer against a read and a copy of the same bytes, and
// what recording adds to a frame.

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
#include "replay/recording_format.h"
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

// The hash of one 256 x 240 layer against two references over the same
// bytes: a read (a sum of their words) and a copy. Format 2's bulk hash is
// BM_HashLayer; format 1's word-at-a-time hash, kept for its recordings, is
// BM_HashLayerV1.
constexpr size_t kLayerPixels = 256 * 240;
constexpr size_t kLayerBytes = kLayerPixels * sizeof(quor::Pixel);

std::vector<quor::Pixel> LayerPixels() {
    std::vector<quor::Pixel> pixels(kLayerPixels);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = quor::Pixel(uint32_t(i * 2654435761u));
    return pixels;
}

void BM_HashLayer(benchmark::State& state) {
    const std::vector<quor::Pixel> pixels = LayerPixels();
    for (auto _ : state) benchmark::DoNotOptimize(quor::HashBytes(pixels.data(), kLayerBytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLayerBytes));
}
BENCHMARK(BM_HashLayer);

void BM_HashLayerV1(benchmark::State& state) {
    const std::vector<quor::Pixel> pixels = LayerPixels();
    for (auto _ : state) {
        quor::FrameHash h;
        h.Bytes(pixels.data(), kLayerBytes);
        benchmark::DoNotOptimize(h.Value());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLayerBytes));
}
BENCHMARK(BM_HashLayerV1);

// The read: an xor of every 64-byte piece, in the widest vectors the CPU has,
// as the hash's loop is.
typedef uint64_t Wide __attribute__((vector_size(64)));
__attribute__((always_inline)) inline uint64_t XorBytes(const uint8_t* p, size_t n) {
    Wide a{}, b{};
    for (size_t i = 0; i + 128 <= n; i += 128) {
        Wide x, y;
        std::memcpy(&x, p + i, 64);
        std::memcpy(&y, p + i + 64, 64);
        a ^= x;
        b ^= y;
    }
    a ^= b;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v ^= a[i];
    return v;
}
#if defined(__x86_64__)
__attribute__((target("avx512f"))) uint64_t XorBytes512(const uint8_t* p, size_t n) { return XorBytes(p, n); }
__attribute__((target("avx2"))) uint64_t XorBytes256(const uint8_t* p, size_t n) { return XorBytes(p, n); }
uint64_t WidestXor(const uint8_t* p, size_t n) {
    static const auto loop = __builtin_cpu_supports("avx512f") ? XorBytes512
                             : __builtin_cpu_supports("avx2")  ? XorBytes256
                                                               : XorBytes;
    return loop(p, n);
}
#else
uint64_t WidestXor(const uint8_t* p, size_t n) { return XorBytes(p, n); }
#endif

void BM_ReadLayer(benchmark::State& state) {
    const std::vector<quor::Pixel> pixels = LayerPixels();
    for (auto _ : state)
        benchmark::DoNotOptimize(WidestXor(reinterpret_cast<const uint8_t*>(pixels.data()), kLayerBytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLayerBytes));
}
BENCHMARK(BM_ReadLayer);

void BM_CopyLayer(benchmark::State& state) {
    const std::vector<quor::Pixel> from = LayerPixels();
    std::vector<quor::Pixel> to(kLayerPixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kLayerBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLayerBytes));
}
BENCHMARK(BM_CopyLayer);

// What recording adds to a game-like frame (one 256 x 240 layer and, with
// the argument, that many decals): the picture's hash and entries, and the
// frame written into a block in memory. Format 1's hash alone for comparison.
std::vector<quor::LayerDesc> GameLayers(size_t nDecals, quor::Decal* decal) {
    std::vector<quor::LayerDesc> layers(1);
    layers[0].surface.Create(256, 240);
    layers[0].surface.Sprite()->pixels = LayerPixels();
    layers[0].bVisible = true;
    for (size_t d = 0; d < nDecals; ++d) {
        quor::DecalInstance di;
        di.decal = decal;
        di.points = 4;
        const float x = float(d);
        di.pos = {{x, 0}, {x, 16}, {x + 16, 16}, {x + 16, 0}};
        di.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        di.w = {1, 1, 1, 1};
        di.tint = {quor::WHITE, quor::WHITE, quor::WHITE, quor::WHITE};
        layers[0].vDecalInstances.push_back(di);
    }
    return layers;
}

void BM_RecordFrame(benchmark::State& state) {
    quor::Renderable brush;
    brush.Create(16, 16);
    const std::vector<quor::LayerDesc> layers = GameLayers(size_t(state.range(0)), brush.Decal());
    quor::FrameHasher hasher;
    quor::RecordedFrame frame;
    std::vector<uint8_t> out;
    quor::RecordingWriter writer;
    writer.OpenMemory(out);
    writer.Begin("Bench");
    frame.fElapsedTime = 1.0f / 60.0f;
    for (auto _ : state) {
        frame.nHash = hasher.Picture(layers, false, frame.vPicture);
        writer.Add(frame);
        if (out.size() > (1u << 20)) out.clear();
    }
}
BENCHMARK(BM_RecordFrame)->Arg(0)->Arg(100);

void BM_RecordFrameV1Hash(benchmark::State& state) {
    quor::Renderable brush;
    brush.Create(16, 16);
    const std::vector<quor::LayerDesc> layers = GameLayers(size_t(state.range(0)), brush.Decal());
    quor::FrameHasher hasher;
    for (auto _ : state) benchmark::DoNotOptimize(hasher.Hash(layers, false));
}
BENCHMARK(BM_RecordFrameV1Hash)->Arg(0)->Arg(100);

} // namespace

BENCHMARK_MAIN();
