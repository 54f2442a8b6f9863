#include "backends/xaudio2/audio_device_xaudio2.h"

#include "backends/win32/windows_lean.h"
#include <mmdeviceapi.h>
#include <objbase.h>
#include <xaudio2.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quor {

namespace {

using CreateFn = HRESULT(WINAPI*)(IXAudio2**, UINT32, XAUDIO2_PROCESSOR);

// Pitch goes up to this ratio; the engine's own bound is far below it.
constexpr float kMaxPitch = 64.0f;

IXAudio2* Engine(void* p) { return static_cast<IXAudio2*>(p); }
IXAudio2SourceVoice* Voice(void* p) { return static_cast<IXAudio2SourceVoice*>(p); }

// Whether Windows has a default output device. Asked before the mastering
// voice is made, because a mastering voice made with none can bring the
// whole process down in some XAudio2s instead of failing.
bool HasOutputDevice() {
    IMMDeviceEnumerator* devices = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                reinterpret_cast<void**>(&devices))) ||
        devices == nullptr)
        return false;
    IMMDevice* device = nullptr;
    const bool bFound = SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device)) && device != nullptr;
    if (device != nullptr) device->Release();
    devices->Release();
    return bFound;
}

} // namespace

AudioDevice_XAudio2::~AudioDevice_XAudio2() { Close(); }

bool AudioDevice_XAudio2::Open(uint32_t nSources, std::string& sReason) {
    Close();
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    bComStarted = SUCCEEDED(com);
    HMODULE module = LoadLibraryA("xaudio2_9.dll");
    auto create = module != nullptr
                      ? reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(module, "XAudio2Create")))
                      : nullptr;
    if (create == nullptr) {
        sReason = "xaudio2_9.dll cannot be loaded (XAudio2 2.9 comes with Windows 10 and later)";
        if (module != nullptr) FreeLibrary(module);
        Close();
        return false;
    }
    hModule = module;
    if (!HasOutputDevice()) {
        sReason = "XAudio2 could not open the default output device";
        Close();
        return false;
    }
    IXAudio2* engine = nullptr;
    if (FAILED(create(&engine, 0, XAUDIO2_DEFAULT_PROCESSOR)) || engine == nullptr) {
        sReason = "XAudio2 could not start";
        Close();
        return false;
    }
    pEngine = engine;
    // Stereo at our rate: the pan's matrix has two columns whatever the
    // speakers are, and Windows fits the result to them.
    IXAudio2MasteringVoice* master = nullptr;
    if (FAILED(engine->CreateMasteringVoice(&master, 2, nOutputRate)) || master == nullptr) {
        sReason = "XAudio2 could not open the default output device";
        Close();
        return false;
    }
    pMaster = master;
    // The voices, and room for the music.
    nMaxSources = nSources + 8;
    vSources.reserve(nMaxSources);
    return true;
}

void AudioDevice_XAudio2::Close() {
    for (uint32_t i = 0; i < vSources.size(); ++i)
        if (vSources[i].bUsed) DeleteSource(i + 1);
    vSources.clear();
    vBuffers.clear();
    if (pMaster != nullptr) static_cast<IXAudio2MasteringVoice*>(pMaster)->DestroyVoice();
    pMaster = nullptr;
    if (pEngine != nullptr) Engine(pEngine)->Release();
    pEngine = nullptr;
    if (hModule != nullptr) FreeLibrary(static_cast<HMODULE>(hModule));
    hModule = nullptr;
    if (bComStarted) CoUninitialize();
    bComStarted = false;
}

void AudioDevice_XAudio2::SetMasterGain(float fGain) {
    if (pMaster != nullptr) static_cast<IXAudio2MasteringVoice*>(pMaster)->SetVolume(fGain);
}

uint32_t AudioDevice_XAudio2::CreateBuffer(const int16_t* pSamples, uint32_t nFrames, uint32_t nChannels,
                                           uint32_t nSampleRate) {
    if (pEngine == nullptr || nFrames == 0 || (nChannels != 1 && nChannels != 2)) return 0;
    Buffer b{std::vector<int16_t>(pSamples, pSamples + size_t(nFrames) * nChannels), nChannels, nSampleRate};
    for (uint32_t i = 0; i < vBuffers.size(); ++i)
        if (vBuffers[i].vSamples.empty()) {
            vBuffers[i] = std::move(b);
            return i + 1;
        }
    vBuffers.push_back(std::move(b));
    return uint32_t(vBuffers.size());
}

