// Text with a loaded font against the built-in 8 x 8 font, and SDL_ttf as the
// peer, in one run. Every benchmark draws the same 40-character line into a
// screen-sized sprite; x_ref is its time over the built-in font's time for
// the same line (bench_limits.h), so glyph for glyph:
//   BM_LoadedFontLine   the line in a cached loaded font (Unifont, 16 px, mono)
//   BM_SdlTtfSolidLine  TTF_RenderUTF8_Solid of the same font file and size
//                       into a new surface, blitted to a screen-sized surface
// Goal: the loaded font at most 1.5 x the built-in font, and under SDL_ttf.

#include <benchmark/benchmark.h>

#include <string>

#include <quor/lumenforge.h>

#include "bench_limits.h"
#include "headless.h"

#ifdef LF_HAVE_SDL_TTF
#include <SDL.h>
#include <SDL_ttf.h>
#endif

namespace {

const char* const kUnifont = "/usr/share/fonts/opentype/unifont/unifont.otf";
const std::string kLine = "The quick brown fox jumps over a lazy do"; // 40 characters

class BenchEngine : public quor::Lumenforge {};

struct Scene {
    BenchEngine engine;
    lftest::Fakes fakes = lftest::InstallFakes();
    quor::Sprite target{320, 240};
    quor::Font font;

    Scene() {
        (void)engine.Construct(320, 240, 1, 1);
        engine.SetDrawTarget(&target);
        if (font.LoadFromFile(kUnifont, 16) != quor::OK) return;
        engine.DrawString(0, 0, kLine, quor::WHITE, 1, &font); // caches the glyphs
    }
    void BuiltIn() { engine.DrawString(0, 100, kLine, quor::WHITE, 1); }
};

void BM_LoadedFontLine(benchmark::State& state) {
    Scene s;
    if (!s.font.IsLoaded()) {
        state.SkipWithError("Unifont is not installed");
        return;
    }
    lfbench::MeasureAgainst(
        state, [&] { s.engine.DrawString(0, 100, kLine, quor::WHITE, 1, &s.font); }, [&] { s.BuiltIn(); });
    state.counters["glyphs"] = double(kLine.size());
}
BENCHMARK(BM_LoadedFontLine);

#ifdef LF_HAVE_SDL_TTF
void BM_SdlTtfSolidLine(benchmark::State& state) {
    Scene s;
    if (TTF_Init() != 0) {
        state.SkipWithError("TTF_Init failed");
        return;
    }
    TTF_Font* font = TTF_OpenFont(kUnifont, 16);
    if (font == nullptr) {
        state.SkipWithError("SDL_ttf cannot open Unifont");
        TTF_Quit();
        return;
    }
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_RGBA32);
    const SDL_Color white{255, 255, 255, 255};
    lfbench::MeasureAgainst(
        state,
        [&] {
            SDL_Surface* text = TTF_RenderUTF8_Solid(font, kLine.c_str(), white);
            SDL_Rect at{0, 100, 0, 0};
            SDL_BlitSurface(text, nullptr, screen, &at);
            SDL_FreeSurface(text);
        },
        [&] { s.BuiltIn(); });
    state.counters["glyphs"] = double(kLine.size());
    SDL_FreeSurface(screen);
    TTF_CloseFont(font);
    TTF_Quit();
}
BENCHMARK(BM_SdlTtfSolidLine);
#endif

} // namespace

BENCHMARK_MAIN();
