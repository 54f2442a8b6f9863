#include "sound/music_stream.h"

#include <string>

namespace quor {

MusicStream::MusicStream(std::unique_ptr<SoundStream> s, bool loop)
    : stream(std::move(s)), bLoop(loop), nChannels(stream->nChannels), nSampleRate(stream->nSampleRate) {
    for (Chunk& c : ring) c.vSamples.resize(size_t(nChunkFrames) * nChannels);
#ifndef __EMSCRIPTEN__
    worker = std::thread(&MusicStream::Work, this);
#endif
}

MusicStream::~MusicStream() {
#ifndef __EMSCRIPTEN__
    {
        std::lock_guard<std::mutex> lock(mutex);
        bQuit = true;
    }
    cvChange.notify_all();
    worker.join();
#endif
}

bool MusicStream::Fill(Chunk& c) {
    c.nFrames = 0;
    while (c.nFrames < nChunkFrames) {
        const int64_t n =
            stream->Read(c.vSamples.data() + size_t(c.nFrames) * nChannels, nChunkFrames - c.nFrames, sCause);
        if (n > 0) {
            c.nFrames += uint32_t(n);
            bAnyFrame = true;
        } else if (n == 0 && bLoop && bAnyFrame && stream->Rewind()) {
            continue;
        } else {
            return true; // the end, or a damaged file: play what came
        }
    }
    return false;
}

void MusicStream::Work() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            cvChange.wait(lock, [this] { return bQuit || nWritten - nRead < nRingChunks; });
            if (bQuit) return;
        }
        // The slot is the worker's alone until nWritten moves past it.
        Chunk& c = ring[nWritten % nRingChunks];
        const bool bEnd = Fill(c);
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
#ifdef __EMSCRIPTEN__
    // No threads in the page: the chunk asked for is decoded now, on the
    // engine thread, one at a time as the player takes them.
    (void)bWait;
    if (nWritten == nRead && !bLast) {
        Chunk& c = ring[nWritten % nRingChunks];
        bLast = Fill(c);
        if (c.nFrames > 0) ++nWritten;
    }
#else
    if (bWait) cvChange.wait(lock, [this] { return bLast || nWritten > nRead; });
#endif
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
