// wildroam-replay FILE: the recorded session played again without a display.
// Standard output carries only what the game prints; the verdict goes to
// standard error. Exit status 0 when every frame drew what it drew when
// recorded, 1 otherwise.

#include <cstdio>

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
    const quor::ReplayResult& r = game.GetReplayResult();
    if (started == quor::OK && r.AllMatched()) {
        std::fprintf(stderr, "wildroam-replay: %llu frames (%.1f s of play) replayed, all matched\n",
                     static_cast<unsigned long long>(r.nFramesReplayed), r.fRecordedTime);
        return 0;
    }
    std::fprintf(stderr, "wildroam-replay: frame %llu differs from the recording (%llu of %llu frames replayed, %llu differ)%s%s\n",
                 static_cast<unsigned long long>(r.nFirstMismatch), static_cast<unsigned long long>(r.nFramesReplayed),
                 static_cast<unsigned long long>(r.nFramesRecorded),
                 static_cast<unsigned long long>(r.nMismatchedFrames),
                 r.sMismatchImage.empty() ? "" : "; layer 0 at that frame: ", r.sMismatchImage.c_str());
    return 1;
}
