#pragma once

/// \file
/// Sounds decoded into memory, and the handle of a playing voice. The engine
/// plays them: see the sound members of quor::Lumenforge (PlaySound,
/// PlayMusic, SetMasterVolume, ...).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quor/result_code.h"

namespace quor {

class ResourcePack;

/// A sound decoded whole into memory as 16-bit PCM, mono or stereo, ready to
/// be played any number of times at once with Lumenforge::PlaySound. Loading
/// needs no audio device and may happen before Start, on any thread. Copies
/// share the same samples; a voice keeps them alive while it plays, so a
/// Sound may be destroyed or loaded again while its voices still sound.
class Sound {
public:
    /// Empty: IsLoaded() is false and playing it does nothing.
    Sound();
    /// Loads sFile at once; see LoadFromFile (the result is dropped: check
    /// IsLoaded()).
    explicit Sound(const std::string& sFile, ResourcePack* pack = nullptr);
    /// Releases this copy's share of the samples.
    ~Sound();
    /// Shares other's samples.
    Sound(const Sound& other);
    /// Shares other's samples.
    Sound& operator=(const Sound& other);
    /// Takes over other's samples; other is left empty.
    Sound(Sound&& other) noexcept;
    /// Takes over other's samples; other is left empty.
    Sound& operator=(Sound&& other) noexcept;

    /// Decodes the whole of sFile (WAV, FLAC, Ogg Vorbis, Opus, and MP3 where
    /// the installed decoder reads it) into memory; with a pack, decodes the
    /// pack's entry of that path instead. OK on success. NO_FILE when the file
    /// cannot be opened; FAIL when it is not a sound file, is damaged or
    /// truncated, has more than two channels, is empty, or is not in the pack.
    /// On failure the sound is left empty and GetLastFileError() names the file
    /// and the cause. A sound loaded from disk remembers its file: with asset
    /// reload on (Lumenforge::SetAssetReload) it decodes it again when the file
    /// changes; voices already playing finish the old samples. In a build without sound (LUMENFORGE_SOUND off) nothing
    /// is decoded: OK when the file or entry can be read, and the sound stays
    /// empty.
    [[nodiscard]] ResultCode LoadFromFile(const std::string& sFile, ResourcePack* pack = nullptr);
    /// Copies nFrames frames of interleaved 16-bit samples (nChannels per
    /// frame, 1 or 2) played at nSampleRate frames a second. FAIL, leaving the
    /// sound empty, for no samples, another channel count or a rate of 0 or
    /// over 384000.
    [[nodiscard]] ResultCode LoadFromSamples(const int16_t* pSamples, uint32_t nFrames, uint32_t nChannels,
                                             uint32_t nSampleRate);
    /// Empties the sound (voices that play it go on to their end).
    void Clear();

    /// True when samples are loaded.
    bool IsLoaded() const;
    /// Length in seconds; 0 when empty.
    float GetDuration() const;
    /// Length in frames (one sample per channel); 0 when empty.
    uint32_t GetFrameCount() const;
    /// 1 (mono) or 2 (stereo); 0 when empty.
    uint32_t GetChannelCount() const;
    /// Frames a second; 0 when empty.
    uint32_t GetSampleRate() const;
    /// The interleaved samples; empty when the sound is.
    const std::vector<int16_t>& GetSamples() const;
    /// A 32-bit digest of the samples, channel count and rate: the same sound
    /// has the same digest in every run. Recordings name sounds by it. 0 when
    /// empty.
    uint32_t GetDigest() const;

    /// The shared samples and their description; engine-internal.
    struct Data;

    /// The shared samples; null when empty. Engine-internal.
    const std::shared_ptr<const Data>& quor_GetData() const;

private:
    std::shared_ptr<const Data> pData;
    // Asset reload puts new samples in place.
    friend ResultCode quor_ReloadSound(void* owner, const std::string& sFile);
};

/// The decoded samples of a Sound with what describes them.
struct Sound::Data {
    std::vector<int16_t> vSamples; ///< Interleaved samples, nChannels per frame.
    uint32_t nFrames = 0;          ///< Frames (samples per channel).
    uint32_t nChannels = 0;        ///< 1 or 2.
    uint32_t nSampleRate = 0;      ///< Frames a second.
    uint32_t nDigest = 0;          ///< See Sound::GetDigest.
};

/// The handle of one voice started by Lumenforge::PlaySound. A
/// default-constructed handle names no voice. Handles are numbered 1, 2, 3 ...
/// in the order of the calls, in every run alike, and are never reused; a
/// handle whose voice has ended or was taken over is ignored by every call.
struct Voice {
    /// The voice's number; 0 names no voice.
    uint32_t nId = 0;

    /// True when the handle names a voice (it may have ended since).
    bool IsValid() const { return nId != 0; }
    /// Two handles of the same voice.
    bool operator==(const Voice& other) const = default;
};

} // namespace quor
