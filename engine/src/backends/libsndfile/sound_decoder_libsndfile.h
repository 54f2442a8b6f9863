#pragma once

// Sound files through libsndfile: WAV, FLAC, Ogg Vorbis, Opus, and MP3 where
// the installed library reads it. Pack entries are read from memory through
// its virtual I/O.

#include "sound/sound_decoder.h"

namespace quor {

class SoundDecoder_LibSndFile : public SoundDecoder {
public:
    std::unique_ptr<SoundStream> Open(const std::string& sFile, ResultCode& code, std::string& sCause) override;
    std::unique_ptr<SoundStream> OpenMemory(std::vector<char> vBytes, std::string& sCause) override;
};

} // namespace quor
