// wildroam-replay FILE: the recorded session played again without a display.
// Standard output carries only what the game prints; the verdict goes to
// standard error. Exit status 0 when every frame drew and sounded as it did
// when recorded, 1 when one differs or the recording is refused, 2 for a
// wrong command line, 3 when every frame the recording holds matched but the
// recording run was interrupted (the file ends without its trailer).

#include <cstdio>

#include "replay_verdict.h"
#include "wildroam.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    Wildroam game;
    if (game.Construct(256, 240, 4, 4, false, false, false, false) == quor::FAIL) return 1;
    game.UseHeadlessBackend();
    if (game.ReplayFrom(argv[1]) != quor::OK) {
        std::fprintf(stderr, "wildroam-replay: %s\n", game.GetReplayResult().sError.c_str());
        return 1;
    }
    const quor::ResultCode started = game.Start();
    const ReplayVerdict verdict = replayVerdict(started, game.GetReplayResult());
    std::fprintf(stderr, "%s\n", verdict.sLine.c_str());
    return verdict.nStatus;
}
