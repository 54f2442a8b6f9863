// Each software primitive beside the machine's limit, measured in the same
// process: blits beside a memcpy of the same rows, Clear and FillRect beside
// a fill of the same bytes. Primitives with no such limit (lines, circles,
// triangles, text) are set beside the per-pixel path they replace: the same
// call on an engine whose Draw override only forwards to the engine's.
//
//   build/rel/bench/bench_software --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

#include "bench_limits.h"
#include "headless.h"
#include "software/direct.h"

namespace {

using lfbench::MeasureAgainst;

class DirectEngine : public quor::Lumenforge {};

// Every pixel through a virtual Draw that forwards: the per-pixel path.
class PerPixelEngine : public quor::Lumenforge {
public:
    bool Draw(int32_t x, int32_t y, quor::Pixel p) override { return quor::Lumenforge::Draw(x, y, p); }
};

// A sprite with random colours; alpha is 255 or 0 at random, so MASK mode
// keeps about half of it and no branch predictor can learn which half.
quor::Sprite RandomSprite(int32_t w, int32_t h, uint32_t seed) {
    quor::Sprite s(w, h);
    std::mt19937 g(seed);
    for (auto& p : s.pixels) {
        const uint32_t v = uint32_t(g());
        p = quor::Pixel(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), (v >> 24) & 1 ? 255 : 0);
    }
    return s;
}

template <class Engine>
struct Scene {
    Engine engine;
    lftest::Fakes fakes = lftest::InstallFakes();
    quor::Sprite target;

    Scene(int32_t w, int32_t h, quor::Pixel::Mode mode) : target(w, h) {
        (void)engine.Construct(w, h, 1, 1);
        engine.SetDrawTarget(&target);
        engine.SetPixelMode(mode);
        engine.SetPixelBlend(0.75f);
    }
};

// memcpy of a w x h block of rows between two images of the given widths.
void CopyRows(quor::Pixel* dst, int32_t dstWidth, const quor::Pixel* src, int32_t srcWidth, int32_t w, int32_t h) {
    for (int32_t y = 0; y < h; y++)
        std::memcpy(dst + size_t(y) * size_t(dstWidth), src + size_t(y) * size_t(srcWidth), size_t(w) * 4);
}

// A plain fill of 32-bit words: what a clear of the same bytes can reach.
void FillWords(uint32_t* dst, size_t n, uint32_t v) { std::fill_n(dst, n, v); }

// ---- Blits: a size x size sprite drawn whole onto a 320 x 320 target ----

void BM_Blit(benchmark::State& state) {
    const auto mode = quor::Pixel::Mode(state.range(0));
    const int32_t size = int32_t(state.range(1));
    Scene<DirectEngine> s(320, 320, mode);
    quor::Sprite sprite = RandomSprite(size, size, 1);
    const int32_t x = (320 - size) / 2, y = (320 - size) / 2;
    std::vector<quor::Pixel> dst(320 * 320);
    MeasureAgainst(
        state, [&] { s.engine.DrawSprite(x, y, &sprite, 1, quor::Sprite::NONE); },
        [&] { CopyRows(dst.data() + y * 320 + x, 320, sprite.GetData(), size, size, size); });
}
BENCHMARK(BM_Blit)
    ->ArgNames({"mode", "size"})
    ->ArgsProduct({{quor::Pixel::NORMAL, quor::Pixel::MASK, quor::Pixel::ALPHA}, {16, 64, 256}});

