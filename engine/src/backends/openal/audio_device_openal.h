#pragma once

// OpenAL output: the default device, mixing on its own clock, or a loopback
// device that mixes only when asked (Render), so that its samples are a
// function of the calls alone.

#include <cstdint>
#include <string>
#include <vector>

#include "sound/audio_device.h"

namespace quor {

class AudioDevice_OpenAL : public AudioDevice {
public:
    // Frames a second of the loopback device.
    static constexpr uint32_t nLoopbackRate = 48000;

    explicit AudioDevice_OpenAL(bool bLoopback);
    ~AudioDevice_OpenAL() override;

    bool Open(uint32_t nSources, std::string& sReason) override;
    void Close() override;
    bool RendersInStep() const override { return bLoopback; }
    uint32_t GetSampleRate() const override { return nRate; }
    void Render(float* pOut, uint32_t nFrames) override;
    void SetMasterGain(float fGain) override;

    uint32_t CreateBuffer(const int16_t* pSamples, uint32_t nFrames, uint32_t nChannels, uint32_t nSampleRate) override;
    void DeleteBuffer(uint32_t nBuffer) override;
    uint32_t CreateSource() override;
    void DeleteSource(uint32_t nSource) override;
    void Play(uint32_t nSource, uint32_t nBuffer, const SourceSettings& s) override;
    void Apply(uint32_t nSource, const SourceSettings& s) override;
    void Stop(uint32_t nSource) override;
    void Pause(uint32_t nSource) override;
    void Resume(uint32_t nSource) override;
    State GetState(uint32_t nSource) override;
    bool Queue(uint32_t nSource, const int16_t* pSamples, uint32_t nFrames, uint32_t nChannels,
               uint32_t nSampleRate) override;
    uint32_t Unqueue(uint32_t nSource) override;
    uint32_t GetQueueOffset(uint32_t nSource) override;

private:
    // A voice is a pair of sources, one per output side, started together;
    // see Apply for why.
    struct Pair {
        uint32_t nLeft = 0;
        uint32_t nRight = 0;
        bool bStereo = false;              // playing stereo samples: one source, direct to the speakers
        SourceSettings settings;           // as last applied
        std::vector<uint32_t> vFreeChunks; // streaming buffers played and taken back
    };
    Pair* Get(uint32_t nSource);
    void SetGains(Pair& p, const SourceSettings& s);

    const bool bLoopback;
    uint32_t nRate = 0;
    void* pDevice = nullptr;  // ALCdevice
    void* pContext = nullptr; // ALCcontext
#ifndef __EMSCRIPTEN__
    void* fnRender = nullptr; // alcRenderSamplesSOFT
#endif
    void* fnDefer = nullptr;   // alDeferUpdatesSOFT, when the library has it
    void* fnProcess = nullptr; // alProcessUpdatesSOFT
    std::vector<Pair> vPairs;  // by source handle - 1; a deleted one has nLeft 0
};

} // namespace quor
