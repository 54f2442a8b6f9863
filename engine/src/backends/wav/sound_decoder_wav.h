#pragma once

// WAV files read by our own code, for builds without libsndfile (the
// browser): integer PCM of 8, 16, 24 and 32 bits and 32-bit float, mono or
// stereo, plain or in the extensible header. Samples come out as 16-bit the
// way libsndfile gives them: 8-bit centred and shifted up, wider integers cut
// to their top 16 bits, floats (-1..1) scaled by 32767 and rounded.

#include "sound/sound_decoder.h"

namespace quor {

class SoundDecoder_Wav : public SoundDecoder {
public:
    std::unique_ptr<SoundStream> Open(const std::string& sFile, ResultCode& code, std::string& sCause) override;
    std::unique_ptr<SoundStream> OpenMemory(std::vector<char> vBytes, std::string& sCause) override;
};

} // namespace quor
