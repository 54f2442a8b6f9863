#pragma once

// Where voices and music are mixed and heard. The back-end table installs
// one: the default output device, or a device rendered only on request (the
// headless set), whose samples are then a function of the calls alone. The
// sound system drives it from the engine thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace quor {

// What a source plays with; gains are linear, pan -1 (left) to +1 (right).
struct SourceSettings {
    float fGain = 1.0f;
    float fPitch = 1.0f;
    float fPan = 0.0f;
    bool bLoop = false;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Opens the output with room for at least nSources sources. False, with
    // a one-line reason, when there is none (no sound server, no device).
    virtual bool Open(uint32_t nSources, std::string& sReason) = 0;
    // Releases every source, buffer and the device; safe when not open.
    virtual void Close() = 0;
    // True when samples are made only by Render, in step with the frames.
    virtual bool RendersInStep() const = 0;
    // Output frames a second.
    virtual uint32_t GetSampleRate() const = 0;
    // In-step devices: mixes the next nFrames stereo frames into pOut
    // (2 * nFrames floats, left first).
    virtual void Render(float* pOut, uint32_t nFrames) = 0;
    // Scales everything heard.
    virtual void SetMasterGain(float fGain) = 0;

    // A sound's samples held by the device; 0 when it could not take them.
    virtual uint32_t CreateBuffer(const int16_t* pSamples, uint32_t nFrames, uint32_t nChannels,
                                  uint32_t nSampleRate) = 0;
    virtual void DeleteBuffer(uint32_t nBuffer) = 0;

    // A source plays one buffer (a voice) or a queue of chunks (music). 0
    // when no more can be made.
    virtual uint32_t CreateSource() = 0;
    virtual void DeleteSource(uint32_t nSource) = 0;
    // Plays nBuffer from its start with the settings.
    virtual void Play(uint32_t nSource, uint32_t nBuffer, const SourceSettings& s) = 0;
    // Changes the settings of a source, playing or not.
    virtual void Apply(uint32_t nSource, const SourceSettings& s) = 0;
    // Stops at once and lets go of the buffer or every queued chunk.
    virtual void Stop(uint32_t nSource) = 0;
    virtual void Pause(uint32_t nSource) = 0;
    // Starts a paused source, or a stopped one with chunks queued.
    virtual void Resume(uint32_t nSource) = 0;
    enum class State { STOPPED, PLAYING, PAUSED };
    virtual State GetState(uint32_t nSource) = 0;

    // Streaming: appends a chunk to the source's queue (the samples are
    // copied); false when the device refused it.
    virtual bool Queue(uint32_t nSource, const int16_t* pSamples, uint32_t nFrames, uint32_t nChannels,
                       uint32_t nSampleRate) = 0;
    // Takes the chunks played to their end off the queue; returns how many.
    virtual uint32_t Unqueue(uint32_t nSource) = 0;
    // Frames of the oldest queued chunk already played.
    virtual uint32_t GetQueueOffset(uint32_t nSource) = 0;
};

// The installed device; null when sound is left out of the build or the
// back ends in use have none (the tests' fakes).
extern std::unique_ptr<AudioDevice> audioDevice;

} // namespace quor