// The 64 x 64 blit in one mode in each row loop this CPU runs (0 portable,
// 1 AVX2, 2 AVX-512): MASK, and ALPHA at blend 0.75; BM_Blit uses the
// widest. A loop the CPU lacks is skipped.
void BlitInLoop(benchmark::State& state, quor::Pixel::Mode mode) {
    const auto loop = quor::direct::MaskLoop(state.range(0));
    const quor::direct::MaskLoop was = quor::direct::CurrentMaskLoop();
    quor::direct::UseMaskLoop(loop);
    if (quor::direct::CurrentMaskLoop() != loop) {
        quor::direct::UseMaskLoop(was);
        state.SkipWithError("this CPU lacks the instructions of this loop");
        return;
    }
    Scene<DirectEngine> s(320, 320, mode);
    quor::Sprite sprite = RandomSprite(64, 64, 1);
    std::vector<quor::Pixel> dst(320 * 320);
    MeasureAgainst(
        state, [&] { s.engine.DrawSprite(128, 128, &sprite, 1, quor::Sprite::NONE); },
        [&] { CopyRows(dst.data() + 128 * 320 + 128, 320, sprite.GetData(), 64, 64, 64); });
    quor::direct::UseMaskLoop(was);
}
void BM_BlitMaskLoop(benchmark::State& state) { BlitInLoop(state, quor::Pixel::MASK); }
void BM_BlitAlphaLoop(benchmark::State& state) { BlitInLoop(state, quor::Pixel::ALPHA); }
BENCHMARK(BM_BlitMaskLoop)->ArgName("loop")->DenseRange(0, 2);
BENCHMARK(BM_BlitAlphaLoop)->ArgName("loop")->DenseRange(0, 2);

// Mirrored and enlarged: DrawPartialSprite of a 32 x 32 region at scale 2,
// flipped both ways, beside a memcpy of the 64 x 64 destination bytes.
void BM_BlitScaledFlipped(benchmark::State& state) {
    const auto mode = quor::Pixel::Mode(state.range(0));
    Scene<DirectEngine> s(320, 320, mode);
    quor::Sprite sheet = RandomSprite(128, 128, 2);
    std::vector<quor::Pixel> src(64 * 64), dst(320 * 320);
    MeasureAgainst(
        state, [&] { s.engine.DrawPartialSprite(100, 100, &sheet, 32, 32, 32, 32, 2, 3); },
        [&] { CopyRows(dst.data() + 100 * 320 + 100, 320, src.data(), 64, 64, 64); });
}
BENCHMARK(BM_BlitScaledFlipped)
    ->ArgName("mode")
    ->Arg(quor::Pixel::NORMAL)
    ->Arg(quor::Pixel::MASK)
    ->Arg(quor::Pixel::ALPHA);

// ---- Clear and FillRect on a 256 x 240 target ----

void BM_Clear(benchmark::State& state) {
    Scene<DirectEngine> s(256, 240, quor::Pixel::NORMAL);
    std::vector<uint32_t> dst(256 * 240);
    MeasureAgainst(
        state, [&] { s.engine.Clear(quor::DARK_BLUE); }, [&] { FillWords(dst.data(), dst.size(), 0xFF800000u); });
}
BENCHMARK(BM_Clear);

// A rectangle inside the target (200 x 200) and one larger than it, clipped
// to the whole target; the fill writes the same rows.
void BM_FillRect(benchmark::State& state) {
    const auto mode = quor::Pixel::Mode(state.range(0));
    const bool whole = state.range(1) != 0;
    Scene<DirectEngine> s(256, 240, mode);
    std::vector<uint32_t> dst(256 * 240);
    const int32_t x = whole ? 0 : 28, y = whole ? 0 : 20, w = whole ? 256 : 200, h = whole ? 240 : 200;
    MeasureAgainst(
        state,
        [&] { s.engine.FillRect(whole ? -8 : x, whole ? -8 : y, whole ? 272 : w, whole ? 256 : h, quor::GREEN); },
        [&] {
            for (int32_t r = 0; r < h; r++) FillWords(dst.data() + (y + r) * 256 + x, size_t(w), 0xFF00FF00u);
        });
}
BENCHMARK(BM_FillRect)
    ->ArgNames({"mode", "whole"})
    ->ArgsProduct({{quor::Pixel::NORMAL, quor::Pixel::MASK, quor::Pixel::ALPHA}, {0, 1}});

// ---- Primitives beside the per-pixel path ----

