// The engine's sound calls end to end: safe in every state, one line when
// there is no device, rendered in step with the frames by the headless set,
// and logged per frame so that replays check them.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include <quor/lumenforge.h>

#include "headless.h"
#include "scratch_path.h"
#include "sound/audio_device.h"
#include "sound/sound_calls.h"
#include "sound/sound_system.h"
#include "sound_files.h"

namespace {

// A device that is never there, as on a machine with no sound server.
struct AbsentDevice : quor::AudioDevice {
    bool Open(uint32_t, std::string& sReason) override {
        sReason = "no sound server";
        return false;
    }
    void Close() override {}
    bool RendersInStep() const override { return false; }
    uint32_t GetSampleRate() const override { return 0; }
    void Render(float*, uint32_t) override {}
    void SetMasterGain(float) override {}
    uint32_t CreateBuffer(const int16_t*, uint32_t, uint32_t, uint32_t) override { return 0; }
    void DeleteBuffer(uint32_t) override {}
    uint32_t CreateSource() override { return 0; }
    void DeleteSource(uint32_t) override {}
    void Play(uint32_t, uint32_t, const quor::SourceSettings&) override {}
    void Apply(uint32_t, const quor::SourceSettings&) override {}
    void Stop(uint32_t) override {}
    void Pause(uint32_t) override {}
    void Resume(uint32_t) override {}
    State GetState(uint32_t) override { return State::STOPPED; }
    bool Queue(uint32_t, const int16_t*, uint32_t, uint32_t, uint32_t) override { return false; }
    uint32_t Unqueue(uint32_t) override { return 0; }
    uint32_t GetQueueOffset(uint32_t) override { return 0; }
};

// Runs a script of sound calls, one entry per frame, then stops.
class Player : public quor::Lumenforge {
public:
    Player() { sAppName = "Player"; }
    std::vector<std::function<void(Player&)>> script;
    std::vector<std::vector<uint8_t>> logs; // each frame's sound-call log
    double fTime = 0.0;
    quor::Sound tone;
    std::string sMusic;

    bool OnUserCreate() override { return true; }
    bool OnUserUpdate(float) override {
        const size_t n = logs.size();
        if (n < script.size() && script[n]) script[n](*this);
        logs.push_back(quor_vFrameSoundCalls);
        fTime += GetElapsedTime();
        return logs.size() < script.size();
    }
    // Every call of the API once, with the voice v.
    void CallEverything(quor::Voice v) {
        (void)PlaySound(tone, 0.5f, 2.0f, -0.5f, true);
        StopVoice(v);
        SetVoiceVolume(v, 0.3f);
        SetVoicePitch(v, 1.5f);
        SetVoicePan(v, 1.0f);
        SetVoiceLoop(v, false);
        (void)IsVoicePlaying(v);
        SetMasterVolume(0.8f);
        (void)PlayMusic(sMusic, true, 0.5f);
        PauseMusic();
        ResumeMusic();
        SetMusicVolume(0.7f);
        StopMusic();
    }
};

class EngineSound : public lftest::SoundFiles {
protected:
    lftest::Pcm pcm = lftest::Sine(440.0, 0.5, 4800, 48000);
    void Prepare(Player& p) {
        ASSERT_EQ(p.tone.LoadFromSamples(pcm.data(), 4800, 1, 48000), quor::OK);
        p.sMusic = Path("music.wav");
        ASSERT_TRUE(lftest::WriteSound(p.sMusic, SF_FORMAT_WAV | SF_FORMAT_PCM_16, pcm, 1, 48000));
        ASSERT_EQ(p.Construct(64, 48, 1, 1), quor::OK);
    }
};

TEST_F(EngineSound, EveryCallIsSafeBeforeStartWithoutADeviceAndAfterShutDown) {
    Player p;
    Prepare(p);
    // Before Start: nothing plays, handles still count, settings are kept.
    EXPECT_EQ(p.PlaySound(p.tone).nId, 1u);
    p.CallEverything(quor::Voice{1});
    EXPECT_FALSE(p.IsVoicePlaying(quor::Voice{1}));
    EXPECT_FALSE(p.IsMusicPlaying());
    EXPECT_FLOAT_EQ(p.GetMasterVolume(), 0.8f);
    EXPECT_EQ(p.PlayMusic(Path("missing.wav")), quor::NO_FILE);

    lftest::InstallFakes();
    quor::audioDevice = std::make_unique<AbsentDevice>();
    p.script.assign(3, [](Player& q) { q.CallEverything(q.PlaySound(q.tone)); });
    testing::internal::CaptureStderr();
    ASSERT_EQ(p.Start(), quor::OK);
    const std::string sErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sErr, "Lumenforge: no audio device (no sound server); running silent\n");
    EXPECT_EQ(p.PlaySound(p.tone).nId, 3u + 3u * 2u); // two more voices in each of three frames
    p.CallEverything(quor::Voice{2});
    EXPECT_FALSE(p.IsMusicPlaying());
}

