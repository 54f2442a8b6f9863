// 10,000 decals a frame, queued by the application and handed to the
// renderer by the frame loop: a third partial, a third partial and rotated,
// a third rotated whole, each with its own tint. Headless through a renderer
// that only counts what it is given (the CPU side of the queue), and through
// the real window and OpenGL renderer when DISPLAY is set.
//
// Every operator new in the process is counted; allocs_per_frame is the
// steady-state count per frame once the first frames have sized the queue.
//
//   build/rel/bench/bench_decals --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <quor/lumenforge.h>
#include <quor/platform.h>
#include <quor/renderer.h>

namespace {

std::atomic<uint64_t> nAllocations{0};

void* CountedAlloc(std::size_t n) {
    nAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t n) { return CountedAlloc(n); }
void* operator new[](std::size_t n) { return CountedAlloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A platform with no window: every operation succeeds and does nothing.
class QuietPlatform : public quor::Platform {
public:
    quor::ResultCode ApplicationStartUp() override { return quor::OK; }
    quor::ResultCode ApplicationCleanUp() override { return quor::OK; }
    quor::ResultCode ThreadStartUp() override { return quor::OK; }
    quor::ResultCode ThreadCleanUp() override { return quor::OK; }
    quor::ResultCode CreateGraphics(bool, bool, const quor::v_2d<int>&, const quor::v_2d<int>&) override {
        return quor::OK;
    }
    quor::ResultCode CreateWindowPane(const quor::v_2d<int>&, quor::v_2d<int>&, bool) override { return quor::OK; }
    quor::ResultCode SetWindowTitle(const std::string&) override { return quor::OK; }
    quor::ResultCode ShowWindowFrame(bool) override { return quor::OK; }
    quor::ResultCode SetWindowSize(const quor::v_2d<int>&, const quor::v_2d<int>&) override { return quor::OK; }
    quor::ResultCode StartSystemEventLoop() override { return quor::OK; }
    quor::ResultCode HandleSystemEvent() override { return quor::OK; }
};

// A renderer that reads what each decal instance carries and keeps nothing:
// the CPU cost of the queue without a recording renderer's own copies.
class CountingRenderer : public quor::Renderer {
public:
    uint64_t decals = 0;
    float checksum = 0.0f;

    void PrepareDevice() override {}
    quor::ResultCode CreateDevice(std::vector<void*>, bool, bool) override { return quor::OK; }
    quor::ResultCode DestroyDevice() override { return quor::OK; }
    void DisplayFrame() override {}
    void PrepareDrawing() override {}
    void SetDecalMode(const quor::DecalMode&) override {}
    void DrawLayerQuad(const quor::v_2d<float>&, const quor::v_2d<float>&, const quor::Pixel) override {}
    void DrawDecal(const quor::DecalInstance& d) override {
        decals++;
        for (uint32_t i = 0; i < d.points; i++) checksum += d.pos[i].x + d.uv[i].y + float(d.tint[i].r);
    }
    uint32_t CreateTexture(const uint32_t, const uint32_t, const bool, const bool) override { return next++; }
    void UpdateTexture(uint32_t, quor::Sprite*) override {}
    void ReadTexture(uint32_t, quor::Sprite*) override {}
    uint32_t DeleteTexture(const uint32_t id) override { return id; }
    void ApplyTexture(uint32_t) override {}
    void UpdateViewport(const quor::v_2d<int>&, const quor::v_2d<int>&) override {}
    void ClearBuffer(quor::Pixel, bool) override {}

private:
    uint32_t next = 1;
};

constexpr int kDecals = 10000;

class DecalScene : public quor::Lumenforge {
public:
    bool OnUserCreate() override {
        sheet.Create(128, 128);
        return true;
    }

    bool OnUserUpdate(float) override {
        quor::Decal* d = sheet.Decal();
        for (int i = 0; i < kDecals; i++) {
            const quor::v_2d<float> pos{float(i % 256), float((i / 256) % 240)};
            const quor::v_2d<float> src{float((i % 8) * 16), float(((i / 8) % 8) * 16)};
            const quor::Pixel tint(uint8_t(i), uint8_t(i >> 3), 200, 255);
            switch (i % 3) {
            case 0: DrawPartialDecal(pos, d, src, {16.0f, 16.0f}, {1.0f, 1.0f}, tint); break;
            case 1:
                DrawPartialRotatedDecal(pos, d, float(i) * 0.01f, {8.0f, 8.0f}, src, {16.0f, 16.0f}, {2.0f, 2.0f},
                                        tint);
                break;
            default: DrawRotatedDecal(pos, d, float(i) * 0.02f, {64.0f, 64.0f}, {0.25f, 0.25f}, tint); break;
            }
        }
        return true;
    }

private:
    quor::Renderable sheet;
};

// A steady frame, in a function of its own so that an instruction profile
// (valgrind --tool=callgrind --toggle-collect) can count these frames alone.
[[gnu::noinline]] void SteadyFrame(quor::Lumenforge& scene) { scene.quor_CoreUpdate(); }

// Runs frames, counting allocations after a few warm-up frames.
void RunFrames(benchmark::State& state, DecalScene& scene) {
    for (int i = 0; i < 3; i++) scene.quor_CoreUpdate();
    const uint64_t before = nAllocations.load();
    for (auto _ : state) SteadyFrame(scene);
    const uint64_t count = nAllocations.load() - before;
    state.counters["allocs_per_frame"] = state.iterations() ? double(count) / double(state.iterations()) : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kDecals);
}

void BM_DecalsHeadless(benchmark::State& state) {
    DecalScene scene;
    quor::platform = std::make_unique<QuietPlatform>();
    auto owned = std::make_unique<CountingRenderer>();
    CountingRenderer* renderer = owned.get();
    quor::renderer = std::move(owned);
    (void)scene.Construct(256, 240, 4, 4);
    scene.quor_PrepareEngine();
    if (scene.GetLayers().empty() || !scene.OnUserCreate()) {
        state.SkipWithError("the engine did not start headless");
        return;
    }
    RunFrames(state, scene);
    benchmark::DoNotOptimize(renderer->checksum);
    state.counters["decals_per_frame"] =
        state.iterations() ? double(renderer->decals) / double(state.iterations() + 3) : 0.0;
}
BENCHMARK(BM_DecalsHeadless)->Unit(benchmark::kMillisecond);

// The same frames through the window and OpenGL renderer, on this thread.
void BM_DecalsComposed(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("DISPLAY is not set: run under an X server (e.g. Xvfb) to measure composition");
        return;
    }
    DecalScene scene;
    (void)scene.Construct(256, 240, 4, 4);
    quor::v_2d<int> size = scene.GetWindowSize();
    if (quor::platform->ApplicationStartUp() != quor::OK ||
        quor::platform->CreateWindowPane({30, 30}, size, false) != quor::OK) {
        state.SkipWithError("cannot open a window on this display");
        return;
    }
    scene.quor_UpdateWindowSize(size.x, size.y);
    if (quor::platform->ThreadStartUp() != quor::OK) {
        (void)quor::platform->ApplicationCleanUp();
        state.SkipWithError("cannot set up the window's thread");
        return;
    }
    scene.quor_PrepareEngine();
    if (scene.GetLayers().empty() || !scene.OnUserCreate()) {
        (void)quor::platform->ThreadCleanUp();
        quor::platform->ApplicationCleanUp();
        state.SkipWithError("no OpenGL context");
        return;
    }
    RunFrames(state, scene);
    quor::platform->ThreadCleanUp();
    quor::platform->ApplicationCleanUp();
}
BENCHMARK(BM_DecalsComposed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
