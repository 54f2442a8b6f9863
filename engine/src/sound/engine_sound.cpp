// The engine's sound calls: settings are bounded here, then handed to the
// sound system.

#include <cmath>

#include "quor/engine.h"
#include "sound/sound_system.h"

namespace quor {

namespace {

// f within lo..hi; a NaN counts as fallback.
float Bound(float f, float lo, float hi, float fallback) {
    if (std::isnan(f)) return fallback;
    return f < lo ? lo : (f > hi ? hi : f);
}

constexpr float fMaxVolume = 4.0f;
float Volume(float f) { return Bound(f, 0.0f, fMaxVolume, 1.0f); }
float Pitch(float f) { return Bound(f, 1.0f / 64.0f, 8.0f, 1.0f); }
float Pan(float f) { return Bound(f, -1.0f, 1.0f, 0.0f); }

} // namespace

Voice Lumenforge::PlaySound(const Sound& sound, float fVolume, float fPitch, float fPan, bool bLoop) {
    SourceSettings s;
    s.fGain = Volume(fVolume);
    s.fPitch = Pitch(fPitch);
    s.fPan = Pan(fPan);
    s.bLoop = bLoop;
    return Voice{pSound->Play(sound.quor_GetData(), s)};
}

void Lumenforge::StopVoice(Voice v) { pSound->Stop(v.nId); }

bool Lumenforge::IsVoicePlaying(Voice v) const { return pSound->IsPlaying(v.nId); }

void Lumenforge::SetVoiceVolume(Voice v, float fVolume) {
    pSound->Change(v.nId, [f = Volume(fVolume)](SourceSettings& s) { s.fGain = f; });
}

void Lumenforge::SetVoicePitch(Voice v, float fPitch) {
    pSound->Change(v.nId, [f = Pitch(fPitch)](SourceSettings& s) { s.fPitch = f; });
}

void Lumenforge::SetVoicePan(Voice v, float fPan) {
    pSound->Change(v.nId, [f = Pan(fPan)](SourceSettings& s) { s.fPan = f; });
}

void Lumenforge::SetVoiceLoop(Voice v, bool bLoop) {
    pSound->Change(v.nId, [bLoop](SourceSettings& s) { s.bLoop = bLoop; });
}

void Lumenforge::SetMasterVolume(float fVolume) { pSound->SetMasterGain(Volume(fVolume)); }

float Lumenforge::GetMasterVolume() const { return pSound->GetMasterGain(); }

ResultCode Lumenforge::PlayMusic(const std::string& sFile, bool bLoop, float fCrossFadeSeconds) {
    const float fFade = Bound(fCrossFadeSeconds, 0.0f, 3600.0f, 0.0f);
    return pSound->PlayMusic(sFile, bLoop, fFade);
}

void Lumenforge::PauseMusic() { pSound->PauseMusic(); }

void Lumenforge::ResumeMusic() { pSound->ResumeMusic(); }

void Lumenforge::StopMusic() { pSound->StopMusic(); }

void Lumenforge::SetMusicVolume(float fVolume) { pSound->SetMusicGain(Volume(fVolume)); }

float Lumenforge::GetMusicVolume() const { return pSound->GetMusicGain(); }

bool Lumenforge::IsMusicPlaying() const { return pSound->IsMusicPlaying(); }

} // namespace quor
