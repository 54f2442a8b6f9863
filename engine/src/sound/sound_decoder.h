#pragma once

// How sound files become samples. The back-end table installs one decoder
// (libsndfile on Linux); Sound::LoadFromFile decodes whole files through it,
// and the music streamer reads files a piece at a time.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quor/result_code.h"

namespace quor {

// A float sample (full scale -1..1) as a 16-bit one: scaled by 32767, rounded
// to nearest, held to the 16-bit range; NaN is silence. Every decoder turns
// float files into samples this way, so a file sounds the same through each.
inline int16_t SampleFromFloat(float f) {
    if (!(f == f)) return 0;
    const float fScaled = std::clamp(f * 32767.0f, -32768.0f, 32767.0f);
    return int16_t(std::lrint(fScaled));
}

// One open sound file, read from the start to the end as interleaved 16-bit
// frames.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    // Reads up to nFrames frames into pOut (nChannels samples each). Returns
    // the frames read, 0 at the end, or -1 on a damaged file with the cause in
    // sCause.
    virtual int64_t Read(int16_t* pOut, uint32_t nFrames, std::string& sCause) = 0;
    // Goes back to the first frame; false when the file cannot seek.
    virtual bool Rewind() = 0;

    uint32_t nChannels = 0;   // 1 or 2 (the decoder refuses others)
    uint32_t nSampleRate = 0; // frames a second
    uint64_t nFrames = 0;     // as the file claims it; reading tells the truth
};

class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;
    // Opens a file on disk. Null on failure, with NO_FILE (cannot be opened)
    // or FAIL (not a sound file we play) in code and the cause in sCause.
    virtual std::unique_ptr<SoundStream> Open(const std::string& sFile, ResultCode& code, std::string& sCause) = 0;
    // Opens a file held in memory (a pack entry); the stream owns the bytes.
    // Null on failure, with the cause in sCause.
    virtual std::unique_ptr<SoundStream> OpenMemory(std::vector<char> vBytes, std::string& sCause) = 0;
};

// The installed decoder; null when sound is left out of the build.
extern std::unique_ptr<SoundDecoder> soundDecoder;

} // namespace quor
