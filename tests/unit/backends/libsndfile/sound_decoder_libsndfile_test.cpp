/*
 * Checks sound loading from files, from a resource pack and from samples in memory. Most tests
 * generate samples, have libsndfile write them to a temporary directory, load the file and compare
 * samples, channel count and rate. The failure tests start from a sound that is already loaded, so
 * that a refused load must visibly empty it, and file failures must also leave a reason in the
 * last file error. That error is shared state and is read straight after the load it belongs to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "quor/file_error.h"
#include "quor/resource_pack.h"
#include "quor/sound.h"
#include "sound_files.h"

namespace {

using lftest::Pcm;

class SoundLoading : public lftest::SoundFiles {};

// Each format the decoder reads, written by libsndfile itself: the frames,
// channels and rate come back, and lossless formats give the very samples.
TEST_F(SoundLoading, EveryFormatDecodesWhole) {
    struct Case {
        const char* name;
        int nFormat;
        uint32_t nChannels, nRate;
        bool bExact;
    };
    const Case cases[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, true},
        {"b.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 22050, true},
        {"b2.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 8000, true},
        {"c.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, true},
        {"d.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, false},
        {"e.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000, false},
        {"f.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Half a second at any rate, for example 22050 frames at 44100 Hz, which is why the
        // duration below is compared with 0.5.
        const uint32_t nFrames = c.nRate / 2;
        const Pcm v = lftest::Sine(440.0, 0.5, nFrames, c.nRate, c.nChannels);
        if (!lftest::WriteSound(Path(c.name), c.nFormat, v, c.nChannels, c.nRate)) {
            // MP3 only where the installed libsndfile writes it.
            EXPECT_EQ(c.nFormat & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
            continue;
        }
        quor::Sound s;
        ASSERT_EQ(s.LoadFromFile(Path(c.name)), quor::OK) << quor::GetLastFileError();
        EXPECT_EQ(s.GetChannelCount(), c.nChannels);
        EXPECT_EQ(s.GetSampleRate(), c.nRate);
        // Lossy codecs pad the ends a little.
        EXPECT_NEAR(s.GetDuration(), 0.5f, c.bExact ? 1e-6f : 0.06f);
        if (c.bExact) {
            // Besides the values this compares the length, so an extra or missing frame fails too.
            EXPECT_EQ(s.GetSamples(), v);
        } else {
            // About the level written, away from the codec's start and end.
            const std::vector<int16_t>& got = s.GetSamples();
            double fSum = 0.0;
            // The middle half of the samples. For 22050 of them that is 5512 up to, but not
            // including, 16537.
            const size_t from = got.size() / 4, to = got.size() * 3 / 4;
            for (size_t i = from; i < to; ++i) fSum += double(got[i]) * got[i];
            // A sine's root mean square is its peak divided by the square root of 2. Amplitude 0.5
            // peaks at 16384, giving about 11585, and the tolerance of 600 is roughly 5 percent of
            // that.
            EXPECT_NEAR(std::sqrt(fSum / double(to - from)), 16384.0 / std::sqrt(2.0), 600.0);
        }
    }
}

TEST_F(SoundLoading, APackEntryDecodesFromMemory) {
    const Pcm v = lftest::Noise(1000, 2);
    ASSERT_TRUE(lftest::WriteSound(Path("n.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, v, 2, 32000));
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    quor::ResourcePack out;
    ASSERT_TRUE(out.AddFile("n.flac"));
    ASSERT_TRUE(out.SavePack("p.pak", "key"));
    quor::ResourcePack pack;
    ASSERT_TRUE(pack.LoadPack("p.pak", "key"));
    // Back in the old directory, the bare name "n.flac" no longer points at the loose file, so the
    // load has to use the pack.
    std::filesystem::current_path(cwd);

    quor::Sound s;
    ASSERT_EQ(s.LoadFromFile("n.flac", &pack), quor::OK) << quor::GetLastFileError();
    EXPECT_EQ(s.GetSamples(), v);
    EXPECT_EQ(s.GetSampleRate(), 32000u);
    // The same object still holds the first sound here, so the check after this also shows that a
    // failed load unloads it.
    EXPECT_EQ(s.LoadFromFile("m.flac", &pack), quor::FAIL);
    EXPECT_FALSE(s.IsLoaded());
    EXPECT_EQ(quor::GetLastFileError(), "cannot load sound \"m.flac\": not in the resource pack");
}

// Each kind of bad file: the result, an empty sound, and a reason that names
// the file and says what is wrong (libsndfile's words where it has them).
TEST_F(SoundLoading, BadFilesAreRefusedWithTheirReason) {
    const Pcm v = lftest::Sine(440.0, 0.5, 4800, 48000);
    ASSERT_TRUE(lftest::WriteSound(Path("good.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, v, 1, 48000));
    std::ifstream in(Path("good.wav"), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto write = [this](const char* name, const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed when the statement ends,
        // before anything loads it.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    };
    write("text.wav", "this is no sound at all, just some words in a file\n");
    // Twenty bytes cover the 12-byte RIFF header and the 8-byte head of the next chunk, with none
    // of its contents.
    write("header.wav", good.substr(0, 20));
    write("empty.wav", "");
    ASSERT_TRUE(lftest::WriteSound(Path("none.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, {}, 1, 48000));
    // 300 samples over 3 channels are 100 whole frames, so the channel count is the one thing to
    // refuse.
    ASSERT_TRUE(lftest::WriteSound(Path("three.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, Pcm(300, 1), 3, 48000));
    std::filesystem::create_directory(Path("folder.wav"));

    struct Case {
        const char* name;
        quor::ResultCode code;
        const char* cause;
    };
    const Case cases[] = {
        {"missing.wav", quor::NO_FILE, "no such file"},
        {"folder.wav", quor::NO_FILE, "is a directory, not a file"},
        {"text.wav", quor::FAIL, "Format not recognised"},
        {"header.wav", quor::FAIL, ""}, // libsndfile's words for a cut-off header
        {"empty.wav", quor::FAIL, ""},
        {"none.wav", quor::FAIL, "holds no samples"},
        {"three.wav", quor::FAIL, "has 3 channels; only mono and stereo play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quor::Sound s;
        ASSERT_EQ(s.LoadFromSamples(v.data(), 4800, 1, 48000), quor::OK);
        EXPECT_EQ(s.LoadFromFile(Path(c.name)), c.code);
        EXPECT_FALSE(s.IsLoaded());
        const std::string want = "cannot load sound \"" + Path(c.name) + "\": ";
        const std::string& got = quor::GetLastFileError();
        EXPECT_EQ(got.substr(0, want.size()), want);
        EXPECT_GT(got.size(), want.size());
        // An empty cause marks rows whose wording belongs to libsndfile. For these it is enough
        // that some text follows the prefix.
        if (*c.cause != '\0') {
            EXPECT_EQ(got.substr(want.size()), c.cause);
        }
    }
}

TEST_F(SoundLoading, SamplesAreCheckedAndDigestedByContent) {
    const Pcm v = lftest::Noise(100, 2);
    quor::Sound a, b;
    ASSERT_EQ(a.LoadFromSamples(v.data(), 100, 2, 44100), quor::OK);
    ASSERT_EQ(b.LoadFromSamples(v.data(), 100, 2, 44100), quor::OK);
    EXPECT_EQ(a.GetDigest(), b.GetDigest());
    // The same samples at another rate must give another digest, so the digest covers the rate as
    // well as the data.
    ASSERT_EQ(b.LoadFromSamples(v.data(), 100, 2, 22050), quor::OK);
    EXPECT_NE(a.GetDigest(), b.GetDigest());
    // Each row breaks one argument: null data, no frames, three channels, a zero rate and a rate
    // too high. 50 frames of 3 channels are 150 samples, within the 200 that exist.
    const struct {
        const int16_t* p;
        uint32_t nFrames, nChannels, nRate;
    } bad[] = {{nullptr, 100, 2, 44100},
               {v.data(), 0, 2, 44100},
               {v.data(), 50, 3, 44100},
               {v.data(), 100, 2, 0},
               {v.data(), 100, 2, 400000}};
    for (const auto& c : bad) {
        EXPECT_EQ(b.LoadFromSamples(c.p, c.nFrames, c.nChannels, c.nRate), quor::FAIL);
        EXPECT_FALSE(b.IsLoaded());
        EXPECT_EQ(b.GetDigest(), 0u);
    }
}

} // namespace
