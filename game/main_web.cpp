// Wildroam in a browser page (the WebAssembly build). The page starts it as
//   wildroam [--scale N]              the game, each screen pixel N x N canvas pixels
//   wildroam --replay FILE [--scale N] a recorded session played again as
//                                      wildroam-replay does, as fast as the page runs
// What the game prints goes to the page; the replay's verdict, the same line
// wildroam-replay ends with, goes to the page's element "verdict" too.

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "replay_verdict.h"
#include "wildroam.h"

namespace {

void showVerdict(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    // JavaScript inside: the formatter would split its operators.
    // clang-format off
    EM_ASM({
        const e = document.getElementById("verdict");
        if (e) e.textContent = UTF8ToString($0);
    }, line.c_str());
    // clang-format on
}

} // namespace

int main(int argc, char** argv) {
    int scale = 4;
    const char* replay = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--scale")
            scale = std::atoi(argv[i + 1]);
        else if (option == "--replay")
            replay = argv[i + 1];
    }
    if (scale < 1 || scale > 8) scale = 4;

    Wildroam game;
    if (game.Construct(256, 240, scale, scale, false, false, false, false) == quor::FAIL) return 1;
    if (replay == nullptr) return game.Start() == quor::OK ? 0 : 1;

    if (game.ReplayFrom(replay) != quor::OK) {
        showVerdict("wildroam-replay: " + game.GetReplayResult().sError);
        return 1;
    }
    const ReplayVerdict verdict = replayVerdict(game.Start(), game.GetReplayResult());
    showVerdict(verdict.sLine);
    return verdict.nStatus;
}
