#pragma once

// The state of a recording or a replay, owned by the engine object.

#include <cstdint>
#include <string>
#include <vector>

#include "quor/replay.h"
#include "replay/frame_hash.h"
#include "replay/recording_format.h"

namespace quor {

class Session {
public:
    enum class Mode { RECORD, REPLAY };
    explicit Session(Mode m) : mode(m) {}

    Mode mode;
    std::string sFile;
    RecordedFrame frame; // this frame's input: captured, or fed from the file
    FrameHasher hasher;

    // Recording.
    RecordingWriter writer;

    // Replay: the whole file, read once, and a reader over it.
    std::vector<uint8_t> data;
    RecordingReader reader;
    uint64_t nFramesFed = 0;
    ReplayResult result;
};

} // namespace quor
