#include "backends/openal/audio_device_openal.h"
#include "backends/openal/held_stderr.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

// alDeferUpdatesSOFT and alProcessUpdatesSOFT.
using Update = void (*)();

// Several sources started, stopped or paused at once. The browser's OpenAL
// mishandles the calls that take a list; each alone there starts at the same
// audio clock time, as nothing runs between them.
template <void (*fnList)(ALsizei, const ALuint*), void (*fnOne)(ALuint)>
void ForAll(ALsizei n, const ALuint* ids) {
#ifdef __EMSCRIPTEN__
    for (ALsizei i = 0; i < n; ++i) fnOne(ids[i]);
#else
    (void)fnOne;
    fnList(n, ids);
#endif
}
constexpr auto PlayAll = &ForAll<alSourcePlayv, alSourcePlay>;
constexpr auto StopAll = &ForAll<alSourceStopv, alSourceStop>;
constexpr auto PauseAll = &ForAll<alSourcePausev, alSourcePause>;

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }

ALenum Format(uint32_t nChannels) { return nChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// Stereo samples straight to the speakers, not placed in space. The
// browser's OpenAL does that for stereo on its own and has no switch for it.
void SetDirect(ALuint src, bool bDirect) {
#ifdef __EMSCRIPTEN__
    (void)src;
    (void)bDirect;
#else
    alSourcei(src, AL_DIRECT_CHANNELS_SOFT, bDirect ? AL_TRUE : AL_FALSE);
#endif
}

// Hard left and hard right: a mono source there reaches one side only.
void PlaceAtSide(ALuint src, float fSide) {
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(src, AL_POSITION, fSide, 0.0f, 0.0f);
#ifndef __EMSCRIPTEN__
    alSourcef(src, AL_MAX_GAIN, 16.0f); // the browser's OpenAL caps it at 1
#endif
}

} // namespace

AudioDevice_OpenAL::AudioDevice_OpenAL(bool loopback) : bLoopback(loopback) {}

AudioDevice_OpenAL::~AudioDevice_OpenAL() { Close(); }

bool AudioDevice_OpenAL::Open(uint32_t nSources, std::string& sReason) {
    Close();
    ALCdevice* device = nullptr;
    if (bLoopback) {
#ifdef __EMSCRIPTEN__
        sReason = "the browser's OpenAL has no loopback device";
        return false;
#else
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
            sReason = "OpenAL has no loopback device";
            return false;
        }
        auto fnOpen =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        fnRender = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (fnOpen == nullptr || fnRender == nullptr || (device = fnOpen(nullptr)) == nullptr) {
            sReason = "the OpenAL loopback device could not be opened";
            return false;
        }
        nRate = nLoopbackRate;
#endif
    } else {
        HeldStderr held;
        device = alcOpenDevice(nullptr);
        if (device == nullptr) {
            held.Discard();
            sReason = "OpenAL could not open the default output device";
            return false;
        }
    }
#ifdef __EMSCRIPTEN__
    // Web Audio mixes as it does, with as many sources as asked for; the
    // browser's OpenAL refuses the attributes below.
    (void)nSources;
    ALCcontext* context = alcCreateContext(device, nullptr);
#else
    // Two AL sources a voice, and room for the music.
    const ALCint nMono = ALCint(nSources * 2 + 8);
    const ALCint nStereo = ALCint(nSources + 8);
    // The limiter would delay and bend loud samples, HRTF colour them: what
    // is mixed is what comes out.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            ALCint(nLoopbackRate),
                            ALC_MONO_SOURCES,
                            nMono,
                            ALC_STEREO_SOURCES,
                            nStereo,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            ALC_OUTPUT_LIMITER_SOFT,
                            ALC_FALSE,
                            0};
    // The first six entries are the loopback format; an output device takes
    // its own.
    ALCcontext* context = alcCreateContext(device, bLoopback ? attrs : attrs + 6);
#endif
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        sReason = "OpenAL could not create a context on the device";
        return false;
    }
    if (!bLoopback) {
        ALCint nFrequency = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &nFrequency);
        nRate = nFrequency > 0 ? uint32_t(nFrequency) : 48000;
    }
    alDistanceModel(AL_NONE);
#ifdef __EMSCRIPTEN__
    // The page resumes the browser's audio context on the click that starts
    // the game (browsers hold sound back until a gesture).
    // JavaScript inside: the formatter would split its operators.
    // clang-format off
    EM_ASM({
        Module["resumeAudio"] = function() {
            for (var id in AL.contexts) {
                var c = AL.contexts[id].audioCtx;
                if (c.state === "suspended") c.resume();
            }
        };
        Module["resumeAudio"]();
    });
    // clang-format on
#else
    // Changes made together take effect in the same mixing step, where the
    // library can.
    fnDefer = reinterpret_cast<void*>(alGetProcAddress("alDeferUpdatesSOFT"));
    fnProcess = reinterpret_cast<void*>(alGetProcAddress("alProcessUpdatesSOFT"));
    if (fnDefer == nullptr || fnProcess == nullptr) fnDefer = fnProcess = nullptr;
