#include "sound/sound_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "resources/file_error.h"
#include "sound/music_stream.h"
#include "sound/sound_decoder.h"

namespace quor {

namespace {
// Chunks kept queued ahead of an output device that mixes on its own clock.
constexpr uint32_t nDeviceChunksAhead = 4;
// An in-step device renders a long frame in pieces of at most this many
// frames, so the music queue stays short.
constexpr uint32_t nRenderPiece = MusicStream::nChunkFrames;
// Room for the chunk lengths of one queue.
constexpr uint32_t nQueueRoom = 16;
} // namespace

// One piece of music: its stream, the source it plays on and its fade.
struct SoundSystem::Track {
    std::unique_ptr<MusicStream> stream;
    uint32_t nSource = 0;
    float fFade = 1.0f;             // 0..1, times the music volume
    float fFadeRate = 0.0f;         // change per second
    uint32_t vQueued[nQueueRoom]{}; // frames of each queued chunk, oldest first
    uint32_t nHead = 0;
    uint32_t nCount = 0;
};

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem() { Shutdown(); }

void SoundSystem::Start(AudioDevice* device) {
    Shutdown();
    if (device == nullptr) return;
    std::string sReason;
    if (!device->Open(nVoices, sReason)) {
        std::fprintf(stderr, "Lumenforge: no audio device (%s); running silent\n", sReason.c_str());
        return;
    }
    for (Slot& s : slots) {
        s = Slot{};
        s.nSource = device->CreateSource();
    }
    pDevice = device;
    pDevice->SetMasterGain(fMasterGain);
}

void SoundSystem::Shutdown() {
    if (pDevice == nullptr) return;
    DropTrack(current);
    DropTrack(fading);
    for (Slot& s : slots) {
        if (s.nSource != 0) {
            pDevice->Stop(s.nSource);
            pDevice->DeleteSource(s.nSource);
        }
        s = Slot{};
    }
    for (const CachedBuffer& b : vBuffers) pDevice->DeleteBuffer(b.nBuffer);
    vBuffers.clear();
    pDevice->Close();
    pDevice = nullptr;
    bMusicPaused = false;
    fRenderTime = 0.0;
    nFramesRendered = 0;
}

SoundSystem::Slot* SoundSystem::Find(uint32_t nId) {
    if (pDevice == nullptr || nId == 0) return nullptr;
    for (Slot& s : slots)
        if (s.nId == nId) return &s;
    return nullptr;
}

uint32_t SoundSystem::BufferFor(const std::shared_ptr<const Sound::Data>& data) {
    for (const CachedBuffer& b : vBuffers)
        if (b.pKey == data.get() && !b.data.expired()) return b.nBuffer;
    const uint32_t nBuffer =
        pDevice->CreateBuffer(data->vSamples.data(), data->nFrames, data->nChannels, data->nSampleRate);
    if (nBuffer != 0) vBuffers.push_back({data, data.get(), nBuffer});
    return nBuffer;
}

uint32_t SoundSystem::Play(const std::shared_ptr<const Sound::Data>& data, const SourceSettings& s) {
    const uint32_t nId = nNextId++;
    if (pDevice == nullptr || !data) return nId;
    // A free voice, or one that has ended; else the oldest that does not loop.
    Slot* slot = nullptr;
    for (Slot& v : slots)
        if (v.nId == 0 || pDevice->GetState(v.nSource) == AudioDevice::State::STOPPED) {
            slot = &v;
            break;
        }
    if (slot == nullptr)
        for (Slot& v : slots)
            if (!v.settings.bLoop && (slot == nullptr || v.nSerial < slot->nSerial)) slot = &v;
    if (slot == nullptr || slot->nSource == 0) return nId;
    pDevice->Stop(slot->nSource);
    slot->data.reset();
    slot->nId = 0;
    const uint32_t nBuffer = BufferFor(data);
    if (nBuffer == 0) return nId;
    slot->nId = nId;
    slot->nSerial = nNextSerial++;
    slot->settings = s;
    slot->data = data;
    pDevice->Play(slot->nSource, nBuffer, s);
    return nId;
}

void SoundSystem::Stop(uint32_t nId) {
    if (Slot* slot = Find(nId)) {
        pDevice->Stop(slot->nSource);
        slot->data.reset();
        slot->nId = 0;
    }
}

bool SoundSystem::IsPlaying(uint32_t nId) {
    Slot* slot = Find(nId);
    return slot != nullptr && pDevice->GetState(slot->nSource) == AudioDevice::State::PLAYING;
}

void SoundSystem::SetMasterGain(float f) {
    fMasterGain = f;
    if (pDevice != nullptr) pDevice->SetMasterGain(f);
}

void SoundSystem::ReleaseEndedVoices() {
    for (Slot& s : slots)
        if (s.nId != 0 && pDevice->GetState(s.nSource) == AudioDevice::State::STOPPED) {
            pDevice->Stop(s.nSource); // lets go of the buffer
            s.data.reset();
            s.nId = 0;
        }
    // A buffer whose sound is gone is played by no voice: voices hold theirs.
    for (size_t i = 0; i < vBuffers.size();) {
        if (vBuffers[i].data.expired()) {
            pDevice->DeleteBuffer(vBuffers[i].nBuffer);
            vBuffers[i] = vBuffers.back();
            vBuffers.pop_back();
        } else {
            ++i;
        }
    }
}

ResultCode SoundSystem::PlayMusic(const std::string& sFile, bool bLoop, float fFadeSeconds) {
    const char* const sVerb = "cannot play music";
    if (!soundDecoder) {
        // Sound left out of the build: only whether the file can be read.
        return FileReadable(sVerb, sFile) ? OK : NO_FILE;
    }
    ResultCode code = FAIL;
    std::string sCause;
    std::unique_ptr<SoundStream> stream = soundDecoder->Open(sFile, code, sCause);
    if (!stream) {
        SetFileError(sVerb, sFile, sCause);
        return code;
    }
    if (pDevice == nullptr) return OK;

    auto track = std::make_unique<Track>();
    track->nSource = pDevice->CreateSource();
    if (track->nSource == 0) return OK; // no source left: silent, as without a device
    track->stream = std::make_unique<MusicStream>(std::move(stream), bLoop);
    DropTrack(fading);
    if (fFadeSeconds > 0.0f && current) {
        fading = std::move(current);
        fading->fFadeRate = -1.0f / fFadeSeconds;
        track->fFade = 0.0f;
        track->fFadeRate = 1.0f / fFadeSeconds;
    } else {
        DropTrack(current);
    }
    current = std::move(track);
    ApplyTrackGain(*current);
    bMusicPaused = false;
    if (fading) pDevice->Resume(fading->nSource);
    return OK;
}

void SoundSystem::DropTrack(std::unique_ptr<Track>& t) {
    if (!t) return;
    pDevice->Stop(t->nSource);
    pDevice->DeleteSource(t->nSource);
    t.reset(); // joins the worker
}

void SoundSystem::ApplyTrackGain(Track& t) {
    SourceSettings s;
    s.fGain = fMusicGain * t.fFade;
    pDevice->Apply(t.nSource, s);
}

void SoundSystem::PauseMusic() {
    if (pDevice == nullptr || bMusicPaused) return;
    bMusicPaused = true;
    for (Track* t : {current.get(), fading.get()})
        if (t != nullptr) pDevice->Pause(t->nSource);
}

void SoundSystem::ResumeMusic() {
    if (pDevice == nullptr || !bMusicPaused) return;
    bMusicPaused = false;
    for (Track* t : {current.get(), fading.get()})
        if (t != nullptr && t->nCount > 0) pDevice->Resume(t->nSource);
}

void SoundSystem::StopMusic() {
    if (pDevice == nullptr) return;
    DropTrack(current);
    DropTrack(fading);
    bMusicPaused = false;
}

void SoundSystem::SetMusicGain(float f) {
    fMusicGain = f;
    if (pDevice == nullptr) return;
    for (Track* t : {current.get(), fading.get()})
        if (t != nullptr) ApplyTrackGain(*t);
}

bool SoundSystem::IsMusicPlaying() { return pDevice != nullptr && current && !bMusicPaused; }

// Takes played chunks off the queue and queues more. An in-step device
// (nRenderFrames > 0) waits for the worker until the queue covers the frames
// about to be rendered and one chunk more, so what is heard never depends on
// how fast the worker ran; a device on its own clock keeps a few chunks
// queued with whatever is ready.
void SoundSystem::StepTrack(Track& t, float, uint32_t nRenderFrames) {
    const uint32_t nDone = pDevice->Unqueue(t.nSource);
    for (uint32_t i = 0; i < nDone && t.nCount > 0; ++i) {
        t.nHead = (t.nHead + 1) % nQueueRoom;
        --t.nCount;
    }
    uint64_t nAhead = 0;
    for (uint32_t i = 0; i < t.nCount; ++i) nAhead += t.vQueued[(t.nHead + i) % nQueueRoom];
    nAhead -= std::min<uint64_t>(nAhead, pDevice->GetQueueOffset(t.nSource));

    const bool bInStep = pDevice->RendersInStep();
    uint64_t nNeed = uint64_t(nDeviceChunksAhead) * MusicStream::nChunkFrames;
    if (bInStep)
        nNeed = bMusicPaused ? 0
                             : (uint64_t(nRenderFrames) * t.stream->GetSampleRate() + pDevice->GetSampleRate() - 1) /
                                       pDevice->GetSampleRate() +
                                   MusicStream::nChunkFrames;
    while (nAhead < nNeed && t.nCount < nQueueRoom) {
        const MusicStream::Chunk* c = t.stream->Take(bInStep);
        if (c == nullptr) break;
        const bool bQueued = pDevice->Queue(t.nSource, c->vSamples.data(), c->nFrames, t.stream->GetChannels(),
                                            t.stream->GetSampleRate());
        const uint32_t nFrames = c->nFrames;
        t.stream->Release();
        if (!bQueued) break;
        t.vQueued[(t.nHead + t.nCount) % nQueueRoom] = nFrames;
        ++t.nCount;
        nAhead += nFrames;
    }
    // Starts the piece, or starts it again after the queue ran dry.
    if (!bMusicPaused && t.nCount > 0 && pDevice->GetState(t.nSource) == AudioDevice::State::STOPPED)
        pDevice->Resume(t.nSource);
}

void SoundSystem::Advance(float fSeconds) {
    if (pDevice == nullptr) return;
    ReleaseEndedVoices();

    if (!bMusicPaused && std::isfinite(fSeconds) && fSeconds > 0.0f) {
        for (Track* t : {current.get(), fading.get()}) {
            if (t == nullptr || t->fFadeRate == 0.0f) continue;
            t->fFade = std::clamp(t->fFade + t->fFadeRate * fSeconds, 0.0f, 1.0f);
            if (t->fFade == 0.0f || t->fFade == 1.0f) t->fFadeRate = 0.0f;
            ApplyTrackGain(*t);
        }
        if (fading && fading->fFade == 0.0f) DropTrack(fading);
    }

    auto stepMusic = [this, fSeconds](uint32_t nFrames) {
        for (std::unique_ptr<Track>* t : {&current, &fading}) {
            if (!*t) continue;
            StepTrack(**t, fSeconds, nFrames);
            if ((*t)->nCount == 0 && (*t)->stream->Ended()) DropTrack(*t);
        }
    };

    if (!pDevice->RendersInStep()) {
        stepMusic(0);
        return;
    }
    if (std::isfinite(fSeconds) && fSeconds > 0.0f) fRenderTime += fSeconds;
    const uint64_t nTarget = uint64_t(std::floor(fRenderTime * pDevice->GetSampleRate()));
    while (nFramesRendered < nTarget) {
        const uint32_t nFrames = uint32_t(std::min<uint64_t>(nTarget - nFramesRendered, nRenderPiece));
        stepMusic(nFrames);
        if (vScratch.size() < size_t(nFrames) * 2) vScratch.resize(size_t(nFrames) * 2);
        pDevice->Render(vScratch.data(), nFrames);
        if (pCapture != nullptr) pCapture->insert(pCapture->end(), vScratch.begin(), vScratch.begin() + nFrames * 2);
        nFramesRendered += nFrames;
    }
    // Pieces that ended in the last render are let go now.
    stepMusic(0);
}

} // namespace quor
