#include "sound/music_stream.h"

#include <string>

namespace quor {

MusicStream::MusicStream(std::unique_ptr<SoundStream> s, bool loop)
    : stream(std::move(s)), bLoop(loop), nChannels(stream->nChannels), nSampleRate(stream->nSampleRate) {
    for (Chunk& c : ring) c.vSamples.resize(size_t(nChunkFrames) * nChannels);
    worker = std::thread(&MusicStream::Work, this);
}

MusicStream::~MusicStream() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        bQuit = true;
    }
    cvChange.notify_all();
    worker.join();
}

void MusicStream::Work() {
    std::string sCause;
    bool bAnyFrame = false; // a looping file with no frames would spin
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            cvChange.wait(lock, [this] { return bQuit || nWritten - nRead < nRingChunks; });
            if (bQuit) return;
        }
        // The slot is the worker's alone until nWritten moves past it.
        Chunk& c = ring[nWritten % nRingChunks];
        c.nFrames = 0;
        bool bEnd = false;
        while (c.nFrames < nChunkFrames) {
            const int64_t n = stream->Read(c.vSamples.data() + size_t(c.nFrames) * nChannels,
                                           nChunkFrames - c.nFrames, sCause);
            if (n > 0) {
                c.nFrames += uint32_t(n);
                bAnyFrame = true;
            } else if (n == 0 && bLoop && bAnyFrame && stream->Rewind()) {
                continue;
            } else {
                bEnd = true; // the end, or a damaged file: play what came
                break;
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (c.nFrames > 0) ++nWritten;
            bLast = bEnd;
        }
        cvChange.notify_all();
        if (bEnd) return;
    }
}

const MusicStream::Chunk* MusicStream::Take(bool bWait) {
    std::unique_lock<std::mutex> lock(mutex);
    if (bWait) cvChange.wait(lock, [this] { return bLast || nWritten > nRead; });
    if (nWritten == nRead) return nullptr;
    return &ring[nRead % nRingChunks];
}

void MusicStream::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++nRead;
    }
    cvChange.notify_all();
}

bool MusicStream::Ended() {
    std::lock_guard<std::mutex> lock(mutex);
    return bLast && nWritten == nRead;
}

} // namespace quor