#endif
    pDevice = device;
    pContext = context;
    return true;
}

void AudioDevice_OpenAL::Close() {
    if (pDevice == nullptr) return;
    for (uint32_t i = 0; i < vPairs.size(); ++i)
        if (vPairs[i].nLeft != 0) DeleteSource(i + 1);
    vPairs.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(pContext));
    alcCloseDevice(Dev(pDevice));
    pDevice = nullptr;
    pContext = nullptr;
}

void AudioDevice_OpenAL::Render(float* pOut, uint32_t nFrames) {
#ifdef __EMSCRIPTEN__
    (void)pOut; // never open: the browser has no loopback device
    (void)nFrames;
#else
    if (pDevice == nullptr || !bLoopback) return;
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(fnRender)(Dev(pDevice), pOut, ALCsizei(nFrames));
#endif
}

void AudioDevice_OpenAL::SetMasterGain(float fGain) { alListenerf(AL_GAIN, fGain); }

uint32_t AudioDevice_OpenAL::CreateBuffer(const int16_t* pSamples, uint32_t nFrames, uint32_t nChannels,
                                          uint32_t nSampleRate) {
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(b, Format(nChannels), pSamples, ALsizei(size_t(nFrames) * nChannels * sizeof(int16_t)),
                 ALsizei(nSampleRate));
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    return b;
}

void AudioDevice_OpenAL::DeleteBuffer(uint32_t nBuffer) {
    ALuint b = nBuffer;
    alDeleteBuffers(1, &b);
}

uint32_t AudioDevice_OpenAL::CreateSource() {
    if (pDevice == nullptr) return 0;
    alGetError();
    ALuint ids[2] = {0, 0};
    alGenSources(2, ids);
    if (alGetError() != AL_NO_ERROR) return 0;
    PlaceAtSide(ids[0], -1.0f);
    PlaceAtSide(ids[1], 1.0f);
    for (uint32_t i = 0; i < vPairs.size(); ++i)
        if (vPairs[i].nLeft == 0) {
            vPairs[i] = Pair{ids[0], ids[1], false, {}, {}};
            return i + 1;
        }
    vPairs.push_back(Pair{ids[0], ids[1], false, {}, {}});
    return uint32_t(vPairs.size());
}

AudioDevice_OpenAL::Pair* AudioDevice_OpenAL::Get(uint32_t nSource) {
    if (nSource == 0 || nSource > vPairs.size() || vPairs[nSource - 1].nLeft == 0) return nullptr;
    return &vPairs[nSource - 1];
}

void AudioDevice_OpenAL::DeleteSource(uint32_t nSource) {
    Pair* p = Get(nSource);
    if (p == nullptr) return;
    Stop(nSource);
    const ALuint ids[2] = {p->nLeft, p->nRight};
    alDeleteSources(2, ids);
    if (!p->vFreeChunks.empty()) alDeleteBuffers(ALsizei(p->vFreeChunks.size()), p->vFreeChunks.data());
    *p = Pair{};
}

// Mono samples play on both sources of the pair, one at each side, with the
// gains of the constant-power pan law: left cos, right sin of
// (pan + 1) * 45 degrees. OpenAL's own panning of a centred source is
// neither -3 dB nor -6 dB, so the pair keeps the law ours. Stereo samples
// play on the left source alone, each channel straight to its speaker.
void AudioDevice_OpenAL::SetGains(Pair& p, const SourceSettings& s) {
    if (p.bStereo) {
        alSourcef(p.nLeft, AL_GAIN, s.fGain);
        return;
    }
    // cos of a right angle in float is a hair below 0, and OpenAL refuses a
    // negative gain (keeping the old one).
    const float fAngle = (s.fPan + 1.0f) * float(M_PI) / 4.0f;
    alSourcef(p.nLeft, AL_GAIN, s.fGain * std::max(0.0f, std::cos(fAngle)));
    alSourcef(p.nRight, AL_GAIN, s.fGain * std::max(0.0f, std::sin(fAngle)));
}

void AudioDevice_OpenAL::Play(uint32_t nSource, uint32_t nBuffer, const SourceSettings& s) {
    Pair* p = Get(nSource);
    if (p == nullptr) return;
    Stop(nSource);
    ALint nChannels = 1;
    alGetBufferi(nBuffer, AL_CHANNELS, &nChannels);
    p->bStereo = nChannels == 2;
    SetDirect(p->nLeft, p->bStereo);
    alSourcei(p->nLeft, AL_BUFFER, ALint(nBuffer));
    if (!p->bStereo) alSourcei(p->nRight, AL_BUFFER, ALint(nBuffer));
    Apply(nSource, s);
    // Started in one call, the two sides begin on the same sample.
    const ALuint ids[2] = {p->nLeft, p->nRight};
    PlayAll(p->bStereo ? 1 : 2, ids);
}

