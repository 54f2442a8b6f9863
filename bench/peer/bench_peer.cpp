// The engine's two renderers beside a peer drawing the same pictures with
// SDL2's accelerated renderer, in one process, in windows of the same size on
// the same display (run under Xvfb with Mesa's software OpenGL):
//
//   Frame/<who>          one Wildroam frame, 1024 x 960 window: the game's
//                        update drawing layer 0 in software, then the layer
//                        shown (engine: upload and layer quad; SDL2: texture
//                        update and copy), presented without vsync
//   Decals/<who>/<size>/<n>  n textured, tinted quads a frame (10,000 or
//                        50,000): a third
//                        partial, a third partial and rotated, a third rotated
//                        whole, at the decal benchmark's sizes (large) or a
//                        sixteenth of them, a few pixels wide (small); SDL2
//                        draws each with SDL_RenderCopyEx after setting its
//                        colour modulation
//
//   HeadlessFrame        the game's update drawing layer 0 in software, with
//                        no window, beside SDL2's software blitter drawing the
//                        same cells (18 x 17 floor cells, the walls over them
//                        and the player; the creature as one more masked cell)
//                        into a 256 x 240 surface; counters as bench_limits.h
//                        (x_ref: the engine's frame over SDL2's)
//
// who: 0 the fixed-function renderer, 1 the shader renderer, 2 SDL2. Time is
// wall clock per frame; CPU is the CPU time of the whole process per frame,
// Mesa's rasteriser threads included, which other work on a loaded machine
// disturbs far less than the wall clock; the counter cpu_ns_per_decal is the
// benchmark (engine) thread's own CPU time per quad.
//
//   bash tests/tools/xvfb-session.sh build/rel/bench/peer/bench_peer --benchmark_repetitions=3
//     --benchmark_report_aggregates_only=true

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <quor/lumenforge.h>
#include <quor/platform.h>

#include "../bench_limits.h"
#include "headless.h"
#include "wildroam.h"

