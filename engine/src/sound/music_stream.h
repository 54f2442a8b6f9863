#pragma once

// Music decoded a chunk at a time on a worker thread, never whole (in the
// browser, on the engine thread as each chunk is taken). The
// worker fills a small ring of chunks ahead of the player; the engine thread
// takes them in order. The chunks are the same whatever the timing: the file
// is cut into chunks of a fixed length, a looping piece running on into its
// start, so only the last chunk of a piece that does not loop is short.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound_decoder.h"

namespace quor {

class MusicStream {
public:
    // Frames per chunk, and chunks decoded ahead at most.
    static constexpr uint32_t nChunkFrames = 4096;
    static constexpr uint32_t nRingChunks = 8;

    // Starts the worker on an opened stream.
    MusicStream(std::unique_ptr<SoundStream> stream, bool bLoop);
    // Stops and joins the worker.
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    struct Chunk {
        std::vector<int16_t> vSamples; // nChunkFrames * channels, filled up to nFrames
        uint32_t nFrames = 0;
    };
    // The next chunk in order, or null when none is ready (bWait false) or
    // the piece has ended. bWait blocks until the worker has decoded it.
    // Hand it back with Release before taking another.
    const Chunk* Take(bool bWait);
    void Release();
    // True once every chunk of the piece has been taken.
    bool Ended();

    uint32_t GetChannels() const { return nChannels; }
    uint32_t GetSampleRate() const { return nSampleRate; }

private:
    void Work();
    // Decodes the next chunk into c; true when the piece has ended.
    bool Fill(Chunk& c);

    std::unique_ptr<SoundStream> stream;
    const bool bLoop;
    const uint32_t nChannels;
    const uint32_t nSampleRate;
    Chunk ring[nRingChunks];
    std::mutex mutex;
    std::condition_variable cvChange;
    uint64_t nWritten = 0; // chunks the worker has filled
    uint64_t nRead = 0;    // chunks handed back
    bool bLast = false;    // the worker is done: nWritten is final
    bool bQuit = false;
    bool bAnyFrame = false; // a looping file with no frames would spin
    std::string sCause;     // why a damaged file ended early
    std::thread worker;     // none in the browser, which has no threads
};

} // namespace quor
