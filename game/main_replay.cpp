// wildroam-replay FILE: the recorded session played again without a display.
// Standard output carries only what the game prints; the verdict goes to
// standard error. Exit status 0 when every frame drew and sounded as it did
// when recorded, 1 when one differs or the recording is refused, 2 for a
// wrong command line, 3 when every frame the recording holds matched but the
// recording run was interrupted (the file ends without its trailer).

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
    const auto n = [](uint64_t v) { return static_cast<unsigned long long>(v); };
    if (started == quor::OK && r.AllMatched()) {
        if (!r.sInterrupted.empty()) {
            std::fprintf(stderr, "wildroam-replay: %s; its %llu frames (%.1f s of play) replayed, all matched\n",
                         r.sInterrupted.c_str(), n(r.nFramesReplayed), r.fRecordedTime);
            return 3;
        }
        std::fprintf(stderr, "wildroam-replay: %llu frames (%.1f s of play) replayed, all matched\n",
                     n(r.nFramesReplayed), r.fRecordedTime);
        return 0;
    }
    if (r.nFirstMismatch == 0 && r.nFirstSoundMismatch != 0) {
        std::fprintf(stderr, "wildroam-replay: the sound calls of frame %llu differ from the recording (%llu of %llu frames replayed)\n",
                     n(r.nFirstSoundMismatch), n(r.nFramesReplayed), n(r.nFramesRecorded));
        return 1;
    }
    std::fprintf(stderr, "wildroam-replay: frame %llu differs from the recording (%llu of %llu frames replayed, %llu differ)%s%s%s%s\n",
                 n(r.nFirstMismatch), n(r.nFramesReplayed), n(r.nFramesRecorded), n(r.nMismatchedFrames),
                 r.sMismatchDetail.empty() ? "" : "; ", r.sMismatchDetail.c_str(),
                 r.sMismatchImage.empty() ? "" : "; the layer at that frame: ", r.sMismatchImage.c_str());
    return 1;
}