// What each call leaves in the frame's log: the calls in order, sounds by
// the digest of their samples, settings as the bounded values.
TEST_F(EngineSound, EachCallLeavesItsRecordInTheFramesLog) {
    Player p;
    Prepare(p);
    p.UseHeadlessBackend();
    p.script = {
        [](Player& q) { (void)q.PlaySound(q.tone, 9.0f, 2.0f, -0.5f, true); },
        nullptr,
        [](Player& q) {
            q.SetVoicePan(quor::Voice{1}, 0.25f);
            q.StopVoice(quor::Voice{1});
        },
        [](Player& q) { (void)q.PlayMusic(q.sMusic, false, 1.5f); },
    };
    ASSERT_EQ(p.Start(), quor::OK);
    ASSERT_EQ(p.logs.size(), 4u);
    std::vector<uint8_t> want[4];
    quor::SoundCallLog(want[0])
        .Op(quor::SoundCall::PLAY)
        .U32(p.tone.GetDigest())
        .Varint(1)
        .F32(4.0f) // the volume as bounded
        .F32(2.0f)
        .F32(-0.5f)
        .Flag(true);
    quor::SoundCallLog(want[2]).Op(quor::SoundCall::PAN).Varint(1).F32(0.25f).Op(quor::SoundCall::STOP).Varint(1);
    quor::SoundCallLog(want[3]).Op(quor::SoundCall::MUSIC).U32(quor::PathDigest(p.sMusic)).Flag(false).F32(1.5f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.logs[i], want[i]) << "frame " << i + 1;
}

// The headless set renders exactly the frames' elapsed time, no more and no
// less, and what it renders is the voice's samples: a looping tone panned
// hard left comes out on the left alone, sample for sample, across its loop.
TEST_F(EngineSound, HeadlessRunsRenderTheFramesTime) {
    Player p;
    Prepare(p);
    p.UseHeadlessBackend();
    std::vector<float> out;
    p.quor_GetSoundSystem()->SetCapture(&out);
    // Frames that take 4 ms each render past the tone's 4800 samples.
    p.script.assign(30, [](Player&) { std::this_thread::sleep_for(std::chrono::milliseconds(4)); });
    p.script[0] = [](Player& q) { (void)q.PlaySound(q.tone, 1.0f, 1.0f, -1.0f, true); };
    ASSERT_EQ(p.Start(), quor::OK);
    // Frames' times were summed as floats; the device sums them as doubles.
    const size_t nFrames = out.size() / 2;
    EXPECT_NEAR(double(nFrames), p.fTime * 48000.0, 2.0);
    ASSERT_GT(nFrames, 4800u);
    size_t nOff = 0;
    for (size_t n = 0; n < nFrames; ++n) {
        const double want = 0.5 * std::sin(2.0 * M_PI * 440.0 * double(n % 4800) / 48000.0);
        nOff += std::fabs(out[2 * n] - want) > 1e-3 || out[2 * n + 1] != 0.0f;
    }
    EXPECT_EQ(nOff, 0u) << "of " << nFrames << " samples";
}

// A recording made with sound replays matching; the same program with one
// call left out is reported at that frame.
TEST_F(EngineSound, AReplayReportsTheFrameWhoseSoundCallsDiffer) {
    const std::string sRec = lftest::ScratchPath("sound.rec");
    auto script = [](int nSkip) {
        std::vector<std::function<void(Player&)>> s(20, nullptr);
        s[2] = [](Player& q) { (void)q.PlaySound(q.tone, 0.5f); };
        s[5] = [](Player& q) { q.SetVoicePitch(quor::Voice{1}, 1.5f); };
        s[9] = [](Player& q) { (void)q.PlayMusic(q.sMusic); };
        s[14] = [](Player& q) { q.StopMusic(); };
        if (nSkip >= 0) s[nSkip] = nullptr;
        return s;
    };
    {
        Player p;
        Prepare(p);
        p.UseHeadlessBackend();
        ASSERT_EQ(p.RecordTo(sRec), quor::OK);
        p.script = script(-1);
        ASSERT_EQ(p.Start(), quor::OK);
    }
    struct Case {
        int nSkip;       // script entry left out, -1 none
        uint64_t nFrame; // frame reported, counted from 1; 0 none
    };
    for (const Case& c : {Case{-1, 0}, Case{5, 6}, Case{14, 15}}) {
        SCOPED_TRACE(c.nSkip);
        Player p;
        Prepare(p);
        p.UseHeadlessBackend();
        ASSERT_EQ(p.ReplayFrom(sRec), quor::OK);
        p.script = script(c.nSkip);
        const quor::ResultCode rc = p.Start();
        if (c.nFrame == 0) {
            EXPECT_EQ(rc, quor::OK);
        }
        EXPECT_EQ(p.GetReplayResult().nFirstSoundMismatch, c.nFrame);
        EXPECT_EQ(p.GetReplayResult().AllMatched(), c.nFrame == 0);
    }
    std::remove(sRec.c_str());
}

} // namespace