void AudioDevice_XAudio2::DeleteBuffer(uint32_t nBuffer) {
    if (nBuffer == 0 || nBuffer > vBuffers.size()) return;
    // No voice may read the samples after this.
    for (uint32_t i = 0; i < vSources.size(); ++i)
        if (vSources[i].bUsed && vSources[i].nBuffer == nBuffer) Stop(i + 1);
    vBuffers[nBuffer - 1] = Buffer{};
}

uint32_t AudioDevice_XAudio2::CreateSource() {
    if (pEngine == nullptr) return 0;
    for (uint32_t i = 0; i < vSources.size(); ++i)
        if (!vSources[i].bUsed) {
            vSources[i] = Source{};
            vSources[i].bUsed = true;
            return i + 1;
        }
    if (vSources.size() >= nMaxSources) return 0;
    vSources.emplace_back();
    vSources.back().bUsed = true;
    return uint32_t(vSources.size());
}

AudioDevice_XAudio2::Source* AudioDevice_XAudio2::Get(uint32_t nSource) {
    if (nSource == 0 || nSource > vSources.size() || !vSources[nSource - 1].bUsed) return nullptr;
    return &vSources[nSource - 1];
}

void AudioDevice_XAudio2::DeleteSource(uint32_t nSource) {
    Source* s = Get(nSource);
    if (s == nullptr) return;
    if (s->pVoice != nullptr) Voice(s->pVoice)->DestroyVoice(); // waits for the audio thread
    *s = Source{};
}

// A voice of the samples' channel count at their rate: the one there is
// when it fits, else a new one.
bool AudioDevice_XAudio2::EnsureVoice(Source& s, uint32_t nChannels, uint32_t nRate) {
    if (s.pVoice != nullptr && s.nChannels == nChannels) {
        if (s.nRate != nRate) {
            if (FAILED(Voice(s.pVoice)->SetSourceSampleRate(nRate))) return false;
            s.nRate = nRate;
        }
        return true;
    }
    if (s.pVoice != nullptr) Voice(s.pVoice)->DestroyVoice();
    s.pVoice = nullptr;
    s.bStarted = false; // a new voice waits for Start
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(nChannels);
    format.nSamplesPerSec = nRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = WORD(nChannels * 2);
    format.nAvgBytesPerSec = nRate * format.nBlockAlign;
    IXAudio2SourceVoice* voice = nullptr;
    if (FAILED(Engine(pEngine)->CreateSourceVoice(&voice, &format, 0, kMaxPitch)) || voice == nullptr) return false;
    s.pVoice = voice;
    s.nChannels = nChannels;
    s.nRate = nRate;
    SetLevels(s);
    return true;
}

// Stops the voice and waits until the audio thread has let go of every
// buffer handed to it, so their samples may be reused or freed.
void AudioDevice_XAudio2::Halt(Source& s) {
    if (s.pVoice == nullptr) return;
    IXAudio2SourceVoice* v = Voice(s.pVoice);
    v->Stop(0);
    v->FlushSourceBuffers();
    for (int i = 0; i < 200 && QueuedOnVoice(s) > 0; ++i) Sleep(1);
    for (uint32_t c : s.vQueued) s.vFree.push_back(c);
    s.vQueued.clear();
    s.nFramesUnqueued = 0;
    s.bStarted = false;
    s.bPaused = false;
    s.nBase = SamplesPlayed(s);
}

// Volume, pitch, and the pan: mono samples reach the left output with cos
// and the right with sin of (pan + 1) * 45 degrees, stereo samples go each
// channel to its own side.
void AudioDevice_XAudio2::SetLevels(Source& s) {
    if (s.pVoice == nullptr) return;
    IXAudio2SourceVoice* v = Voice(s.pVoice);
    v->SetVolume(s.settings.fGain);
    v->SetFrequencyRatio(std::clamp(s.settings.fPitch, 1.0f / 1024.0f, kMaxPitch));
    if (s.nChannels == 2) {
        const float matrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        v->SetOutputMatrix(nullptr, 2, 2, matrix);
    } else {
        const float fAngle = (s.settings.fPan + 1.0f) * std::numbers::pi_v<float> / 4.0f;
        const float matrix[2] = {std::max(0.0f, std::cos(fAngle)), std::max(0.0f, std::sin(fAngle))};
        v->SetOutputMatrix(nullptr, 1, 2, matrix);
    }
}