// Times one drawing call on the direct engine, then the same call as often
// on the per-pixel engine: x_ref is direct time / per-pixel time.
template <class Draw>
void AgainstPerPixel(benchmark::State& state, quor::Pixel::Mode mode, Draw&& draw) {
    Scene<DirectEngine> direct(256, 240, mode);
    Scene<PerPixelEngine> perPixel(256, 240, mode);
    direct.engine.quor_ConstructFontSheet();
    perPixel.engine.quor_ConstructFontSheet();
    MeasureAgainst(
        state, [&] { draw(direct.engine); }, [&] { draw(perPixel.engine); });
}

void BM_Lines(benchmark::State& state) {
    AgainstPerPixel(state, quor::Pixel::Mode(state.range(0)), [](quor::Lumenforge& e) {
        for (int32_t i = 0; i < 240; i += 4) e.DrawLine(-10, i, 300, i, quor::RED, 0xFFFFFFFF);
        for (int32_t i = 0; i < 256; i += 4) e.DrawLine(i, -10, i, 300, quor::RED, 0xF0F0F0F0);
        e.DrawRect(10, 10, 200, 200, quor::WHITE);
    });
}
BENCHMARK(BM_Lines)->ArgName("mode")->Arg(quor::Pixel::NORMAL)->Arg(quor::Pixel::ALPHA);

void BM_FillCircle(benchmark::State& state) {
    AgainstPerPixel(state, quor::Pixel::Mode(state.range(0)),
                    [](quor::Lumenforge& e) { e.FillCircle(128, 120, 100, quor::Pixel(10, 200, 30, 128)); });
}
BENCHMARK(BM_FillCircle)->ArgName("mode")->Arg(quor::Pixel::NORMAL)->Arg(quor::Pixel::ALPHA);

void BM_FillTriangle(benchmark::State& state) {
    AgainstPerPixel(state, quor::Pixel::Mode(state.range(0)), [](quor::Lumenforge& e) {
        e.FillTriangle(10, 5, 250, 120, 40, 235, quor::Pixel(0, 200, 200, 100));
    });
}
BENCHMARK(BM_FillTriangle)->ArgName("mode")->Arg(quor::Pixel::NORMAL)->Arg(quor::Pixel::ALPHA);

void BM_Text(benchmark::State& state) {
    const auto scale = uint32_t(state.range(0));
    const quor::Pixel col = state.range(1) ? quor::WHITE : quor::Pixel(255, 255, 255, 128);
    AgainstPerPixel(state, quor::Pixel::NORMAL, [&](quor::Lumenforge& e) {
        for (int32_t row = 0; row < 4; row++) {
            e.DrawString(0, row * 16 * int32_t(scale), "The quick brown fox jumps\nover the lazy dog", col, scale);
            e.DrawStringProp(0, (row * 16 + 8) * int32_t(scale), "Pack my box with five dozen jugs", col, scale);
        }
    });
}
BENCHMARK(BM_Text)->ArgNames({"scale", "opaque"})->ArgsProduct({{1, 2}, {0, 1}});

void BM_FillTexturedTriangle(benchmark::State& state) {
    const bool textured = state.range(0) != 0;
    quor::Sprite sheet = RandomSprite(64, 64, 3);
    const std::vector<quor::v_2d<float>> pts = {{-20, 5}, {290, 120}, {40, 235}};
    const std::vector<quor::v_2d<float>> uv = {{0, 0}, {1, 0.5f}, {0.2f, 1}};
    const std::vector<quor::Pixel> col = {quor::WHITE, quor::YELLOW, quor::CYAN};
    AgainstPerPixel(state, quor::Pixel::NORMAL,
                    [&](quor::Lumenforge& e) { e.FillTexturedTriangle(pts, uv, col, textured ? &sheet : nullptr); });
}
BENCHMARK(BM_FillTexturedTriangle)->ArgName("textured")->Arg(0)->Arg(1);

// A blit mostly off the target: direct paths clip it away up front.
void BM_BlitOffTarget(benchmark::State& state) {
    quor::Sprite sprite = RandomSprite(128, 128, 4);
    AgainstPerPixel(state, quor::Pixel::MASK,
                    [&](quor::Lumenforge& e) { e.DrawSprite(-120, -120, &sprite, 1, quor::Sprite::NONE); });
}
BENCHMARK(BM_BlitOffTarget);

} // namespace

BENCHMARK_MAIN();
