#pragma once

// XAudio2 output, the sound library Windows itself carries for games, loaded
// from xaudio2_9.dll at run time (MinGW has no import library for it). Each
// source is one XAudio2 source voice, made when it first plays and made
// again only when a sound of another channel count comes along; its output
// matrix carries the engine's constant-power pan.

#include <cstdint>
#include <string>
#include <vector>

#include "sound/audio_device.h"

namespace quor {

class AudioDevice_XAudio2 : public AudioDevice {
public:
    static constexpr uint32_t nOutputRate = 48000;

    AudioDevice_XAudio2() = default;
    ~AudioDevice_XAudio2() override;

    bool Open(uint32_t nSources, std::string& sReason) override;
    void Close() override;
    bool RendersInStep() const override { return false; }
    uint32_t GetSampleRate() const override { return nOutputRate; }
    void Render(float*, uint32_t) override {}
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
    struct Buffer {
        std::vector<int16_t> vSamples; // empty: a free handle
        uint32_t nChannels = 0;
        uint32_t nRate = 0;
    };
    struct Source {
        bool bUsed = false;
        void* pVoice = nullptr;            // IXAudio2SourceVoice
        uint32_t nChannels = 0, nRate = 0; // the voice's format
        uint32_t nBuffer = 0;              // what Play gave it
        SourceSettings settings;
        bool bStarted = false; // Start was called and no Stop since
        bool bPaused = false;
        uint64_t nBase = 0; // the voice's sample count when it last started afresh
        // Streaming: chunks handed to the voice, oldest first, and those
        // taken back for reuse.
        std::vector<std::vector<int16_t>> vChunks;
        std::vector<uint32_t> vQueued; // indices into vChunks
        std::vector<uint32_t> vFree;
        uint64_t nFramesUnqueued = 0;
    };
    Source* Get(uint32_t nSource);
    bool EnsureVoice(Source& s, uint32_t nChannels, uint32_t nRate);
    void Halt(Source& s);
    void SetLevels(Source& s);
    void Start(Source& s);
    uint64_t SamplesPlayed(Source& s);
    uint32_t QueuedOnVoice(Source& s);

    void* hModule = nullptr; // HMODULE of xaudio2_9.dll
    void* pEngine = nullptr; // IXAudio2
    void* pMaster = nullptr; // IXAudio2MasteringVoice
    bool bComStarted = false;
    uint32_t nMaxSources = 0;
    std::vector<Buffer> vBuffers; // by handle - 1
    std::vector<Source> vSources; // by handle - 1
};

} // namespace quor
