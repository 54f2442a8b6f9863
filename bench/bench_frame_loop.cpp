// The engine's own cost per frame, without a window: event pump, edges,
// latching, composition of the layers with their decals and the title,
// through recording back ends. What remains is the loop's bookkeeping and
// the layer uploads handed to the renderer.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <quor/lumenforge.h>

#include "headless.h"

namespace {

class Scene : public quor::Lumenforge {
public:
    explicit Scene(int decals) : nDecals(decals) {}

    bool OnUserUpdate(float) override {
        for (int i = 0; i < nDecals; i++) FillRectDecal({float(i % 256), float(i % 240)}, {4.0f, 4.0f}, quor::RED);
        return true;
    }

    void Prepare(int layers) {
        quor_PrepareEngine();
        for (int i = 1; i < layers; i++) EnableLayer(uint8_t(CreateLayer()), true);
        SetDrawTarget(nullptr);
    }

private:
    int nDecals;
};

void BM_FrameLoop(benchmark::State& state) {
    Scene scene(int(state.range(1)));
    auto fakes = lftest::InstallFakes();
    (void)scene.Construct(256, 240, 4, 4);
    scene.Prepare(int(state.range(0)));
    for (auto _ : state) {
        scene.quor_CoreUpdate();
        // The recording renderer would otherwise grow without bound.
        fakes.renderer->calls.clear();
        fakes.renderer->decals.clear();
    }
    state.SetItemsProcessed(state.iterations());
}
// Arguments: layers, decals per frame.
BENCHMARK(BM_FrameLoop)->Args({1, 0})->Args({3, 0})->Args({1, 100});

// The same one-layer frame with asset reload on and a sheet's folder watched,
// nothing changing: what reload costs a frame (compare with BM_FrameLoop/1/0).
void BM_FrameLoopWithReload(benchmark::State& state) {
    const std::string file = "/tmp/lf_bench_reload_" + std::to_string(::getpid()) + ".png";
    Scene scene(0);
    auto fakes = lftest::InstallFakes();
    (void)scene.Construct(256, 240, 4, 4);
    scene.Prepare(1);
    quor::Sprite sheet(16, 16);
    if (sheet.SaveToFile(file) != quor::OK || sheet.LoadFromFile(file) != quor::OK) {
        state.SkipWithError("cannot write the sheet");
        return;
    }
    scene.SetAssetReload(true);
    for (auto _ : state) {
        scene.quor_CoreUpdate();
        fakes.renderer->calls.clear();
        fakes.renderer->decals.clear();
    }
    state.SetItemsProcessed(state.iterations());
    std::remove(file.c_str());
}
BENCHMARK(BM_FrameLoopWithReload);

} // namespace

BENCHMARK_MAIN();
