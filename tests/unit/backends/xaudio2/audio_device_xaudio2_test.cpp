// The XAudio2 output device held to the rules the sound system relies on,
// against the real XAudio2 (under Wine in the tests, with ALSA's null sink
// as the output, which plays on a real-time clock): chunks queued on a
// source wait until it is resumed, are handed back in order once played, the
// offset into the oldest never passes its end, a paused source holds still
// (also one paused after running dry), and a played sound ends by itself.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "backends/xaudio2/audio_device_xaudio2.h"

namespace {

using quor::AudioDevice;
using namespace std::chrono_literals;

constexpr uint32_t nRate = 22050;
constexpr uint32_t nChunk = nRate / 10; // 0.1 s

std::vector<int16_t> Tone(uint32_t nFrames) {
    std::vector<int16_t> v(nFrames);
    for (uint32_t i = 0; i < nFrames; ++i) v[i] = int16_t(8000.0 * std::sin(i * 0.0628));
    return v;
}

class XAudio2Device : public testing::Test {
protected:
    void SetUp() override {
        std::string sReason;
        ASSERT_TRUE(device.Open(2, sReason)) << sReason << " (the tests need an output device: ALSA's null sink)";
        nSource = device.CreateSource();
        ASSERT_NE(nSource, 0u);
    }
    bool Queue() { return device.Queue(nSource, chunk.data(), nChunk, 1, nRate); }
    // Takes back played chunks until n have come back, checking the offset
    // on the way; false when they do not within seconds (the clock is real).
    bool TakeBack(uint32_t n) {
        for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
            nTakenBack += device.Unqueue(nSource);
            EXPECT_LE(device.GetQueueOffset(nSource), nChunk);
            if (nTakenBack >= n) return nTakenBack == n;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    quor::AudioDevice_XAudio2 device;
    uint32_t nSource = 0;
    uint32_t nTakenBack = 0;
    const std::vector<int16_t> chunk = Tone(nChunk);
};

TEST_F(XAudio2Device, QueuedChunksWaitForResumeThenComeBackInOrder) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Queue());
    // Not started: nothing plays, and the sound system is told so, which is
    // what makes it start the source.
    EXPECT_EQ(device.GetState(nSource), AudioDevice::State::STOPPED);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(device.Unqueue(nSource), 0u);
    EXPECT_EQ(device.GetQueueOffset(nSource), 0u);

    device.Resume(nSource);
    EXPECT_EQ(device.GetState(nSource), AudioDevice::State::PLAYING);
    ASSERT_TRUE(TakeBack(3));
    EXPECT_EQ(device.GetState(nSource), AudioDevice::State::STOPPED); // ran dry

    // More after running dry plays once the source is started as the sound
    // system does it: Resume when it reads as stopped.
    ASSERT_TRUE(Queue());
    if (device.GetState(nSource) == AudioDevice::State::STOPPED) device.Resume(nSource);
    ASSERT_TRUE(TakeBack(4));

    // Run dry and paused (the music paused between two chunks): what is
    // queued next waits for Resume.
    device.Pause(nSource);
    ASSERT_TRUE(Queue());
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(device.Unqueue(nSource), 0u);
    EXPECT_NE(device.GetState(nSource), AudioDevice::State::PLAYING);
    device.Resume(nSource);
    EXPECT_TRUE(TakeBack(5));
}

TEST_F(XAudio2Device, PausedHoldsStillAndStopLetsGoOfEveryChunk) {
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Queue());
    device.Resume(nSource);
    device.Pause(nSource);
    EXPECT_EQ(device.GetState(nSource), AudioDevice::State::PAUSED);
    std::this_thread::sleep_for(50ms); // a mixing pass under way when paused ends
    const uint32_t nBack = device.Unqueue(nSource);
    const uint32_t nOffset = device.GetQueueOffset(nSource);
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(device.Unqueue(nSource), 0u);
    EXPECT_EQ(device.GetQueueOffset(nSource), nOffset);

    device.Resume(nSource);
    EXPECT_EQ(device.GetState(nSource), AudioDevice::State::PLAYING);
    device.Stop(nSource);
    EXPECT_EQ(device.GetState(nSource), AudioDevice::State::STOPPED);
    EXPECT_EQ(device.Unqueue(nSource), 0u);
    // A fresh queue starts again from its own first chunk.
    nTakenBack = nBack;
    ASSERT_TRUE(Queue());
    device.Resume(nSource);
    EXPECT_TRUE(TakeBack(nBack + 1));
}

TEST_F(XAudio2Device, APlayedSoundEndsByItselfAndALoopDoesNot) {
    const std::vector<int16_t> samples = Tone(nRate / 20);
    const uint32_t nBuffer = device.CreateBuffer(samples.data(), uint32_t(samples.size()), 1, nRate);
    ASSERT_NE(nBuffer, 0u);
    quor::SourceSettings loop;
    loop.bLoop = true;
    device.Play(nSource, nBuffer, loop);
    std::this_thread::sleep_for(200ms); // four times round
    EXPECT_EQ(device.GetState(nSource), AudioDevice::State::PLAYING);

    device.Play(nSource, nBuffer, quor::SourceSettings{});
    EXPECT_EQ(device.GetState(nSource), AudioDevice::State::PLAYING);
    auto ended = [&] { return device.GetState(nSource) == AudioDevice::State::STOPPED; };
    for (auto until = std::chrono::steady_clock::now() + 10s; !ended() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(ended());
    device.DeleteBuffer(nBuffer);
}

} // namespace