void AudioDevice_XAudio2::Start(Source& s) {
    if (SUCCEEDED(Voice(s.pVoice)->Start(0))) s.bStarted = true;
    s.bPaused = false;
}

uint64_t AudioDevice_XAudio2::SamplesPlayed(Source& s) {
    if (s.pVoice == nullptr) return 0;
    XAUDIO2_VOICE_STATE st{};
    Voice(s.pVoice)->GetState(&st, 0);
    return st.SamplesPlayed;
}

uint32_t AudioDevice_XAudio2::QueuedOnVoice(Source& s) {
    if (s.pVoice == nullptr) return 0;
    XAUDIO2_VOICE_STATE st{};
    Voice(s.pVoice)->GetState(&st, XAUDIO2_VOICE_NOSAMPLESPLAYED);
    return st.BuffersQueued;
}

void AudioDevice_XAudio2::Play(uint32_t nSource, uint32_t nBuffer, const SourceSettings& settings) {
    Source* s = Get(nSource);
    if (s == nullptr || nBuffer == 0 || nBuffer > vBuffers.size() || vBuffers[nBuffer - 1].vSamples.empty()) return;
    Halt(*s);
    const Buffer& b = vBuffers[nBuffer - 1];
    if (!EnsureVoice(*s, b.nChannels, b.nRate)) return;
    s->nBuffer = nBuffer;
    s->settings = settings;
    SetLevels(*s);
    XAUDIO2_BUFFER xb{};
    xb.AudioBytes = UINT32(b.vSamples.size() * sizeof(int16_t));
    xb.pAudioData = reinterpret_cast<const BYTE*>(b.vSamples.data());
    xb.LoopCount = settings.bLoop ? XAUDIO2_LOOP_INFINITE : 0;
    IXAudio2SourceVoice* v = Voice(s->pVoice);
    s->nBase = SamplesPlayed(*s);
    if (SUCCEEDED(v->SubmitSourceBuffer(&xb))) Start(*s);
}

void AudioDevice_XAudio2::Apply(uint32_t nSource, const SourceSettings& settings) {
    Source* s = Get(nSource);
    if (s == nullptr) return;
    const bool bLoopChanged = settings.bLoop != s->settings.bLoop;
    s->settings = settings;
    SetLevels(*s);
    if (!bLoopChanged || s->nBuffer == 0 || s->pVoice == nullptr || QueuedOnVoice(*s) == 0) return;
    IXAudio2SourceVoice* v = Voice(s->pVoice);
    if (!settings.bLoop) {
        v->ExitLoop(); // plays on to the end
        return;
    }
    // A submitted buffer's loop cannot be turned on: the rest of the sound
    // is handed over again, looping from its start.
    const Buffer& b = vBuffers[s->nBuffer - 1];
    const uint32_t nFrames = uint32_t(b.vSamples.size() / b.nChannels);
    const uint32_t nAt = uint32_t((SamplesPlayed(*s) - s->nBase) % nFrames);
    const bool bPaused = s->bPaused;
    Halt(*s);
    XAUDIO2_BUFFER xb{};
    xb.AudioBytes = UINT32(b.vSamples.size() * sizeof(int16_t));
    xb.pAudioData = reinterpret_cast<const BYTE*>(b.vSamples.data());
    xb.PlayBegin = nAt;
    xb.LoopBegin = 0;
    xb.LoopLength = nFrames;
    xb.LoopCount = XAUDIO2_LOOP_INFINITE;
    s->nBase = SamplesPlayed(*s) - nAt;
    if (SUCCEEDED(v->SubmitSourceBuffer(&xb)) && !bPaused) Start(*s);
    s->bPaused = bPaused;
}

void AudioDevice_XAudio2::Stop(uint32_t nSource) {
    if (Source* s = Get(nSource)) {
        Halt(*s);
        s->nBuffer = 0;
    }
}

