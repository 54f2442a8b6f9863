#pragma once

// What a replay found: see Lumenforge::ReplayFrom.

#include <cstdint>
#include <string>

namespace quor {

/// What a replay found, from Lumenforge::GetReplayResult. Filled in by
/// ReplayFrom (the recording's header) and by Start (the frames). A plain
/// value; read it on the thread that called Start, after Start returns.
struct ReplayResult {
    /// Why the recording was refused, in one line; empty when it was accepted.
    std::string sError;
    /// The program that made the recording (its application name).
    std::string sProgram;
    /// Frames the recording holds.
    uint64_t nFramesRecorded = 0;
    /// Seconds of play the recording holds: the sum of its frame times.
    double fRecordedTime = 0.0;
    /// Frames run so far in this replay.
    uint64_t nFramesReplayed = 0;
    /// The first frame (counted from 1) whose picture differs from the
    /// recorded one; a replay that stops before the recording ends, or runs on
    /// past it, differs at the first frame it did not match. 0 when none.
    uint64_t nFirstMismatch = 0;
    /// How many frames differed.
    uint64_t nMismatchedFrames = 0;
    /// Layer 0 as it was drawn in the first differing frame, saved as a PNG
    /// beside the recording; empty when there was none or it could not be saved.
    std::string sMismatchImage;

    /// True when the recording was accepted and every recorded frame was
    /// replayed with the same picture.
    bool AllMatched() const {
        return sError.empty() && nFirstMismatch == 0 && nFramesReplayed == nFramesRecorded;
    }
};

} // namespace quor
