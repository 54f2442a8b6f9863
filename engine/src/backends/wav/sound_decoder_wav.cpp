/*
 * Decodes WAV audio, from a file or from memory, into interleaved 16-bit samples. Both entry
 * points put their source in a Bytes, which offers the same positioned reads for either, and hand
 * it to Wrap. There ReadLayout walks the chunks and checks the format, and only an accepted layout
 * becomes a Stream_Wav. The stream owns the source and converts blocks as they are asked for, so a
 * disk file stays open as long as its stream lives.
 */
#include "backends/wav/sound_decoder_wav.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "resources/file_error.h"

namespace quor {

namespace {

constexpr uint32_t nMaxRate = 384000; // as the libsndfile decoder bounds it
constexpr uint16_t TAG_PCM = 1;
constexpr uint16_t TAG_FLOAT = 3;
constexpr uint16_t TAG_EXTENSIBLE = 0xFFFE;

// WAV numbers are little-endian: bytes 34 12 give 0x1234 whatever the host's own order.
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The bytes of the file: on disk, read where asked, or held in memory.
class Bytes {
public:
    // Takes ownership of an open file. If its size cannot be found it stays 0, every ReadAt then
    // returns nothing, and ReadLayout answers "not a WAV file".
    explicit Bytes(std::FILE* f) : file(f) {
        if (std::fseek(file, 0, SEEK_END) == 0) {
            const long n = std::ftell(file);
            nSize = n > 0 ? uint64_t(n) : 0;
        }
    }
    // nSize is taken from memory, as v has been moved from. This relies on memory being declared
    // before nSize, since members are initialised in that order.
    explicit Bytes(std::vector<char> v) : memory(std::move(v)), nSize(memory.size()) {}
    ~Bytes() {
        if (file != nullptr) std::fclose(file);
    }
    // A copy would close the same file a second time.
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    uint64_t Size() const { return nSize; }
    // Copies up to n bytes from nAt; returns how many there were.
    size_t ReadAt(uint64_t nAt, void* p, size_t n) {
        // Also keeps the subtraction below from wrapping.
        if (nAt >= nSize) return 0;
        n = size_t(std::min<uint64_t>(n, nSize - nAt));
        if (file == nullptr) {
            std::memcpy(p, memory.data() + nAt, n);
            return n;
        }
        // Each read seeks for itself, so callers may jump about freely.
        if (std::fseek(file, long(nAt), SEEK_SET) != 0) return 0;
        return std::fread(p, 1, n, file);
    }

private:
    std::FILE* file = nullptr;
    std::vector<char> memory;
    uint64_t nSize = 0;
};

// What the header says about the samples.
struct Layout {
    uint16_t nTag = 0;
    uint32_t nChannels = 0;
    uint32_t nRate = 0;
    uint32_t nBits = 0;
    uint64_t nDataAt = 0;
    uint64_t nDataBytes = 0;
};

// Reads the chunks up to the samples; an empty string when they play, else
// why not.
std::string ReadLayout(Bytes& bytes, Layout& out) {
    unsigned char head[12];
    // The RIFF size in bytes 4 to 7 is not consulted; the bounds come from Bytes.
    if (bytes.ReadAt(0, head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return "not a WAV file";
    bool bFormat = false, bData = false;
    uint64_t nAt = 12;
    // The two chunks may come in either order, and others are skipped. Running out of bytes ends
    // the walk, and the checks after it say which chunk is missing.
    while (!(bFormat && bData)) {
        unsigned char chunk[8];
        if (bytes.ReadAt(nAt, chunk, 8) != 8) break;
        const uint32_t nSize = U32(chunk + 4);
        const uint64_t nBody = nAt + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !bFormat) {
            // 26 bytes reach just past the first two of the subformat, at offset 24, which hold
            // the encoding.
            unsigned char f[26];
            const size_t nGot = bytes.ReadAt(nBody, f, std::min<size_t>(sizeof f, nSize));
            if (nSize < 16 || nGot < 16) return "has a damaged format chunk";
            out.nTag = U16(f);
            out.nChannels = U16(f + 2);
            out.nRate = U32(f + 4);
            out.nBits = U16(f + 14);
            // The extensible header names the encoding in its subformat.
            if (out.nTag == TAG_EXTENSIBLE) {
                if (nGot < 26) return "has a damaged format chunk";
                out.nTag = U16(f + 24);
            }
            bFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !bData) {
            // With 1000 bytes claimed and 600 left, 600 are used.
            out.nDataAt = nBody;
            // A header written before its samples ended may claim more than
            // the file holds: what is there plays.
            out.nDataBytes = std::min<uint64_t>(nSize, bytes.Size() - std::min(bytes.Size(), nBody));
            bData = true;
        }
        // Odd-sized chunks are followed by a padding byte their size leaves out: a chunk at 12
        // with size 5 has its body at 20 and the next chunk at 26. The position is 64-bit, so a
        // huge size cannot wrap it backwards.
        nAt = nBody + nSize + (nSize & 1);
    }
    if (!bFormat) return "has no format chunk";
    if (!bData) return "has no data chunk";
    const bool bInt = out.nTag == TAG_PCM && (out.nBits == 8 || out.nBits == 16 || out.nBits == 24 || out.nBits == 32);
    const bool bFloat = out.nTag == TAG_FLOAT && out.nBits == 32;
    if (!bInt && !bFloat)
        return "is encoded as format " + std::to_string(out.nTag) + " with " + std::to_string(out.nBits) +
               " bits; only 8, 16, 24 and 32-bit PCM and 32-bit float play";
    if (out.nChannels != 1 && out.nChannels != 2)
        return "has " + std::to_string(out.nChannels) + " channels; only mono and stereo play";
    if (out.nRate == 0 || out.nRate > nMaxRate)
        return "has an unplayable sample rate (" + std::to_string(out.nRate) + ")";
    return {};
}

class Stream_Wav : public SoundStream {
public:
    // A frame is one sample for each channel: 16-bit stereo takes 16 / 8 * 2 = 4 bytes. The
    // division into frames drops an incomplete last one, so 1003 such bytes give 250.
    Stream_Wav(std::unique_ptr<Bytes> b, const Layout& l)
        : bytes(std::move(b)), layout(l), nFrameBytes(l.nBits / 8 * l.nChannels) {
        nChannels = l.nChannels;
        nSampleRate = l.nRate;
        // The layout was checked before (1 or 2 channels, 8 to 32 bits); a
        // stream of no frames is what a frame of no bytes could only give.
        nFrames = nFrameBytes != 0 ? l.nDataBytes / nFrameBytes : 0;
    }

    // Counts in frames, so pOut needs room for nWant * nChannels samples. Returns 0 at the end,
    // and -1 with a cause only when a read fails before any frame was delivered.
    int64_t Read(int16_t* pOut, uint32_t nWant, std::string& sCause) override {
        uint64_t nDone = 0;
        // Only whole frames go into a block: 24-bit stereo has 6-byte frames, so 1365 of them fill
        // 8190 of the 8192 bytes.
        const uint32_t nPerBlock = uint32_t(sizeof vBlock / nFrameBytes);
        while (nDone < nWant && nNext < nFrames) {
            const uint32_t n = uint32_t(std::min<uint64_t>({nWant - nDone, nFrames - nNext, nPerBlock}));
            const size_t nGot = bytes->ReadAt(layout.nDataAt + nNext * nFrameBytes, vBlock, size_t(n) * nFrameBytes);
            const uint32_t nWhole = uint32_t(nGot / nFrameBytes);
            Convert(pOut + nDone * nChannels, size_t(nWhole) * nChannels);
            nDone += nWhole;
            nNext += nWhole;
            if (nWhole < n) {
                // Frames already converted are delivered first. nNext stays at the frame that
                // failed, so the next call tries it again and reports the error if it still cannot
                // be read.
                if (nDone > 0) break;
                sCause = "could not be read to its end";
                return -1;
            }
        }
        return int64_t(nDone);
    }

    bool Rewind() override {
        // Enough by itself, since each read computes its file position from nNext.
        nNext = 0;
        return true;
    }

private:
    // Converts from the start of vBlock; nSamples counts the samples of all channels together.
    void Convert(int16_t* pOut, size_t nSamples) const {
        const unsigned char* p = vBlock;
        switch (layout.nBits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes
            // 32512.
            for (size_t i = 0; i < nSamples; ++i) pOut[i] = int16_t((int(p[i]) - 128) * 256);
            break;
        case 16:
            for (size_t i = 0; i < nSamples; ++i) pOut[i] = int16_t(U16(p + 2 * i));
            break;
        case 24: // the top two bytes of each
            // Skipping the low byte cuts rather than rounds: 0x123456 becomes 0x1234.
            for (size_t i = 0; i < nSamples; ++i) pOut[i] = int16_t(U16(p + 3 * i + 1));
            break;
        default:
            for (size_t i = 0; i < nSamples; ++i) {
                if (layout.nTag == TAG_FLOAT) {
                    // The bits are assembled first and then copied into the float, which avoids an
                    // unaligned or aliased read.
                    const uint32_t u = U32(p + 4 * i);
                    float f;
                    std::memcpy(&f, &u, sizeof f);
                    pOut[i] = SampleFromFloat(f);
                } else {
                    pOut[i] = int16_t(U16(p + 4 * i + 2));
                }
            }
            break;
        }
    }

    std::unique_ptr<Bytes> bytes;
    const Layout layout;
    const uint32_t nFrameBytes;
    uint64_t nNext = 0; // the next frame to read
    unsigned char vBlock[8192];
};

std::unique_ptr<SoundStream> Wrap(std::unique_ptr<Bytes> bytes, std::string& sCause) {
    Layout layout;
    sCause = ReadLayout(*bytes, layout);
    // Returning here destroys bytes, which closes a file it holds.
    if (!sCause.empty()) return nullptr;
    return std::make_unique<Stream_Wav>(std::move(bytes), layout);
}

} // namespace

std::unique_ptr<SoundStream> SoundDecoder_Wav::Open(const std::string& sFile, ResultCode& code, std::string& sCause) {
    std::error_code ec;
    // On some systems fopen opens a folder for reading and only the reads fail, so folders are
    // sorted out first. A missing path is no folder and gets its cause from fopen.
    const bool bFolder = std::filesystem::is_directory(sFile, ec);
    std::FILE* f = bFolder ? nullptr : std::fopen(sFile.c_str(), "rb");
    if (f == nullptr) {
        code = NO_FILE;
        sCause = ReadCause(bFolder ? EISDIR : errno);
        return nullptr;
    }
    // Set before the header is read, and left so even when a stream is returned: the pointer tells
    // success, not code.
    code = FAIL;
    return Wrap(std::make_unique<Bytes>(f), sCause);
}

// The buffer moves into the stream, so the caller need not keep it alive.
std::unique_ptr<SoundStream> SoundDecoder_Wav::OpenMemory(std::vector<char> vBytes, std::string& sCause) {
    return Wrap(std::make_unique<Bytes>(std::move(vBytes)), sCause);
}

} // namespace quor
