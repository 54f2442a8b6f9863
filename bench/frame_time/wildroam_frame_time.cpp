// Wildroam's standing frame, for builds that Google Benchmark does not reach:
// bench/windows_frame_time.sh runs the Windows build under Wine and the Linux
// build with it, round by round. Run it from the repository root, where the
// game finds ./assets.
//
//   wildroam_frame_time headless|window [FRAMES]
//
// headless: the game's update and drawing into layer 0 on the headless back
//           ends (as bench_game's BM_GameFrameHeadless, standing), on this
//           thread's CPU clock; default 50000 frames;
// window:   the whole engine frame, events to present, through the real window
//           and OpenGL renderer with vsync off (as BM_GameFrameComposed), on
//           the wall clock, since Mesa draws on threads of its own; default 600.
// Prints "MODE NS ns per frame" over FRAMES frames after a tenth as many to
// warm up; exits 1 when the game cannot start there. Windows counts a
// thread's CPU time in coarse steps (10 ms under Wine), hence the long run.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <quor/lumenforge.h>

#include "wildroam.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <time.h>
#endif

namespace {

double ThreadCpuNs() {
#ifdef _WIN32
    FILETIME created, ended, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0.0;
    auto ticks = [](const FILETIME& f) { return (uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
    return double(ticks(kernel) + ticks(user)) * 100.0;
#else
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
#endif
}

double WallNs() {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class TimedGame : public Wildroam {
public:
    // The engine's start as Start makes it, without its thread: the frames
    // run on this one, one per call to Frame.
    bool Open(bool bWindow) {
        if (!bWindow) UseHeadlessBackend();
        if (Construct(256, 240, 4, 4, false, false, false, false) != quor::OK) return false;
        quor::v_2d<int> size = GetWindowSize();
        if (quor::platform->ApplicationStartUp() != quor::OK) return false;
        if (quor::platform->CreateWindowPane({30, 30}, size, false) != quor::OK) return Close(false);
        quor_UpdateWindowSize(size.x, size.y);
        if (quor::platform->ThreadStartUp() != quor::OK) return Close(false);
        bThreadUp = true;
        quor_PrepareEngine();
        if (GetLayers().empty() || !OnUserCreate()) return Close(false);
        bKeyFocus = true;
        headless = !bWindow;
        return true;
    }

    void Frame() {
        if (headless) {
            (void)OnUserUpdate(1.0f / 60.0f);
        } else {
            quor_CoreUpdate();
        }
    }

    bool Close(bool bResult) {
        if (bThreadUp) (void)quor::platform->ThreadCleanUp();
        (void)quor::platform->ApplicationCleanUp();
        bThreadUp = false;
        return bResult;
    }

private:
    bool headless = true;
    bool bThreadUp = false;
};

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool window = mode == "window";
    const long frames = argc > 2 ? std::strtol(argv[2], nullptr, 10) : window ? 600 : 50000;
    if ((mode != "headless" && !window) || frames < 10) {
        std::fprintf(stderr, "usage: wildroam_frame_time headless|window [FRAMES >= 10]\n");
        return 2;
    }
    // The game plays on without its sheets; a frame without them is no figure.
    if (!std::ifstream("assets/background.png")) {
        std::fprintf(stderr, "wildroam_frame_time: no ./assets here: run it from the repository root\n");
        return 1;
    }
    TimedGame game;
    if (!game.Open(window)) {
        std::fprintf(stderr, "wildroam_frame_time: the game did not start (no display?)\n");
        return 1;
    }
    double (*now)() = window ? WallNs : ThreadCpuNs;
    for (long i = 0; i < frames / 10; ++i) game.Frame();
    const double t0 = now();
    for (long i = 0; i < frames; ++i) game.Frame();
    const double ns = (now() - t0) / double(frames);
    game.Close(true);
    std::printf("%s %.0f ns per frame\n", mode.c_str(), ns);
    return 0;
}
