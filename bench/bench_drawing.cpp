// Software drawing costs: the plotting primitive and the fills and blits built on it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <quor/lumenforge.h>

#include "headless.h"

namespace {

// Each benchmark builds its own Scene before the timed loop and then times repeated calls to one
// drawing method, so set-up stays out of the result. The pixels land in a 256 x 240 sprite in
// memory, and the blits and textured fills read from a second sprite. Where an item count is set,
// it is in pixels, which lets the rates be compared across benchmarks.
class BenchEngine : public quor::Lumenforge {};

// A headless engine drawing into a screen-sized sprite.
struct Scene {
    BenchEngine engine;
    // Members initialise in declaration order, so the fakes are in place before the constructor
    // body calls Construct.
    lftest::Fakes fakes = lftest::InstallFakes();
    quor::Sprite target{256, 240};
    quor::Sprite sheet{256, 256};

    explicit Scene(quor::Pixel::Mode mode = quor::Pixel::NORMAL) {
        (void)engine.Construct(256, 240, 1, 1);
        engine.SetDrawTarget(&target);
        engine.SetPixelMode(mode);
        // A sheet with a transparent checker so MASK mode skips about half its pixels.
        for (int32_t y = 0; y < sheet.height; y++)
            for (int32_t x = 0; x < sheet.width; x++)
                sheet.SetPixel(x, y, quor::Pixel(uint8_t(x), uint8_t(y), uint8_t(x ^ y), ((x ^ y) & 4) ? 255 : 0));
    }
};

void BM_DrawFullTarget(benchmark::State& state) {
    Scene s(quor::Pixel::Mode(state.range(0)));
    // Set for every mode, so the runs differ only in the pixel mode.
    s.engine.SetPixelBlend(0.5f);
    const quor::Pixel p(200, 100, 50, 160);
    for (auto _ : state) {
        for (int32_t y = 0; y < 240; y++)
            for (int32_t x = 0; x < 256; x++) s.engine.Draw(x, y, p);
        // Makes the compiler treat the sprite's memory as read here, so the writes cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256 * 240);
}
BENCHMARK(BM_DrawFullTarget)
    ->Arg(quor::Pixel::NORMAL)
    ->Arg(quor::Pixel::MASK)
    ->Arg(quor::Pixel::ALPHA)
    ->ArgName("mode");

// The game's frame: a screen of 16 x 16 cells cut from a sheet.
void BM_DrawPartialSpriteCells(benchmark::State& state) {
    Scene s(quor::Pixel::Mode(state.range(0)));
    for (auto _ : state) {
        // 15 rows of 16 cells cover 256 x 240 exactly. The largest source offsets are 240 and 224,
        // so each cell lies inside the sheet.
        for (int32_t cy = 0; cy < 15; cy++)
            for (int32_t cx = 0; cx < 16; cx++)
                s.engine.DrawPartialSprite(cx * 16, cy * 16, &s.sheet, (cx * 16) & 255, (cy * 16) & 255, 16, 16, 1,
                                           quor::Sprite::NONE);
        benchmark::ClobberMemory();
    }
    // Counts the transparent pixels too: 240 cells of 256 pixels make 61,440, the same as a full
    // target.
    state.SetItemsProcessed(state.iterations() * 16 * 15 * 256);
}
BENCHMARK(BM_DrawPartialSpriteCells)->Arg(quor::Pixel::NORMAL)->Arg(quor::Pixel::MASK)->ArgName("mode");

void BM_DrawPartialSpriteScaled(benchmark::State& state) {
    Scene s(quor::Pixel::MASK);
    for (auto _ : state) {
        s.engine.DrawPartialSprite(8, 8, &s.sheet, 32, 32, 16, 16, 4, quor::Sprite::HORIZONTAL);
        benchmark::ClobberMemory();
    }
    // 16 x 16 source pixels at scale 4 give 64 x 64 = 4,096 target pixels.
    state.SetItemsProcessed(state.iterations() * 16 * 16 * 16);
}
BENCHMARK(BM_DrawPartialSpriteScaled);

void BM_FillRect(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        // Overhangs the target by 8 pixels on each side; only the 256 x 240 inside are counted as
        // items.
        s.engine.FillRect(-8, -8, 272, 256, quor::GREEN);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256 * 240);
}
BENCHMARK(BM_FillRect);

void BM_FillTriangle(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.engine.FillTriangle(10, 5, 250, 120, 40, 235, quor::CYAN);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillTriangle);

void BM_FillTexturedTriangle(benchmark::State& state) {
    Scene s;
    // Argument 0 passes no texture, leaving just the vertex colours.
    quor::Sprite* tex = state.range(0) ? &s.sheet : nullptr;
    const std::vector<quor::v_2d<float>> pts = {{10, 5}, {250, 120}, {40, 235}};
    const std::vector<quor::v_2d<float>> uv = {{0, 0}, {1, 0.5f}, {0.2f, 1}};
    const std::vector<quor::Pixel> col = {quor::WHITE, quor::YELLOW, quor::CYAN};
    for (auto _ : state) {
        s.engine.FillTexturedTriangle(pts, uv, col, tex);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillTexturedTriangle)->Arg(0)->Arg(1)->ArgName("textured");

void BM_FillTexturedPolygonFan(benchmark::State& state) {
    Scene s;
    // The centre comes first and the corner {20, 10} is repeated last to close the fan: six
    // points, four triangles.
    const std::vector<quor::v_2d<float>> pts = {{128, 120}, {20, 10}, {236, 10}, {236, 230}, {20, 230}, {20, 10}};
    const std::vector<quor::v_2d<float>> uv = {{0.5f, 0.5f}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    const std::vector<quor::Pixel> col(pts.size(), quor::WHITE);
    for (auto _ : state) {
        s.engine.FillTexturedPolygon(pts, uv, col, &s.sheet, quor::DecalStructure::FAN);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillTexturedPolygonFan);

} // namespace

BENCHMARK_MAIN();
