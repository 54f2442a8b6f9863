#pragma once

// Voices, music and the audio device behind the engine's sound calls. Lives
// as long as the engine; Start opens the installed device, shut-down closes
// it, and every call in between, before or after is safe: without a device
// nothing is heard, but handles are still numbered as with one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quor/result_code.h"
#include "quor/sound.h"
#include "sound/audio_device.h"

namespace quor {

class MusicStream;

class SoundSystem {
public:
    static constexpr uint32_t nVoices = 64;

    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Opens device (null: silent). When it cannot open, prints one line on
    // standard error and stays silent.
    void Start(AudioDevice* device);
    // Stops everything and closes the device; calls go on being safe.
    void Shutdown();
    // One frame of fSeconds has passed: fades move on, ended voices are let
    // go, music is topped up, and an in-step device renders that much.
    void Advance(float fSeconds);
    // True between a Start that opened a device and Shutdown.
    bool IsOpen() const { return pDevice != nullptr; }

    // Returns the new voice's number (never 0).
    uint32_t Play(const std::shared_ptr<const Sound::Data>& data, const SourceSettings& s);
    void Stop(uint32_t nId);
    bool IsPlaying(uint32_t nId);
    // Changes one setting of a voice through f(settings).
    template <class F>
    void Change(uint32_t nId, F f) {
        if (Slot* slot = Find(nId)) {
            f(slot->settings);
            pDevice->Apply(slot->nSource, slot->settings);
        }
    }
    void SetMasterGain(float f);
    float GetMasterGain() const { return fMasterGain; }

    // NO_FILE or FAIL with GetLastFileError() set when the file cannot be
    // streamed; the music playing then goes on.
    ResultCode PlayMusic(const std::string& sFile, bool bLoop, float fFadeSeconds);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    void SetMusicGain(float f);
    float GetMusicGain() const { return fMusicGain; }
    bool IsMusicPlaying();

    // Appends every rendered frame (left, right) to *p while set; null stops.
    void SetCapture(std::vector<float>* p) { pCapture = p; }
    // Frames rendered since Start by an in-step device.
    uint64_t GetFramesRendered() const { return nFramesRendered; }

private:
    struct Slot {
        uint32_t nId = 0; // 0: free
        uint32_t nSource = 0;
        uint64_t nSerial = 0; // start order, to find the oldest
        SourceSettings settings;
        std::shared_ptr<const Sound::Data> data;
    };
    struct CachedBuffer {
        std::weak_ptr<const Sound::Data> data;
        const Sound::Data* pKey = nullptr;
        uint32_t nBuffer = 0;
    };
    struct Track;

    Slot* Find(uint32_t nId);
    uint32_t BufferFor(const std::shared_ptr<const Sound::Data>& data);
    void ReleaseEndedVoices();
    void StepTrack(Track& t, float fSeconds, uint32_t nRenderFrames);
    void ApplyTrackGain(Track& t);
    void DropTrack(std::unique_ptr<Track>& t);

    AudioDevice* pDevice = nullptr;
    uint32_t nNextId = 1;
    uint64_t nNextSerial = 1;
    Slot slots[nVoices];
    std::vector<CachedBuffer> vBuffers;
    float fMasterGain = 1.0f;
    float fMusicGain = 1.0f;
    bool bMusicPaused = false;
    std::unique_ptr<Track> current; // the piece playing or fading in
    std::unique_ptr<Track> fading;  // the piece fading out
    double fRenderTime = 0.0;       // seconds an in-step device has been asked for
    uint64_t nFramesRendered = 0;
    std::vector<float> vScratch;
    std::vector<float>* pCapture = nullptr;
};

} // namespace quor
