#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "loopback_fixture.h"
#include "quor/file_error.h"
#include "sound/music_stream.h"
#include "sound/sound_decoder.h"

namespace {

using lftest::nRate;
using lftest::Pcm;

// A piece many chunks long, of noise, so that a lost or repeated block
// cannot hide; stereo plays each channel straight to its speaker, so the
// output must be the file itself.
constexpr uint32_t nPieceFrames = quor::MusicStream::nChunkFrames * 20 + 1234;

class Music : public lftest::Loopback {
protected:
    Pcm piece = lftest::Noise(nPieceFrames, 2);
    std::string sPiece;

    void SetUp() override {
        Loopback::SetUp();
        sPiece = Path("piece.wav");
        ASSERT_TRUE(lftest::WriteSound(sPiece, SF_FORMAT_WAV | SF_FORMAT_PCM_16, piece, 2, nRate));
    }
    // The output from frame nFrom on equals the piece from nAt on, wrapping
    // at its end, for nFrames frames.
    void ExpectPiece(size_t nFrom, size_t nAt, size_t nFrames) {
        ASSERT_LE(nFrom + nFrames, Frames());
        for (size_t i = 0; i < nFrames; ++i)
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ(out[2 * (nFrom + i) + c], piece[2 * ((nAt + i) % nPieceFrames) + c] / 32768.0f)
                    << "output frame " << nFrom + i << " channel " << c;
    }
};

TEST_F(Music, StreamsAFileManyChunksLongWithNoGapAndNoRepeatedBlock) {
    ASSERT_EQ(sound.PlayMusic(sPiece, false, 0.0f), quor::OK);
    EXPECT_TRUE(sound.IsMusicPlaying());
    Run(double(nPieceFrames) / nRate + 0.2);
    ExpectPiece(0, 0, nPieceFrames);
    EXPECT_EQ(lftest::Rms(out, 0, nPieceFrames, Frames()), 0.0);
    EXPECT_FALSE(sound.IsMusicPlaying());
}

TEST_F(Music, ALoopingPieceStartsAgainWithoutAGap) {
    ASSERT_EQ(sound.PlayMusic(sPiece, true, 0.0f), quor::OK);
    Run(2.5 * nPieceFrames / nRate, 0.021f);
    ExpectPiece(0, 0, Frames());
    EXPECT_TRUE(sound.IsMusicPlaying());
}

// The worker's timing must not show in the samples: a decoder that stalls
// at random gives the same output as one that never does.
TEST_F(Music, SamplesDoNotDependOnTheWorkersTiming) {
    struct Stalling : quor::SoundStream {
        std::unique_ptr<quor::SoundStream> inner;
        std::mt19937 rng{7};
        int64_t Read(int16_t* p, uint32_t n, std::string& sCause) override {
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
            return inner->Read(p, std::min(n, 1000u), sCause); // short reads as well
        }
        bool Rewind() override { return inner->Rewind(); }
    };
    struct StallingDecoder : quor::SoundDecoder {
        quor::SoundDecoder* real;
        explicit StallingDecoder(quor::SoundDecoder* r) : real(r) {}
        std::unique_ptr<quor::SoundStream> Open(const std::string& f, quor::ResultCode& code,
                                                std::string& sCause) override {
            auto s = std::make_unique<Stalling>();
            s->inner = real->Open(f, code, sCause);
            s->nChannels = s->inner->nChannels;
            s->nSampleRate = s->inner->nSampleRate;
            return s;
        }
        std::unique_ptr<quor::SoundStream> OpenMemory(std::vector<char> v, std::string& sCause) override {
            return real->OpenMemory(std::move(v), sCause);
        }
    };
    std::unique_ptr<quor::SoundDecoder> real = std::move(quor::soundDecoder);
    quor::soundDecoder = std::make_unique<StallingDecoder>(real.get());
    ASSERT_EQ(sound.PlayMusic(sPiece, true, 0.0f), quor::OK);
    Run(0.6, 0.013f);
    quor::soundDecoder = std::move(real);
    ExpectPiece(0, 0, Frames());
}

TEST_F(Music, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
    ASSERT_EQ(sound.PlayMusic(sPiece, false, 0.0f), quor::OK);
    Run(0.2);
    const size_t nPlayed = Frames();
    sound.PauseMusic();
    EXPECT_FALSE(sound.IsMusicPlaying());
    Run(0.3);
    const size_t nPaused = Frames();
    sound.ResumeMusic();
    EXPECT_TRUE(sound.IsMusicPlaying());
    Run(0.2);
    ExpectPiece(0, 0, nPlayed);
    EXPECT_EQ(lftest::Rms(out, 0, nPlayed + 1024, nPaused), 0.0);
    // Pausing may cut into the next block; what comes after resuming continues
    // the piece from where it was heard last.
    size_t nAt = nPlayed;
    while (nAt < nPaused && out[2 * nAt] != 0.0f) ++nAt;
    ExpectPiece(nPaused, nAt, Frames() - nPaused);
}

TEST_F(Music, ACrossFadeHandsOverAndStopEndsBoth) {
    const Pcm a(size_t(nRate) * 2, 8192), b(size_t(nRate) * 2, 4096); // constants: the level shows the fade
    ASSERT_TRUE(lftest::WriteSound(Path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, a, 1, nRate));
    ASSERT_TRUE(lftest::WriteSound(Path("b.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, b, 1, nRate));
    ASSERT_EQ(sound.PlayMusic(Path("a.wav"), true, 0.0f), quor::OK);
    Run(0.1, 0.05f);
    const float fA = 0.25f * float(M_SQRT1_2), fB = 0.125f * float(M_SQRT1_2); // mono at the centre
    EXPECT_NEAR(out[2 * (Frames() - 1)], fA, 1e-5);

    ASSERT_EQ(sound.PlayMusic(Path("b.flac"), true, 0.5f), quor::OK);
    struct Point {
        double fSeconds; // since the fade began
        float fWant;
    };
    // The gains move once a frame: after k frames of 0.05 s, a at 1 - k/10, b at k/10.
    const Point points[] = {{0.25, fA * 0.5f + fB * 0.5f}, {0.5, fB}, {1.0, fB}};
    double fNow = 0.0;
    for (const Point& p : points) {
        Run(p.fSeconds - fNow, 0.05f);
        fNow = p.fSeconds;
        EXPECT_NEAR(out[2 * (Frames() - 1)], p.fWant, 1e-4) << p.fSeconds << " s into the fade";
    }
    sound.StopMusic();
    EXPECT_FALSE(sound.IsMusicPlaying());
    out.clear();
    Run(0.1, 0.05f);
    EXPECT_EQ(lftest::Rms(out, 0, 1024, Frames()), 0.0);
}

TEST_F(Music, AFileThatCannotPlayLeavesTheMusicPlaying) {
    ASSERT_EQ(sound.PlayMusic(sPiece, true, 0.0f), quor::OK);
    Run(0.1);
    EXPECT_EQ(sound.PlayMusic(Path("missing.ogg"), true, 0.0f), quor::NO_FILE);
    EXPECT_EQ(quor::GetLastFileError(), "cannot play music \"" + Path("missing.ogg") + "\": no such file");
    std::ofstream(Path("text.ogg")) << "not music";
    EXPECT_EQ(sound.PlayMusic(Path("text.ogg"), true, 0.0f), quor::FAIL);
    EXPECT_NE(quor::GetLastFileError().find("text.ogg"), std::string::npos);
    Run(0.1);
    EXPECT_TRUE(sound.IsMusicPlaying());
    ExpectPiece(0, 0, Frames());
}

} // namespace