void AudioDevice_OpenAL::Apply(uint32_t nSource, const SourceSettings& s) {
    Pair* p = Get(nSource);
    if (p == nullptr) return;
    // Both sides change in the same mixing step.
    p->settings = s;
    if (fnDefer != nullptr) reinterpret_cast<Update>(fnDefer)();
    SetGains(*p, s);
    for (ALuint id : {p->nLeft, p->nRight}) {
        alSourcef(id, AL_PITCH, s.fPitch);
        alSourcei(id, AL_LOOPING, s.bLoop ? AL_TRUE : AL_FALSE);
    }
    if (fnProcess != nullptr) reinterpret_cast<Update>(fnProcess)();
}

void AudioDevice_OpenAL::Stop(uint32_t nSource) {
    Pair* p = Get(nSource);
    if (p == nullptr) return;
    const ALuint ids[2] = {p->nLeft, p->nRight};
    StopAll(2, ids);
    // Queued chunks come off for reuse; a stopped source has played them all.
    Unqueue(nSource);
    for (ALuint id : ids) alSourcei(id, AL_BUFFER, 0);
}

void AudioDevice_OpenAL::Pause(uint32_t nSource) {
    if (Pair* p = Get(nSource)) {
        const ALuint ids[2] = {p->nLeft, p->nRight};
        PauseAll(2, ids);
    }
}

void AudioDevice_OpenAL::Resume(uint32_t nSource) {
    if (Pair* p = Get(nSource)) {
        // Only the sides that have something to play.
        ALuint ids[2];
        ALsizei n = 0;
        for (ALuint id : {p->nLeft, p->nRight}) {
            ALint nQueued = 0;
            alGetSourcei(id, AL_BUFFERS_QUEUED, &nQueued);
            if (nQueued > 0) ids[n++] = id;
        }
        if (n > 0) PlayAll(n, ids);
    }
}

AudioDevice::State AudioDevice_OpenAL::GetState(uint32_t nSource) {
    Pair* p = Get(nSource);
    if (p == nullptr) return State::STOPPED;
    ALint state = AL_STOPPED;
    alGetSourcei(p->nLeft, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING ? State::PLAYING : state == AL_PAUSED ? State::PAUSED : State::STOPPED;
}

// Music plays on the left source of its pair: stereo straight to the
// speakers, mono through the pan law as a voice would.
bool AudioDevice_OpenAL::Queue(uint32_t nSource, const int16_t* pSamples, uint32_t nFrames, uint32_t nChannels,
                               uint32_t nSampleRate) {
    Pair* p = Get(nSource);
    if (p == nullptr) return false;
    alGetError();
    ALuint b = 0;
    if (!p->vFreeChunks.empty()) {
        b = p->vFreeChunks.back();
        p->vFreeChunks.pop_back();
    } else {
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) return false;
    }
    alBufferData(b, Format(nChannels), pSamples, ALsizei(size_t(nFrames) * nChannels * sizeof(int16_t)),
                 ALsizei(nSampleRate));
    if (nChannels == 2 && !p->bStereo) {
        p->bStereo = true;
        SetDirect(p->nLeft, true);
        SetGains(*p, p->settings); // the stereo gain, not the pan law's
    }
    alSourceQueueBuffers(p->nLeft, 1, &b);
    if (!p->bStereo) alSourceQueueBuffers(p->nRight, 1, &b);
    if (alGetError() != AL_NO_ERROR) {
        p->vFreeChunks.push_back(b);
        return false;
    }
    return true;
}

uint32_t AudioDevice_OpenAL::Unqueue(uint32_t nSource) {
    Pair* p = Get(nSource);
    if (p == nullptr) return 0;
    ALint nDone = 0;
    alGetSourcei(p->nLeft, AL_BUFFERS_PROCESSED, &nDone);
    if (!p->bStereo) {
        // The right side runs in step; take the same count off both.
        ALint nRight = 0;
        alGetSourcei(p->nRight, AL_BUFFERS_PROCESSED, &nRight);
        nDone = std::min(nDone, nRight);
    }
    for (ALint i = 0; i < nDone; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(p->nLeft, 1, &b);
        if (!p->bStereo) {
            ALuint r = 0;
            alSourceUnqueueBuffers(p->nRight, 1, &r);
        }
        p->vFreeChunks.push_back(b);
    }
    return uint32_t(nDone);
}

uint32_t AudioDevice_OpenAL::GetQueueOffset(uint32_t nSource) {
    Pair* p = Get(nSource);
    if (p == nullptr) return 0;
    ALint nOffset = 0;
    alGetSourcei(p->nLeft, AL_SAMPLE_OFFSET, &nOffset);
    return nOffset > 0 ? uint32_t(nOffset) : 0;
}

} // namespace quor
