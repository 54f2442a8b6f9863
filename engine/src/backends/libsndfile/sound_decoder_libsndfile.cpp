#include "backends/libsndfile/sound_decoder_libsndfile.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "resources/file_error.h"

namespace quor {

namespace {

// Rates beyond this are no sound file of ours; the bound also keeps a forged
// header from asking for absurd buffers later.
constexpr int nMaxRate = 384000;

// A file held in memory, read through libsndfile's virtual I/O.
struct MemoryFile {
    std::vector<char> vBytes;
    sf_count_t nPos = 0;

    static sf_count_t Length(void* p) { return sf_count_t(static_cast<MemoryFile*>(p)->vBytes.size()); }
    static sf_count_t Seek(sf_count_t nOffset, int whence, void* p) {
        auto* m = static_cast<MemoryFile*>(p);
        const sf_count_t nBase = whence == SEEK_CUR ? m->nPos : whence == SEEK_END ? Length(p) : 0;
        const sf_count_t nTo = nBase + nOffset;
        if (nTo < 0 || nTo > Length(p)) return -1;
        m->nPos = nTo;
        return m->nPos;
    }
    static sf_count_t Read(void* pOut, sf_count_t nCount, void* p) {
        auto* m = static_cast<MemoryFile*>(p);
        const sf_count_t n = std::min(nCount, Length(p) - m->nPos);
        if (n <= 0) return 0;
        std::memcpy(pOut, m->vBytes.data() + m->nPos, size_t(n));
        m->nPos += n;
        return n;
    }
    static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* p) { return static_cast<MemoryFile*>(p)->nPos; }
};

SF_VIRTUAL_IO memoryIO = {&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write,
                          &MemoryFile::Tell};

// libsndfile's words, without the trailing full stop and in one line.
std::string Words(SNDFILE* sf) {
    std::string s = sf_strerror(sf);
    while (!s.empty() && (s.back() == '.' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    for (char& c : s)
        if (c == '\n') c = ' ';
    return s.empty() ? "not a sound file" : s;
}

class Stream_LibSndFile : public SoundStream {
public:
    Stream_LibSndFile(SNDFILE* f, const SF_INFO& info, std::unique_ptr<MemoryFile> mem)
        : sf(f), memory(std::move(mem)) {
        nChannels = uint32_t(info.channels);
        nSampleRate = uint32_t(info.samplerate);
        nFrames = info.frames > 0 ? uint64_t(info.frames) : 0;
        // Read as 16-bit, float data comes back unscaled (0.5 as 0); those
        // files are read as floats and scaled here.
        const int nSub = info.format & SF_FORMAT_SUBMASK;
        bFloat = nSub == SF_FORMAT_FLOAT || nSub == SF_FORMAT_DOUBLE;
    }
    ~Stream_LibSndFile() override { sf_close(sf); }

    int64_t Read(int16_t* pOut, uint32_t n, std::string& sCause) override {
        const sf_count_t nRead = bFloat ? ReadFloat(pOut, n) : sf_readf_short(sf, pOut, sf_count_t(n));
        if (nRead < sf_count_t(n) && sf_error(sf) != SF_ERR_NO_ERROR) {
            sCause = Words(sf);
            return -1;
        }
        return nRead < 0 ? 0 : int64_t(nRead);
    }

    bool Rewind() override { return sf_seek(sf, 0, SEEK_SET) == 0; }

private:
    // A piece at a time through a fixed buffer: music reads run on the worker
    // every chunk and allocate nothing.
    sf_count_t ReadFloat(int16_t* pOut, uint32_t n) {
        sf_count_t nDone = 0;
        while (nDone < sf_count_t(n)) {
            const sf_count_t nWant = std::min<sf_count_t>(sf_count_t(n) - nDone, sf_count_t(nFloatFrames));
            const sf_count_t nGot = sf_readf_float(sf, fScratch, nWant);
            if (nGot <= 0) break;
            const size_t nSamples = size_t(nGot) * nChannels;
            int16_t* pTo = pOut + size_t(nDone) * nChannels;
            for (size_t i = 0; i < nSamples; ++i) pTo[i] = SampleFromFloat(fScratch[i]);
            nDone += nGot;
            if (nGot < nWant) break;
        }
        return nDone;
    }

    static constexpr uint32_t nFloatFrames = 1024;
    SNDFILE* sf;
    std::unique_ptr<MemoryFile> memory; // the bytes of a file held in memory
    bool bFloat = false;
    float fScratch[nFloatFrames * 2];
};

// Wraps an opened file, or refuses one we do not play.
std::unique_ptr<SoundStream> Wrap(SNDFILE* sf, const SF_INFO& info, std::unique_ptr<MemoryFile> mem,
                                  std::string& sCause) {
    if (sf == nullptr) {
        sCause = Words(nullptr);
        return nullptr;
    }
    if (info.channels != 1 && info.channels != 2) {
        sCause = "has " + std::to_string(info.channels) + " channels; only mono and stereo play";
    } else if (info.samplerate <= 0 || info.samplerate > nMaxRate) {
        sCause = "has an unplayable sample rate (" + std::to_string(info.samplerate) + ")";
    } else {
        return std::make_unique<Stream_LibSndFile>(sf, info, std::move(mem));
    }
    sf_close(sf);
    return nullptr;
}

} // namespace

std::unique_ptr<SoundStream> SoundDecoder_LibSndFile::Open(const std::string& sFile, ResultCode& code,
                                                           std::string& sCause) {
    // The system's reason for a file that cannot be opened at all, in the
    // words every other load uses.
    std::error_code ec;
    std::FILE* probe = std::filesystem::is_directory(sFile, ec) ? nullptr : std::fopen(sFile.c_str(), "rb");
    if (probe == nullptr) {
        code = NO_FILE;
        sCause = ReadCause(std::filesystem::is_directory(sFile, ec) ? EISDIR : errno);
        return nullptr;
    }
    std::fclose(probe);
    code = FAIL;
    SF_INFO info{};
    SNDFILE* sf = sf_open(sFile.c_str(), SFM_READ, &info);
    return Wrap(sf, info, nullptr, sCause);
}

std::unique_ptr<SoundStream> SoundDecoder_LibSndFile::OpenMemory(std::vector<char> vBytes, std::string& sCause) {
    auto mem = std::make_unique<MemoryFile>();
    mem->vBytes = std::move(vBytes);
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&memoryIO, SFM_READ, &info, mem.get());
    return Wrap(sf, info, std::move(mem), sCause);
}

} // namespace quor
