#pragma once

// What a replay found: see Lumenforge::ReplayFrom.

#include <cstdint>
#include <string>

namespace quor {

struct ReplayResult {
    // Why the recording was refused, in one line; empty when it was accepted.
    std::string sError;
    // The program that made the recording (its application name).
    std::string sProgram;
    uint64_t nFramesRecorded = 0;
    // Seconds of play the recording holds: the sum of its frame times.
    double fRecordedTime = 0.0;
    uint64_t nFramesReplayed = 0;
    // The first frame (counted from 1) whose picture differs from the
    // recorded one; a replay that stops before the recording ends, or runs on
    // past it, differs at the first frame it did not match. 0 when none.
    uint64_t nFirstMismatch = 0;
    uint64_t nMismatchedFrames = 0;
    // Layer 0 as it was drawn in the first differing frame, saved as a PNG
    // beside the recording; empty when there was none or it could not be saved.
    std::string sMismatchImage;

    bool AllMatched() const {
        return sError.empty() && nFirstMismatch == 0 && nFramesReplayed == nFramesRecorded;
    }
};

} // namespace quor
