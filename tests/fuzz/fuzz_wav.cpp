// The input as a WAV file on disk and held in memory (a pack entry), both
// through the browser build's WAV reader. The two must agree: the same
// refusal and reason, or the same samples; and reading never yields more
// frames than the header promised.

#include <cstring>
#include <vector>

#include "backends/wav/sound_decoder_wav.h"
#include "fuzz_support.h"

namespace {

lffuzz::MemoryFile* wavFile = nullptr;

// Every frame, read in pieces of odd sizes; empty with the cause on a
// refusal.
std::vector<int16_t> Decode(std::unique_ptr<quor::SoundStream> s, std::string& sCause) {
    std::vector<int16_t> v;
    if (!s) {
        LF_FUZZ_CHECK(!sCause.empty() && sCause.find('\n') == std::string::npos);
        return v;
    }
    LF_FUZZ_CHECK(s->nChannels == 1 || s->nChannels == 2);
    LF_FUZZ_CHECK(s->nSampleRate > 0);
    std::vector<int16_t> piece(size_t(999) * s->nChannels);
    for (uint32_t nWant = 1;; nWant = nWant * 7 % 999 + 1) {
        const int64_t n = s->Read(piece.data(), nWant, sCause);
        LF_FUZZ_CHECK(n >= -1 && n <= int64_t(nWant));
        if (n <= 0) break;
        v.insert(v.end(), piece.begin(), piece.begin() + n * s->nChannels);
    }
    LF_FUZZ_CHECK(v.size() <= s->nFrames * s->nChannels);
    LF_FUZZ_CHECK(s->Rewind());
    return v;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wavFile = new lffuzz::MemoryFile("wav");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quor::SoundDecoder_Wav wav;
    wavFile->Write(data, size);
    quor::ResultCode code = quor::OK;
    std::string sFileCause, sMemoryCause;
    const std::vector<int16_t> fromFile = Decode(wav.Open(wavFile->Path(), code, sFileCause), sFileCause);
    const std::vector<int16_t> fromMemory =
        Decode(wav.OpenMemory(std::vector<char>(data, data + size), sMemoryCause), sMemoryCause);
    LF_FUZZ_CHECK(sFileCause == sMemoryCause);
    LF_FUZZ_CHECK(fromFile == fromMemory);
    return 0;
}
