#pragma once

// The sound system on a loopback device: whatever the tests play is
// rendered only when they advance time, into a buffer they can measure.

#include <gtest/gtest.h>

#include <vector>

#include "backends/openal/audio_device_openal.h"
#include "quor/sound.h"
#include "sound/sound_system.h"
#include "sound_files.h"

namespace lftest {

constexpr uint32_t nRate = quor::AudioDevice_OpenAL::nLoopbackRate;

class Loopback : public SoundFiles {
protected:
    quor::AudioDevice_OpenAL device{true};
    quor::SoundSystem sound;
    std::vector<float> out; // interleaved left, right

    void SetUp() override {
        SoundFiles::SetUp();
        sound.Start(&device);
        ASSERT_TRUE(sound.IsOpen());
        sound.SetCapture(&out);
    }
    void TearDown() override {
        sound.Shutdown();
        SoundFiles::TearDown();
    }

    // Runs frames of fFrame seconds until fSeconds have passed.
    void Run(double fSeconds, float fFrame = 1.0f / 60.0f) {
        for (double t = 0.0; t + 1e-9 < fSeconds; t += fFrame) sound.Advance(fFrame);
    }
    // Renders exactly nFrames more output frames.
    void RenderFrames(uint32_t nFrames) { sound.Advance(float(double(nFrames) / nRate) + 1e-7f); }

    static quor::Sound Make(const Pcm& v, uint32_t nChannels = 1, uint32_t nSampleRate = nRate) {
        quor::Sound s;
        EXPECT_EQ(s.LoadFromSamples(v.data(), uint32_t(v.size() / nChannels), nChannels, nSampleRate), quor::OK);
        return s;
    }
    uint32_t Play(const quor::Sound& s, float fGain = 1.0f, float fPitch = 1.0f, float fPan = 0.0f,
                  bool bLoop = false) {
        quor::SourceSettings set;
        set.fGain = fGain;
        set.fPitch = fPitch;
        set.fPan = fPan;
        set.bLoop = bLoop;
        return sound.Play(s.quor_GetData(), set);
    }
    size_t Frames() const { return out.size() / 2; }
};

} // namespace lftest
