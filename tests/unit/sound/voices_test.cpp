/*
 * Plays generated sounds as voices on the loopback device and checks the samples that come out, so
 * pitch, level, mixing, looping, stopping, voice takeover and live changes are judged by what is
 * heard. A test turns samples into a sound with Make, starts it with Play, advances time with Run
 * and then measures the shared buffer out, which grows only as time advances. Tests that compare
 * several runs clear out and restart the sound system between them, and count on the capture set
 * in SetUp outlasting the restart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "loopback_fixture.h"

namespace {

using lftest::Frequency;
using lftest::nRate;
using lftest::Rms;
using lftest::Sine;

constexpr double fCentre = 0.70710678; // each side of a centred mono voice, by the pan law

class Voices : public lftest::Loopback {};

// One voice of a sine, measured from the output: its frequency, and the
// level on each side that volume and the pan law give.
TEST_F(Voices, ASineComesOutAtItsFrequencyAndLevel) {
    struct Case {
        double fHz;
        double fLevel;
        float fGain, fPitch, fPan;
        double fWantHz, fWantLeft, fWantRight; // levels as sine amplitudes
    };
    // The pan law turns pan into the angle (pan + 1) * pi / 4, with its cosine on the left and its
    // sine on the right. Pan -0.5 gives pi / 8, so about 0.924 and 0.383 of the level; pan 0 gives
    // pi / 4 and equal sides.
    const Case cases[] = {
        {440.0, 0.5, 1.0f, 1.0f, 0.0f, 440.0, 0.5 * fCentre, 0.5 * fCentre},
        {1000.0, 0.5, 0.5f, 1.0f, 0.0f, 1000.0, 0.25 * fCentre, 0.25 * fCentre},
        {500.0, 0.4, 1.0f, 2.0f, 0.0f, 1000.0, 0.4 * fCentre, 0.4 * fCentre}, // pitch 2: an octave up
        {500.0, 0.4, 1.0f, 0.5f, 0.0f, 250.0, 0.4 * fCentre, 0.4 * fCentre},
        {440.0, 0.5, 1.0f, 1.0f, -1.0f, 440.0, 0.5, 0.0}, // hard left
        {440.0, 0.5, 1.0f, 1.0f, 1.0f, 440.0, 0.0, 0.5},
        {440.0, 0.5, 1.0f, 1.0f, -0.5f, 440.0, 0.5 * std::cos(M_PI / 8), 0.5 * std::sin(M_PI / 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fHz << " Hz, gain " << c.fGain << ", pitch " << c.fPitch << ", pan "
                                        << c.fPan);
        out.clear();
        const quor::Sound s = Make(Sine(c.fHz, c.fLevel, nRate, nRate));
        Play(s, c.fGain, c.fPitch, c.fPan);
        Run(0.25);
        // At pitch 2 the one-second sound still lasts 0.5 s, so in each case the voice sounds
        // through the whole window from 0.05 to 0.2 s.
        const size_t from = nRate / 20, to = nRate / 5; // clear of the start
        const double fWant[2] = {c.fWantLeft, c.fWantRight};
        for (int ch = 0; ch < 2; ++ch) {
            // A sine's RMS is its amplitude over the square root of 2: 0.5 centred has amplitude
            // 0.354 on each side and RMS 0.25. The tolerance scales with the source level, not the
            // wanted one, so it stays above zero for a silent side.
            EXPECT_NEAR(Rms(out, ch, from, to), fWant[ch] / std::sqrt(2.0), 0.01 * c.fLevel) << "channel " << ch;
            // A silent side has no frequency to measure.
            if (fWant[ch] > 0.0) {
                EXPECT_NEAR(Frequency(out, ch, from, to, nRate), c.fWantHz, c.fWantHz * 0.005);
            }
        }
        // The voice has most of its second left to play; restarting ends it so that the next case
        // measures its own voice alone.
        sound.Shutdown();
        sound.Start(&device);
    }
}

TEST_F(Voices, TwoVoicesSumSampleBySample) {
    const quor::Sound a = Make(Sine(300.0, 0.3, nRate, nRate));
    const quor::Sound b = Make(Sine(700.0, 0.3, nRate, nRate));
    std::vector<float> outs[3];
    // Rows are runs, columns say whether a and b play: a alone, b alone, then both.
    const int plays[3][2] = {{1, 0}, {0, 1}, {1, 1}};
    for (int run = 0; run < 3; ++run) {
        out.clear();
        if (plays[run][0]) Play(a, 1.0f, 1.0f, -0.3f);
        if (plays[run][1]) Play(b, 1.0f, 1.0f, 0.6f);
        Run(0.1);
        outs[run] = out;
        sound.Shutdown();
        sound.Start(&device);
    }
    ASSERT_EQ(outs[2].size(), outs[0].size());
    double fWorst = 0.0;
    for (size_t i = 0; i < outs[2].size(); ++i)
        fWorst = std::max(fWorst, double(std::fabs(outs[2][i] - (outs[0][i] + outs[1][i]))));
    EXPECT_LT(fWorst, 1e-5);
    // Three silent runs would also sum correctly, so the mix must be audible; its left side should
    // be near 0.19.
    EXPECT_GT(Rms(outs[2], 0, 0, outs[2].size() / 2), 0.1);
}

TEST_F(Voices, ALoopingVoiceRunsPastItsEndWithoutAGap) {
    // 1000 Hz over exactly 48 periods: the loop joins mid-wave.
    const lftest::Pcm one = Sine(1000.0, 0.5, 2400, nRate);
    const quor::Sound s = Make(one);
    // Hard left passes the samples at full gain, so they compare with the source without a pan
    // factor.
    Play(s, 1.0f, 1.0f, -1.0f, true);
    Run(0.3);
    ASSERT_GE(Frames(), size_t(nRate * 0.29));
    // Left holds the sound itself; every frame equals the sound at that point of the loop.
    for (size_t i = 0; i < Frames(); ++i)
        ASSERT_NEAR(out[2 * i], one[i % one.size()] / 32768.0f, 1e-4) << "frame " << i;
}

TEST_F(Voices, AVoiceEndsAndStopSilencesWithinOneRenderBlock) {
    const quor::Sound s = Make(Sine(440.0, 0.5, nRate / 10, nRate));
    const uint32_t nLoop = Play(s, 1.0f, 1.0f, 0.0f, true);
    const uint32_t nOnce = Play(s, 1.0f, 1.0f, 0.0f, false);
    Run(0.2);
    EXPECT_TRUE(sound.IsPlaying(nLoop));
    EXPECT_FALSE(sound.IsPlaying(nOnce)); // 0.1 s long, 0.2 s gone
    sound.Stop(nLoop);
    EXPECT_FALSE(sound.IsPlaying(nLoop));
    // The first block after the stop may still carry sound; the second must be exactly zero on
    // both sides.
    const size_t nBefore = Frames();
    const uint32_t nBlock = 1024;
    RenderFrames(nBlock);
    RenderFrames(nBlock);
    ASSERT_EQ(Frames(), nBefore + 2 * nBlock);
    EXPECT_EQ(Rms(out, 0, nBefore + nBlock, Frames()), 0.0);
    EXPECT_EQ(Rms(out, 1, nBefore + nBlock, Frames()), 0.0);
}

TEST_F(Voices, SixtyFourMixAndTheNextTakesOverTheOldestThatDoesNotLoop) {
    // Voice k plays a quiet constant k + 1: the output is their sum.
    std::vector<quor::Sound> sounds;
    for (int k = 0; k < 64; ++k) sounds.push_back(Make(lftest::Pcm(nRate, int16_t(k + 1)), 1));
    std::vector<uint32_t> ids;
    for (int k = 0; k < 64; ++k) ids.push_back(Play(sounds[k], 1.0f, 1.0f, -1.0f, k == 0)); // the first loops
    Run(0.05);
    // 1 + 2 + ... + 64 = 2080, about 0.0635 of full scale. The tolerance of 1e-6 is far below one
    // sample step (about 3e-5), so even the quietest voice going missing would show.
    const float fAll = float(64 * 65 / 2) / 32768.0f;
    EXPECT_NEAR(out[2 * (Frames() - 1)], fAll, 1e-6);
    for (uint32_t id : ids) EXPECT_TRUE(sound.IsPlaying(id));

    // The 65th takes over voice 2 (the oldest that does not loop), not voice 1.
    const quor::Sound extra = Make(lftest::Pcm(nRate, int16_t(1000)));
    const uint32_t nNew = Play(extra, 1.0f, 1.0f, -1.0f);
    EXPECT_TRUE(sound.IsPlaying(nNew));
    EXPECT_TRUE(sound.IsPlaying(ids[0]));
    EXPECT_FALSE(sound.IsPlaying(ids[1]));
    for (size_t k = 2; k < ids.size(); ++k) EXPECT_TRUE(sound.IsPlaying(ids[k]));
    out.clear();
    Run(0.05);
    // Voice 2 contributed the constant 2, so the sum becomes 2080 - 2 + 1000 = 3078 steps.
    EXPECT_NEAR(out[2 * (Frames() - 1)], fAll - 2.0f / 32768.0f + 1000.0f / 32768.0f, 1e-6);
}

TEST_F(Voices, MasterAndVoiceChangesReachTheOutput) {
    const quor::Sound s = Make(lftest::Pcm(nRate, int16_t(8192)));
    const uint32_t id = Play(s, 1.0f, 1.0f, -1.0f);
    struct Step {
        void (*change)(quor::SoundSystem&, uint32_t);
        float fWantLeft, fWantRight;
    };
    // The steps add up on one voice, so their order matters: 8192 / 32768 = 0.25, halved by the
    // master to 0.125, doubled by the voice's gain back to 0.25, then moved whole to the right.
    const Step steps[] = {
        {[](quor::SoundSystem&, uint32_t) {}, 0.25f, 0.0f},
        {[](quor::SoundSystem& s, uint32_t) { s.SetMasterGain(0.5f); }, 0.125f, 0.0f},
        {[](quor::SoundSystem& s, uint32_t v) { s.Change(v, [](quor::SourceSettings& x) { x.fGain = 2.0f; }); }, 0.25f,
         0.0f},
        {[](quor::SoundSystem& s, uint32_t v) { s.Change(v, [](quor::SourceSettings& x) { x.fPan = 1.0f; }); }, 0.0f,
         0.25f},
    };
    for (const Step& st : steps) {
        st.change(sound, id);
        out.clear();
        Run(0.05);
        EXPECT_NEAR(out[2 * (Frames() - 1)], st.fWantLeft, 1e-5);
        EXPECT_NEAR(out[2 * (Frames() - 1) + 1], st.fWantRight, 1e-5);
    }
}

} // namespace
