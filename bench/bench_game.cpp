// One Wildroam frame: the game's own update and drawing into layer 0 through
// recording back ends, beside a memcpy of the cells it draws (counters in
// bench_limits.h); and the whole engine frame with composition through the
// real window and OpenGL renderer (needs an X display, e.g. Xvfb).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

#include "bench_limits.h"
#include "headless.h"
#include "wildroam.h"

namespace {

// The sheets are read from ./assets, relative to the repository root.
const std::string kRoot = LF_SOURCE_DIR;

class BenchGame : public Wildroam {
public:
    void focus() { bKeyFocus = true; }
    // Walks right and left along row 3, so the camera keeps scrolling.
    void steer() {
        if (playerX >= 17) goingRight = false;
        if (playerX <= 2) goingRight = true;
        keyboardState[quor::Key::D].bHeld = goingRight;
        keyboardState[quor::Key::A].bHeld = !goingRight;
    }

private:
    bool goingRight = true;
};

bool createFromRoot(BenchGame& g) {
    char buf[4096];
    const std::string old = getcwd(buf, sizeof buf) ? buf : ".";
    if (chdir(kRoot.c_str()) != 0) return false;
    const bool ok = g.OnUserCreate();
    return chdir(old.c_str()) == 0 && ok;
}

void BM_GameFrameHeadless(benchmark::State& state) {
    const bool walking = state.range(0) != 0;
    BenchGame g;
    lftest::InstallFakes();
    (void)g.Construct(256, 240, 4, 4, false, false, false, false);
    g.CreateLayer();
    g.SetDrawTarget(nullptr);
    g.focus();
    if (!createFromRoot(g)) {
        state.SkipWithError("cannot load the sheets from the repository root");
        return;
    }
    if (walking) {
        g.playerX = 2;
        g.playerY = 3;
    }
    // The limit: one memcpy of the bytes of the frame's 306 cells (18 x 17
    // floor cells of 16 x 16: the screen plus a cell of margin).
    const std::vector<quor::Pixel> cells(306 * 16 * 16);
    std::vector<quor::Pixel> copy(cells.size());
    auto copyCells = [&] { std::memcpy(copy.data(), cells.data(), cells.size() * sizeof(quor::Pixel)); };
    lfbench::MeasureAgainst(
        state,
        [&] {
            if (walking) g.steer();
            benchmark::DoNotOptimize(g.OnUserUpdate(1.0f / 60.0f));
        },
        copyCells);
    benchmark::DoNotOptimize(g.GetDrawTarget()->GetData());
}
BENCHMARK(BM_GameFrameHeadless)->ArgName("walking")->Arg(0)->Arg(1);

// The frame's own cost: the whole engine frame on the headless back ends
// (events, edges, layer bookkeeping, decal queues, composition) beside the
// game's OnUserUpdate alone, standing. ns - ref_ns is what the engine adds.
void BM_GameFrameLoopHeadless(benchmark::State& state) {
    BenchGame g;
    g.UseHeadlessBackend();
    (void)g.Construct(256, 240, 4, 4, false, false, false, false);
    quor::v_2d<int> size = g.GetWindowSize();
    if (quor::platform->ApplicationStartUp() != quor::OK ||
        quor::platform->CreateWindowPane({0, 0}, size, false) != quor::OK ||
        quor::platform->ThreadStartUp() != quor::OK) {
        state.SkipWithError("the headless platform did not start");
        return;
    }
    g.quor_PrepareEngine();
    if (g.GetLayers().empty() || !createFromRoot(g)) {
        state.SkipWithError("no layer, or no sheets");
        return;
    }
    g.focus();
    lfbench::MeasureAgainst(
        state, [&] { g.quor_CoreUpdate(); }, [&] { benchmark::DoNotOptimize(g.OnUserUpdate(1.0f / 60.0f)); });
    (void)quor::platform->ThreadCleanUp();
    (void)quor::platform->ApplicationCleanUp();
}
BENCHMARK(BM_GameFrameLoopHeadless);

// The engine's start-up and frame, driven on this one thread: window, GL
// context, layer 0, then one full frame (events, update, upload, quad,
// present) per iteration.
void BM_GameFrameComposed(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("DISPLAY is not set: run under an X server (e.g. Xvfb) to measure composition");
        return;
    }
    BenchGame g;
    (void)g.Construct(256, 240, 4, 4, false, false, false, false);
    quor::v_2d<int> size = g.GetWindowSize();
    if (quor::platform->ApplicationStartUp() != quor::OK ||
        quor::platform->CreateWindowPane({30, 30}, size, false) != quor::OK) {
        state.SkipWithError("cannot open a window on this display");
        return;
    }
    g.quor_UpdateWindowSize(size.x, size.y);
    if (quor::platform->ThreadStartUp() != quor::OK) {
        (void)quor::platform->ApplicationCleanUp();
        state.SkipWithError("cannot set up the window's thread");
        return;
    }
    g.quor_PrepareEngine();
    if (g.GetLayers().empty() || !createFromRoot(g)) {
        (void)quor::platform->ThreadCleanUp();
        (void)quor::platform->ApplicationCleanUp();
        state.SkipWithError("no OpenGL context, or no sheets");
        return;
    }
    g.focus();
    for (auto _ : state) g.quor_CoreUpdate();
    (void)quor::platform->ThreadCleanUp();
    (void)quor::platform->ApplicationCleanUp();
}
BENCHMARK(BM_GameFrameComposed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
