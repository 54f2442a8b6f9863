// The browser build's WAV reader, checked natively against libsndfile.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "backends/wav/sound_decoder_wav.h"
#include "sound_files.h"
#ifdef LF_TEST_HAVE_LIBSNDFILE // the reference decoder, not in the Windows cross build
#include "backends/libsndfile/sound_decoder_libsndfile.h"
#endif

namespace {

using lftest::Pcm;

// Every frame of a stream, read in pieces that do not divide the reader's
// blocks; fails the test on a read error.
Pcm ReadAll(quor::SoundStream& s) {
    Pcm v;
    std::string sCause;
    std::vector<int16_t> piece(size_t(1237) * s.nChannels);
    for (;;) {
        const int64_t n = s.Read(piece.data(), 1237, sCause);
        EXPECT_GE(n, 0) << sCause;
        if (n <= 0) break;
        v.insert(v.end(), piece.begin(), piece.begin() + n * s.nChannels);
    }
    return v;
}

// A WAV file put together by hand: a format chunk of the given fields, the
// chunks in `middle`, then a data chunk that claims nClaim bytes (0: the
// bytes given).
std::string Wav(uint16_t nTag, uint16_t nChannels, uint32_t nRate, uint16_t nBits, const std::string& data,
                const std::string& middle = "", uint32_t nClaim = 0) {
    auto u16 = [](uint32_t n) { return std::string{char(n & 0xFF), char(n >> 8 & 0xFF)}; };
    auto u32 = [&](uint32_t n) { return u16(n & 0xFFFF) + u16(n >> 16); };
    const uint32_t nAlign = nChannels * nBits / 8;
    const std::string fmt = u16(nTag) + u16(nChannels) + u32(nRate) + u32(nRate * nAlign) + u16(nAlign) + u16(nBits);
    const std::string body = "WAVEfmt " + u32(uint32_t(fmt.size())) + fmt + middle + "data" +
                             u32(nClaim != 0 ? nClaim : uint32_t(data.size())) + data;
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

std::vector<char> Mem(const std::string& s) { return {s.begin(), s.end()}; }

class WavReader : public lftest::SoundFiles {
protected:
    quor::SoundDecoder_Wav wav;
#ifdef LF_TEST_HAVE_LIBSNDFILE
    quor::SoundDecoder_LibSndFile sndfile;

    // The file through both decoders: the same layout and the same samples.
    void ExpectLibsndfileSamples(const std::string& path) {
        SCOPED_TRACE(path);
        quor::ResultCode code = quor::OK;
        std::string sCause;
        auto want = sndfile.Open(path, code, sCause);
        ASSERT_TRUE(want) << sCause;
        auto got = wav.Open(path, code, sCause);
        ASSERT_TRUE(got) << sCause;
        EXPECT_EQ(got->nChannels, want->nChannels);
        EXPECT_EQ(got->nSampleRate, want->nSampleRate);
        EXPECT_EQ(got->nFrames, want->nFrames);
        const Pcm v = ReadAll(*want);
        EXPECT_EQ(ReadAll(*got), v);
        // Music loops by going back to the start.
        ASSERT_TRUE(got->Rewind());
        EXPECT_EQ(ReadAll(*got), v);
    }
#endif
};

#ifdef LF_TEST_HAVE_LIBSNDFILE
TEST_F(WavReader, GivesLibsndfilesSamplesForTheGameSoundsAndEveryEncoding) {
    for (const char* name : {"bump", "catch", "release", "step", "tune"})
        ExpectLibsndfileSamples(std::string(LF_SOURCE_DIR) + "/assets/sounds/" + name + ".wav");
    struct Case {
        const char* name;
        int nFormat;
        uint32_t nChannels;
    };
    const Case cases[] = {
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1},    {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
        {"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1},   {"s32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2},
        {"ext.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(lftest::WriteSound(Path(c.name), c.nFormat, lftest::Noise(5000, c.nChannels), c.nChannels, 32000));
        ExpectLibsndfileSamples(Path(c.name));
    }
}

// Float samples span -1..1 and come out scaled by 32767, rounded to the
// nearest. (libsndfile reads them unscaled unless asked, so the expected
// samples are worked out here from the floats it wrote.)
TEST_F(WavReader, ScalesFloatSamplesToTheSixteenBitRange) {
    std::vector<float> v = {0.0f, 1.0f, -1.0f, 0.5f, -0.25f, 1.0f / 65534.0f, 3.0f / 65534.0f, 2.0f, -2.0f};
    const Pcm noise = lftest::Noise(4000, 1);
    for (int16_t n : noise) v.push_back(float(n) / 32768.0f);
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 48000;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* sf = sf_open(Path("f.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr);
    ASSERT_EQ(sf_writef_float(sf, v.data(), sf_count_t(v.size())), sf_count_t(v.size()));
    sf_close(sf);

    Pcm want;
    for (float f : v) want.push_back(int16_t(std::lrint(std::clamp(f * 32767.0f, -32768.0f, 32767.0f))));
    EXPECT_EQ((Pcm(want.begin(), want.begin() + 9)), (Pcm{0, 32767, -32767, 16384, -8192, 0, 2, 32767, -32768}));
    quor::ResultCode code = quor::OK;
    std::string sCause;
    auto s = wav.Open(Path("f.wav"), code, sCause);
    ASSERT_TRUE(s) << sCause;
    EXPECT_EQ(ReadAll(*s), want);
}
#endif

// A pack entry is read from memory; chunks before the samples are skipped,
// an odd-sized one with its pad byte; a data chunk that claims more than the
// file holds plays the whole frames that are there.
TEST_F(WavReader, ReadsFromMemoryPastOtherChunksAndUpToACutOffEnd) {
    const Pcm v = lftest::Noise(300, 2);
    const std::string samples(reinterpret_cast<const char*>(v.data()), v.size() * 2);
    const std::string list = std::string("LIST\x03\0\0\0abc\0", 12);
    std::string sCause;
    auto s = wav.OpenMemory(Mem(Wav(1, 2, 44100, 16, samples, list)), sCause);
    ASSERT_TRUE(s) << sCause;
    EXPECT_EQ(ReadAll(*s), v);

    // 299 whole frames and a torn one.
    s = wav.OpenMemory(Mem(Wav(1, 2, 44100, 16, samples.substr(0, 299 * 4 + 2), "", 1u << 30)), sCause);
    ASSERT_TRUE(s) << sCause;
    EXPECT_EQ(s->nFrames, 299u);
    EXPECT_EQ(ReadAll(*s), Pcm(v.begin(), v.begin() + 299 * 2));
}

// Each kind of file the reader refuses: the result and the reason, and never
// a crash on the way.
TEST_F(WavReader, RefusesBadFilesWithTheirReason) {
    const std::string good = Wav(1, 1, 22050, 16, std::string(200, '\x10'));
    auto write = [this](const char* name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    };
    std::string fmt15 = good;
    fmt15[16] = 15; // a format chunk too short to hold its fields
    write("text.wav", "this is no sound at all, just some words in a file\n");
    write("header.wav", good.substr(0, 20));
    write("empty.wav", "");
    write("nodata.wav", good.substr(0, 36));
    write("nofmt.wav", std::string("RIFF\x0e\0\0\0WAVEdata\x02\0\0\0\0\0", 22));
    write("short_fmt.wav", fmt15);
    write("three.wav", Wav(1, 3, 22050, 16, std::string(60, '\0')));
    write("adpcm.wav", Wav(2, 1, 22050, 4, std::string(60, '\0')));
    write("b12.wav", Wav(1, 1, 22050, 12, std::string(60, '\0')));
    write("f64.wav", Wav(3, 1, 22050, 64, std::string(64, '\0')));
    write("rate0.wav", Wav(1, 1, 0, 16, std::string(60, '\0')));
    write("ext_cut.wav", Wav(0xFFFE, 1, 22050, 16, std::string(60, '\0')));
    std::filesystem::create_directory(Path("folder.wav"));

    const struct {
        const char* name;
        quor::ResultCode code;
        const char* cause;
    } cases[] = {
        {"missing.wav", quor::NO_FILE, "no such file"},
        {"folder.wav", quor::NO_FILE, "is a directory, not a file"},
        {"text.wav", quor::FAIL, "not a WAV file"},
        {"header.wav", quor::FAIL, "has a damaged format chunk"},
        {"empty.wav", quor::FAIL, "not a WAV file"},
        {"nodata.wav", quor::FAIL, "has no data chunk"},
        {"nofmt.wav", quor::FAIL, "has no format chunk"},
        {"short_fmt.wav", quor::FAIL, "has a damaged format chunk"},
        {"three.wav", quor::FAIL, "has 3 channels; only mono and stereo play"},
        {"adpcm.wav", quor::FAIL,
         "is encoded as format 2 with 4 bits; only 8, 16, 24 and 32-bit PCM and 32-bit float play"},
        {"b12.wav", quor::FAIL,
         "is encoded as format 1 with 12 bits; only 8, 16, 24 and 32-bit PCM and 32-bit float play"},
        {"f64.wav", quor::FAIL,
         "is encoded as format 3 with 64 bits; only 8, 16, 24 and 32-bit PCM and 32-bit float play"},
        {"rate0.wav", quor::FAIL, "has an unplayable sample rate (0)"},
        {"ext_cut.wav", quor::FAIL, "has a damaged format chunk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quor::ResultCode code = quor::OK;
        std::string sCause;
        EXPECT_FALSE(wav.Open(Path(c.name), code, sCause));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(sCause, c.cause);
    }
}

} // namespace