namespace {

int nDecals = 10000; // quads a frame; set by each Decals run
const char* const kRenderers[] = {"gl10", "gl33"};

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Runs from the repository root, where the game's sheets are.
bool CreateFromRoot(quor::Lumenforge& g) {
    char buf[4096];
    const std::string old = getcwd(buf, sizeof buf) ? buf : ".";
    if (chdir(LF_SOURCE_DIR) != 0) return false;
    const bool ok = g.OnUserCreate();
    return chdir(old.c_str()) == 0 && ok;
}

class Game : public Wildroam {
public:
    void Focus() { bKeyFocus = true; }
};

// The game drawing into layer 0 with no window, its sheets loaded; false (and
// the benchmark skipped) when they are not there.
bool StartHeadless(Game& g, benchmark::State& state) {
    lftest::InstallFakes();
    (void)g.Construct(256, 240, 4, 4, false, false);
    g.CreateLayer();
    g.SetDrawTarget(nullptr);
    g.Focus();
    if (CreateFromRoot(g)) return true;
    state.SkipWithError("no sheets");
    return false;
}

// The decal frame; scale 1 at the decal benchmark's sizes.
class DecalScene : public quor::Lumenforge {
public:
    float fScale = 1.0f;
    bool OnUserCreate() override {
        sheet.Create(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                sheet.Sprite()->SetPixel(x, y, quor::Pixel(uint8_t(x * 2), uint8_t(y * 2), 128, 255));
        sheet.Decal()->Update();
        return true;
    }
    bool OnUserUpdate(float) override {
        quor::Decal* d = sheet.Decal();
        for (int i = 0; i < nDecals; i++) {
            const quor::v_2d<float> pos{float(i % 256), float((i / 256) % 240)};
            const quor::v_2d<float> src{float((i % 8) * 16), float(((i / 8) % 8) * 16)};
            const quor::Pixel tint(uint8_t(i), uint8_t(i >> 3), 200, 255);
            switch (i % 3) {
            case 0: DrawPartialDecal(pos, d, src, {16.0f, 16.0f}, {fScale, fScale}, tint); break;
            case 1:
                DrawPartialRotatedDecal(pos, d, float(i) * 0.01f, {8.0f, 8.0f}, src, {16.0f, 16.0f},
                                        {2.0f * fScale, 2.0f * fScale}, tint);
                break;
            default:
                DrawRotatedDecal(pos, d, float(i) * 0.02f, {64.0f, 64.0f}, {0.25f * fScale, 0.25f * fScale}, tint);
                break;
            }
        }
        return true;
    }

private:
    quor::Renderable sheet;
};

// Window, context and layer 0 for an engine driven on this thread.
bool OpenEngine(quor::Lumenforge& e, benchmark::State& state, const char* renderer) {
    if (e.UseRenderer(renderer) != quor::OK) {
        state.SkipWithError("unknown renderer");
        return false;
    }
    (void)e.Construct(256, 240, 4, 4, false, false);
    quor::v_2d<int> size = e.GetWindowSize();
    if (quor::platform->ApplicationStartUp() != quor::OK ||
        quor::platform->CreateWindowPane({30, 30}, size, false) != quor::OK) {
        state.SkipWithError("cannot open a window on this display (is DISPLAY set?)");
        return false;
    }
    e.quor_UpdateWindowSize(size.x, size.y);
    if (quor::platform->ThreadStartUp() != quor::OK) return false;
    e.quor_PrepareEngine();
    if (e.GetLayers().empty()) {
        state.SkipWithError("no OpenGL context");
        return false;
    }
    return true;
}

void CloseEngine() {
    (void)quor::platform->ThreadCleanUp();
    (void)quor::platform->ApplicationCleanUp();
}

struct Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool Open(benchmark::State& state) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || (window = SDL_CreateWindow("peer", 30, 30, 1024, 960, 0)) == nullptr ||
            (renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) == nullptr) {
            state.SkipWithError(SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        state.SetLabel(std::string("SDL2 ") + info.name);
        SDL_RenderSetScale(renderer, 4.0f, 4.0f);
        return true;
    }
    ~Sdl() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    void Pump() {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {}
    }
};

// A steady frame, in a function of its own so that an instruction profile
// (valgrind --tool=callgrind --toggle-collect) can count these frames alone.
[[gnu::noinline]] void SteadyFrame(quor::Lumenforge& e) { e.quor_CoreUpdate(); }

void SetCpuCounter(benchmark::State& state, double cpu, double perFrame) {
    const double frames = double(state.iterations());
    if (frames > 0) state.counters["cpu_ns_per_decal"] = cpu / frames / perFrame * 1e9;
}

void BM_Frame(benchmark::State& state) {
    const int who = int(state.range(0));
    if (who < 2) {
        Game g;
        if (!OpenEngine(g, state, kRenderers[who]) || !CreateFromRoot(g)) {
            CloseEngine();
            if (!state.error_occurred()) state.SkipWithError("no sheets");
            return;
        }
        g.Focus();
        for (int i = 0; i < 3; ++i) g.quor_CoreUpdate();
        for (auto _ : state) SteadyFrame(g);
        CloseEngine();
        return;
    }
    // The same game drawing into layer 0 with no window; SDL2 shows it.
    Game g;
    if (!StartHeadless(g, state)) return;
    Sdl sdl;
    if (!sdl.Open(state)) return;
    SDL_Texture* layer =
        SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, 256, 240);
    SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        sdl.Pump();
        benchmark::DoNotOptimize(g.OnUserUpdate(1.0f / 60.0f));
        SDL_UpdateTexture(layer, nullptr, g.GetDrawTarget()->GetData(), 256 * 4);
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        SDL_RenderCopy(sdl.renderer, layer, nullptr, nullptr);
        SDL_RenderPresent(sdl.renderer);
    }
    SDL_DestroyTexture(layer);
}
BENCHMARK(BM_Frame)
    ->ArgName("who")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_Decals(benchmark::State& state) {
    const int who = int(state.range(0));
    nDecals = int(state.range(2));
    const float scale = state.range(1) ? 1.0f / 16.0f : 1.0f;
    double cpu = 0.0;
    if (who < 2) {
        DecalScene scene;
        scene.fScale = scale;
        if (!OpenEngine(scene, state, kRenderers[who]) || !scene.OnUserCreate()) {
            CloseEngine();
            return;
        }
        for (int i = 0; i < 3; ++i) scene.quor_CoreUpdate();
        const double t0 = ThreadCpuSeconds();
        for (auto _ : state) SteadyFrame(scene);
        cpu = ThreadCpuSeconds() - t0;
        CloseEngine();
        SetCpuCounter(state, cpu, nDecals);
        return;
    }
    Sdl sdl;
    if (!sdl.Open(state)) return;
    SDL_Texture* sheet = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 128, 128);
    {
        std::vector<uint32_t> px(128 * 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) px[size_t(y * 128 + x)] = quor::Pixel(uint8_t(x * 2), uint8_t(y * 2), 128).n;
        SDL_UpdateTexture(sheet, nullptr, px.data(), 128 * 4);
    }
    SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND);
    const auto frame = [&] {
        sdl.Pump();
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        for (int i = 0; i < nDecals; i++) {
            const float x = float(i % 256), y = float((i / 256) % 240);
            const SDL_Rect src{(i % 8) * 16, ((i / 8) % 8) * 16, 16, 16};
            SDL_SetTextureColorMod(sheet, uint8_t(i), uint8_t(i >> 3), 200);
            switch (i % 3) {
            case 0: {
                const SDL_FRect dst{x, y, 16.0f * scale, 16.0f * scale};
                SDL_RenderCopyExF(sdl.renderer, sheet, &src, &dst, 0.0, nullptr, SDL_FLIP_NONE);
                break;
            }
            case 1: {
                const float s = 2.0f * scale;
                const SDL_FPoint centre{8.0f * s, 8.0f * s};
                const SDL_FRect dst{x - centre.x, y - centre.y, 16.0f * s, 16.0f * s};
                SDL_RenderCopyExF(sdl.renderer, sheet, &src, &dst, double(i) * 0.01 * 180.0 / M_PI, &centre,
                                  SDL_FLIP_NONE);
                break;
            }
            default: {
                const float s = 0.25f * scale;
                const SDL_FPoint centre{64.0f * s, 64.0f * s};
                const SDL_FRect dst{x - centre.x, y - centre.y, 128.0f * s, 128.0f * s};
                SDL_RenderCopyExF(sdl.renderer, sheet, nullptr, &dst, double(i) * 0.02 * 180.0 / M_PI, &centre,
                                  SDL_FLIP_NONE);
                break;
            }
            }
        }
        SDL_RenderPresent(sdl.renderer);
    };
    for (int i = 0; i < 3; ++i) frame();
    const double t0 = ThreadCpuSeconds();
    for (auto _ : state) frame();
    cpu = ThreadCpuSeconds() - t0;
    SDL_DestroyTexture(sheet);
    SetCpuCounter(state, cpu, nDecals);
}
BENCHMARK(BM_Decals)
    ->ArgNames({"who", "small", "decals"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {10000}})
    ->ArgsProduct({{0, 1, 2}, {1}, {50000}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

SDL_Surface* SurfaceOf(quor::Sprite* sprite, SDL_BlendMode mode) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(sprite->GetData(), sprite->width, sprite->height, 32,
                                                        sprite->width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (s != nullptr) SDL_SetSurfaceBlendMode(s, mode);
    return s;
}

void BM_HeadlessFrame(benchmark::State& state) {
    Game g;
    if (!StartHeadless(g, state)) return;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 256, 240, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Surface* floor = SurfaceOf(g.backgroundSheet.get(), SDL_BLENDMODE_NONE);
    SDL_Surface* walls = SurfaceOf(g.backgroundSheet.get(), SDL_BLENDMODE_BLEND);
    SDL_Surface* people = SurfaceOf(g.characterSheet.get(), SDL_BLENDMODE_BLEND);
    SDL_Surface* creatures = SurfaceOf(g.creatureSheet.get(), SDL_BLENDMODE_BLEND);
    if (!target || !floor || !walls || !people || !creatures) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    // The standing frame's camera: at the map's top-left corner.
    const auto tile = [&](int x, int y) {
        if (x < 0 || x >= g.mapWidth || y < 0 || y >= g.mapHeight) return L' ';
        const size_t i = size_t(y) * size_t(g.mapWidth) + size_t(x);
        return i < g.worldMap.size() ? g.worldMap[i] : L' ';
    };
    const auto sdlFrame = [&] {
        for (int x = -1; x <= 16; ++x)
            for (int y = -1; y <= 15; ++y) {
                SDL_Rect to{x * 16, y * 16, 16, 16};
                SDL_Rect cell{5 * 16, 5 * 16, 16, 16};
                SDL_BlitSurface(floor, &cell, target, &to);
                const wchar_t t = tile(x, y);
                if (t == L'#') {
                    SDL_Rect wall{0, 5 * 16, 16, 16};
                    to = {x * 16, y * 16, 16, 16};
                    SDL_BlitSurface(walls, &wall, target, &to);
                } else if (t == L'p') {
                    SDL_Rect c{0, 0, 16, 16};
                    to = {x * 16, y * 16, 16, 16};
                    SDL_BlitSurface(creatures, &c, target, &to);
                }
            }
        SDL_Rect player{0, 0, 16, 16}, to{g.playerX * 16, g.playerY * 16, 16, 16};
        SDL_BlitSurface(people, &player, target, &to);
    };
    lfbench::MeasureAgainst(
        state, [&] { benchmark::DoNotOptimize(g.OnUserUpdate(1.0f / 60.0f)); }, sdlFrame);
    for (SDL_Surface* s : {target, floor, walls, people, creatures}) SDL_FreeSurface(s);
}
BENCHMARK(BM_HeadlessFrame);

} // namespace

BENCHMARK_MAIN();