void AudioDevice_XAudio2::Pause(uint32_t nSource) {
    Source* s = Get(nSource);
    if (s == nullptr || s->pVoice == nullptr) return;
    // A voice that has run dry is stopped too, or chunks queued while the
    // music is paused would play at once; it reads as stopped, not paused.
    if (s->bStarted) Voice(s->pVoice)->Stop(0);
    s->bStarted = false;
    if (QueuedOnVoice(*s) > 0) s->bPaused = true;
}

void AudioDevice_XAudio2::Resume(uint32_t nSource) {
    Source* s = Get(nSource);
    if (s == nullptr || s->pVoice == nullptr || QueuedOnVoice(*s) == 0) return;
    Start(*s);
}

AudioDevice::State AudioDevice_XAudio2::GetState(uint32_t nSource) {
    Source* s = Get(nSource);
    if (s == nullptr) return State::STOPPED;
    if (s->bPaused) return State::PAUSED;
    // Chunks queued on a voice not yet started wait for Resume, as they do
    // on a source that has not played; a started voice that has run dry
    // has stopped, and plays again as soon as more comes.
    return s->bStarted && QueuedOnVoice(*s) > 0 ? State::PLAYING : State::STOPPED;
}

bool AudioDevice_XAudio2::Queue(uint32_t nSource, const int16_t* pSamples, uint32_t nFrames, uint32_t nChannels,
                                uint32_t nSampleRate) {
    Source* s = Get(nSource);
    if (s == nullptr || nFrames == 0 || (nChannels != 1 && nChannels != 2)) return false;
    // A new format only on an empty queue: a voice's format is fixed.
    if ((s->nChannels != nChannels || s->nRate != nSampleRate) && !s->vQueued.empty()) return false;
    if (!EnsureVoice(*s, nChannels, nSampleRate)) return false;
    if (s->vQueued.empty()) {
        s->nBase = SamplesPlayed(*s);
        s->nFramesUnqueued = 0;
    }
    uint32_t c;
    if (!s->vFree.empty()) {
        c = s->vFree.back();
        s->vFree.pop_back();
    } else {
        c = uint32_t(s->vChunks.size());
        s->vChunks.emplace_back();
    }
    std::vector<int16_t>& chunk = s->vChunks[c];
    chunk.assign(pSamples, pSamples + size_t(nFrames) * nChannels);
    XAUDIO2_BUFFER xb{};
    xb.AudioBytes = UINT32(chunk.size() * sizeof(int16_t));
    xb.pAudioData = reinterpret_cast<const BYTE*>(chunk.data());
    if (FAILED(Voice(s->pVoice)->SubmitSourceBuffer(&xb))) {
        s->vFree.push_back(c);
        return false;
    }
    s->vQueued.push_back(c);
    return true;
}

uint32_t AudioDevice_XAudio2::Unqueue(uint32_t nSource) {
    Source* s = Get(nSource);
    if (s == nullptr || s->vQueued.empty()) return 0;
    const uint32_t nLeft = QueuedOnVoice(*s);
    const uint32_t nDone = uint32_t(s->vQueued.size()) - std::min<uint32_t>(nLeft, uint32_t(s->vQueued.size()));
    for (uint32_t i = 0; i < nDone; ++i) {
        const uint32_t c = s->vQueued[i];
        s->nFramesUnqueued += s->vChunks[c].size() / s->nChannels;
        s->vFree.push_back(c);
    }
    s->vQueued.erase(s->vQueued.begin(), s->vQueued.begin() + nDone);
    return nDone;
}

uint32_t AudioDevice_XAudio2::GetQueueOffset(uint32_t nSource) {
    Source* s = Get(nSource);
    if (s == nullptr || s->vQueued.empty()) return 0;
    const uint64_t nPlayed = SamplesPlayed(*s) - s->nBase;
    const uint64_t nOffset = nPlayed > s->nFramesUnqueued ? nPlayed - s->nFramesUnqueued : 0;
    // The count runs on while the chunk is being let go of: a chunk played
    // to its end since the last Unqueue reads as its length, not past it.
    return uint32_t(std::min<uint64_t>(nOffset, s->vChunks[s->vQueued.front()].size() / s->nChannels));
}

} // namespace quor
