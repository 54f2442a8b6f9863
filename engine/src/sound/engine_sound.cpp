// The engine's sound calls: settings are bounded here, each call leaves its
// record in the frame's log (see sound/sound_calls.h), then the sound system
// acts on it. The record does not depend on whether a device plays it, so a
// run with sound and its replay without agree.

#include <cmath>

#include "quor/engine.h"
#include "sound/sound_calls.h"
#include "sound/sound_system.h"

namespace quor {

namespace {

// f within lo..hi; a NaN counts as fallback.
float Bound(float f, float lo, float hi, float fallback) {
    // NaN compares false with both bounds, so without this test it would pass through the clamp
    // unchanged.
    if (std::isnan(f)) return fallback;
    return f < lo ? lo : (f > hi ? hi : f);
}

constexpr float fMaxVolume = 4.0f;
float Volume(float f) { return Bound(f, 0.0f, fMaxVolume, 1.0f); }
// The floor is above zero: a pitch of 0 or below becomes 1/64, and 20 becomes 8.
float Pitch(float f) { return Bound(f, 1.0f / 64.0f, 8.0f, 1.0f); }
float Pan(float f) { return Bound(f, -1.0f, 1.0f, 0.0f); }

} // namespace

Voice Lumenforge::PlaySound(const Sound& sound, float fVolume, float fPitch, float fPan, bool bLoop) {
    SourceSettings s;
    s.fGain = Volume(fVolume);
    s.fPitch = Pitch(fPitch);
    s.fPan = Pan(fPan);
    s.bLoop = bLoop;
    // Play comes before the record because the record needs the handle. It uses up a number even
    // with no device or no sample data, so handles match in a silent run.
    const Voice v{pSound->Play(sound.quor_GetData(), s)};
    SoundCallLog(quor_vFrameSoundCalls)
        .Op(SoundCall::PLAY)
        .U32(sound.GetDigest())
        .Varint(v.nId)
        .F32(s.fGain)
        .F32(s.fPitch)
        .F32(s.fPan)
        .Flag(bLoop);
    return v;
}

void Lumenforge::StopVoice(Voice v) {
    // A handle that no slot holds any more is still logged; Stop then does nothing.
    SoundCallLog(quor_vFrameSoundCalls).Op(SoundCall::STOP).Varint(v.nId);
    pSound->Stop(v.nId);
}

// Not logged, and false without a device even right after PlaySound.
bool Lumenforge::IsVoicePlaying(Voice v) const { return pSound->IsPlaying(v.nId); }

void Lumenforge::SetVoiceVolume(Voice v, float fVolume) {
    const float f = Volume(fVolume);
    SoundCallLog(quor_vFrameSoundCalls).Op(SoundCall::VOLUME).Varint(v.nId).F32(f);
    // The lambda takes the bounded f, the value just logged, not the caller's fVolume.
    pSound->Change(v.nId, [f](SourceSettings& s) { s.fGain = f; });
}

void Lumenforge::SetVoicePitch(Voice v, float fPitch) {
    const float f = Pitch(fPitch);
    SoundCallLog(quor_vFrameSoundCalls).Op(SoundCall::PITCH).Varint(v.nId).F32(f);
    pSound->Change(v.nId, [f](SourceSettings& s) { s.fPitch = f; });
}

void Lumenforge::SetVoicePan(Voice v, float fPan) {
    const float f = Pan(fPan);
    SoundCallLog(quor_vFrameSoundCalls).Op(SoundCall::PAN).Varint(v.nId).F32(f);
    pSound->Change(v.nId, [f](SourceSettings& s) { s.fPan = f; });
}

void Lumenforge::SetVoiceLoop(Voice v, bool bLoop) {
    SoundCallLog(quor_vFrameSoundCalls).Op(SoundCall::LOOP).Varint(v.nId).Flag(bLoop);
    pSound->Change(v.nId, [bLoop](SourceSettings& s) { s.bLoop = bLoop; });
}

void Lumenforge::SetMasterVolume(float fVolume) {
    const float f = Volume(fVolume);
    SoundCallLog(quor_vFrameSoundCalls).Op(SoundCall::MASTER).F32(f);
    // Kept even with no device; Start passes it on when one opens.
    pSound->SetMasterGain(f);
}

float Lumenforge::GetMasterVolume() const { return pSound->GetMasterGain(); }

ResultCode Lumenforge::PlayMusic(const std::string& sFile, bool bLoop, float fCrossFadeSeconds) {
    // NaN or a negative fade becomes 0, a plain cut. Infinity becomes 3600: the fade rate is 1
    // over the seconds, and a rate of 0 would never move the fade.
    const float fFade = Bound(fCrossFadeSeconds, 0.0f, 3600.0f, 0.0f);
    // Logged before the file is opened, so a missing file leaves the same record as a good one.
    SoundCallLog(quor_vFrameSoundCalls).Op(SoundCall::MUSIC).U32(PathDigest(sFile)).Flag(bLoop).F32(fFade);
    return pSound->PlayMusic(sFile, bLoop, fFade);
}

void Lumenforge::PauseMusic() {
    SoundCallLog(quor_vFrameSoundCalls).Op(SoundCall::PAUSE_MUSIC);
    pSound->PauseMusic();
}

void Lumenforge::ResumeMusic() {
    SoundCallLog(quor_vFrameSoundCalls).Op(SoundCall::RESUME_MUSIC);
    pSound->ResumeMusic();
}

void Lumenforge::StopMusic() {
    SoundCallLog(quor_vFrameSoundCalls).Op(SoundCall::STOP_MUSIC);
    pSound->StopMusic();
}

void Lumenforge::SetMusicVolume(float fVolume) {
    const float f = Volume(fVolume);
    SoundCallLog(quor_vFrameSoundCalls).Op(SoundCall::MUSIC_VOLUME).F32(f);
    // Multiplied by each track's own fade, so a change during a cross-fade keeps its progress.
    pSound->SetMusicGain(f);
}

float Lumenforge::GetMusicVolume() const { return pSound->GetMusicGain(); }

// False while paused, and without a device.
bool Lumenforge::IsMusicPlaying() const { return pSound->IsMusicPlaying(); }

SoundSystem* Lumenforge::quor_GetSoundSystem() { return pSound.get(); }

} // namespace quor
