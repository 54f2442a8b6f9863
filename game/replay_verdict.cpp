/*
 * Turns the outcome of a replay into one line of text and an exit status. The cases are tested in
 * order and the first that fits returns: a full match, then a difference in sound alone, and last
 * the line for everything else.
 */
#include "replay_verdict.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Cuts the text at 511 characters, since vsnprintf never writes past the buffer and always ends it
// with a zero.
std::string format(const char* fmt, ...) {
    char line[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof(line), fmt, args);
    va_end(args);
    return line;
}

} // namespace

ReplayVerdict replayVerdict(quor::ResultCode started, const quor::ReplayResult& r) {
    // Variadic arguments are not converted to fit %llu, and uint64_t is a different type on some
    // platforms.
    const auto n = [](uint64_t v) { return static_cast<unsigned long long>(v); };
    if (started == quor::OK && r.AllMatched()) {
        if (!r.sInterrupted.empty())
            return {format("wildroam-replay: %s; its %llu frames (%.1f s of play) replayed, all matched",
                           r.sInterrupted.c_str(), n(r.nFramesReplayed), r.fRecordedTime),
                    3};
        return {format("wildroam-replay: %llu frames (%.1f s of play) replayed, all matched", n(r.nFramesReplayed),
                       r.fRecordedTime),
                0};
    }
    // A frame number of 0 means no mismatch, so a picture difference takes precedence when both
    // kinds occurred.
    if (r.nFirstMismatch == 0 && r.nFirstSoundMismatch != 0)
        return {format("wildroam-replay: the sound calls of frame %llu differ from the recording (%llu of %llu frames "
                       "replayed)",
                       n(r.nFirstSoundMismatch), n(r.nFramesReplayed), n(r.nFramesRecorded)),
                1};
    std::string line = format("wildroam-replay: frame %llu differs from the recording (%llu of %llu frames replayed, "
                              "%llu differ)",
                              n(r.nFirstMismatch), n(r.nFramesReplayed), n(r.nFramesRecorded), n(r.nMismatchedFrames));
    // Appended outside format, so these texts are not subject to its length limit.
    if (!r.sMismatchDetail.empty()) line += "; " + r.sMismatchDetail;
    if (!r.sMismatchImage.empty()) line += "; the layer at that frame: " + r.sMismatchImage;
    return {line, 1};
}
