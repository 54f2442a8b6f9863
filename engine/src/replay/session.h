#pragma once

// The state of a recording or a replay, owned by the engine object.

#include <csignal>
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
    RecordedFrame frame;  // this frame's input: captured, or fed from the file
    RecordedFrame before; // replay: the input of the frame before it
    FrameHasher hasher;
    std::vector<uint32_t> vPicture; // the replayed frame's picture entries

    // Recording, and the signal handlers it replaces while it runs.
    RecordingWriter writer;
    bool bHandlersInstalled = false;
#ifdef _WIN32
    // Windows' C library has only signal().
    void (*previousInt)(int) = nullptr;
    void (*previousTerm)(int) = nullptr;
#else
    struct sigaction previousInt {
    }, previousTerm{};
#endif

    // Replay: a reader over the file, which it reads as the frames need it.
    RecordingReader reader;
    uint64_t nFramesFed = 0;
    ReplayResult result;
};

} // namespace quor
