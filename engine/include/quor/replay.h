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
    /// The layer that differs (layer 0 when the recording does not say) as it
    /// was drawn in the first differing frame, saved as a PNG beside the
    /// recording; empty when there was none or it could not be saved.
    std::string sMismatchImage;
    /// What differs in the first differing frame, in one line, for recordings
    /// of format version 2: "layer 0: its pixels", "layer 1: its settings
    /// (...)", or "layer 0: decal 2: position, tint" (decals counted from 0 in
    /// the order they were queued; the fields are picture, mode, structure,
    /// position, texture coordinates and tint). Empty when nothing differs,
    /// for version 1 recordings, and when the frames differ only in what the
    /// entries cannot tell apart.
    std::string sMismatchDetail;
    /// The recorded input that changed in the first differing frame, by the
    /// names the recording gives its fields ("keys", "mouse buttons", "mouse
    /// position", "wheel", "focus", "window", "resize", "close", "dropped
    /// files", "gamepads"), comma-separated: where to look for why the replay
    /// went another way. Empty when that frame's input was the same as the
    /// frame before's, or nothing differs.
    std::string sMismatchInput;
    /// The first frame (counted from 1) whose sound calls differ from the
    /// recorded ones; 0 when none. Version 1 recordings hold no sound calls,
    /// so their sound is not checked.
    uint64_t nFirstSoundMismatch = 0;
    /// Set when the recording ends without its trailer because the run that
    /// made it was killed: "the recording ends at frame N without its trailer
    /// (the run was interrupted)". Its N frames replay as usual; empty for a
    /// complete recording.
    std::string sInterrupted;

    /// True when the recording was accepted and every recorded frame was
    /// replayed with the same picture and the same sound calls.
    bool AllMatched() const {
        return sError.empty() && nFirstMismatch == 0 && nFirstSoundMismatch == 0 && nFramesReplayed == nFramesRecorded;
    }
};

} // namespace quor
