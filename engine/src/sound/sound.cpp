#include "quor/sound.h"

#include <limits>

#include "quor/resource_pack.h"
#include "reload/asset_reload.h"
#include "resources/file_error.h"
#include "sound/sound_decoder.h"

namespace quor {

namespace {

// FNV-1a over the description and the samples: the same sound has the same
// digest in every run, whatever address it was loaded at.
uint32_t Digest(const Sound::Data& d) {
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFFu;
            h *= 16777619u;
        }
    };
    mix(d.nChannels);
    mix(d.nSampleRate);
    mix(d.nFrames);
    for (int16_t s : d.vSamples) {
        h ^= uint16_t(s) & 0xFFu;
        h *= 16777619u;
        h ^= uint16_t(s) >> 8;
        h *= 16777619u;
    }
    return h == 0 ? 1 : h;
}

constexpr uint32_t nMaxSampleRate = 384000;

const char* const sLoadVerb = "cannot load sound";

// Reads the whole stream; null with the cause on a damaged file or one with
// no frames.
std::shared_ptr<Sound::Data> DecodeAll(SoundStream& stream, std::string& sCause) {
    auto data = std::make_shared<Sound::Data>();
    data->nChannels = stream.nChannels;
    data->nSampleRate = stream.nSampleRate;
    // The claimed length only sizes the first block; a file that claims more
    // than it holds cannot make us allocate for it.
    const uint64_t nFirst = std::min<uint64_t>(stream.nFrames, uint64_t(1) << 20);
    data->vSamples.reserve(size_t(nFirst) * stream.nChannels);
    constexpr uint32_t nBlock = 16384;
    uint64_t nTotal = 0;
    for (;;) {
        const size_t nOld = data->vSamples.size();
        data->vSamples.resize(nOld + size_t(nBlock) * stream.nChannels);
        const int64_t n = stream.Read(data->vSamples.data() + nOld, nBlock, sCause);
        if (n < 0) return nullptr;
        data->vSamples.resize(nOld + size_t(n) * stream.nChannels);
        nTotal += uint64_t(n);
        if (nTotal > std::numeric_limits<uint32_t>::max()) {
            sCause = "too long";
            return nullptr;
        }
        if (n == 0) break;
    }
    if (nTotal == 0) {
        sCause = "holds no samples";
        return nullptr;
    }
    data->vSamples.shrink_to_fit();
    data->nFrames = uint32_t(nTotal);
    data->nDigest = Digest(*data);
    return data;
}

} // namespace

Sound::Sound() = default;
Sound::Sound(const std::string& sFile, ResourcePack* pack) { (void)LoadFromFile(sFile, pack); }
// Decodes the file afresh and, when it decodes, gives the sound the new
// samples. Voices playing the old ones keep them to their end.
ResultCode quor_ReloadSound(void* owner, const std::string& sFile) {
    Sound fresh;
    const ResultCode r = fresh.LoadFromFile(sFile);
    if (r != OK) return r;
    if (!fresh.IsLoaded()) return OK; // sound left out of the build
    static_cast<Sound*>(owner)->pData = fresh.pData;
    return OK;
}

// A sound loaded from a file reloads from it (with asset reload on); copies
// and moves take that along.
Sound::~Sound() { reload::Forget(this); }
Sound::Sound(const Sound& other) : pData(other.pData) { (void)reload::Copy(&other, this, &quor_ReloadSound); }
Sound& Sound::operator=(const Sound& other) {
    if (this == &other) return *this;
    pData = other.pData;
    if (!reload::Copy(&other, this, &quor_ReloadSound)) reload::Forget(this);
    return *this;
}
Sound::Sound(Sound&& other) noexcept : pData(std::move(other.pData)) { reload::Move(&other, this); }
Sound& Sound::operator=(Sound&& other) noexcept {
    if (this == &other) return *this;
    pData = std::move(other.pData);
    reload::Forget(this);
    reload::Move(&other, this);
    return *this;
}

ResultCode Sound::LoadFromFile(const std::string& sFile, ResourcePack* pack) {
    pData.reset();
    std::string sCause;
    std::unique_ptr<SoundStream> stream;
    if (pack != nullptr) {
        if (pack->mapEntries.count(sFile) == 0) {
            SetFileError(sLoadVerb, sFile, "not in the resource pack");
            return FAIL;
        }
        ResourceBuffer buffer = pack->GetFileBuffer(sFile);
        if (!soundDecoder) return OK; // sound left out of the build: the entry exists
        stream = soundDecoder->OpenMemory(std::move(buffer.vBytes), sCause);
        if (!stream) {
            SetFileError("cannot load sound from pack", sFile, sCause);
            return FAIL;
        }
    } else if (!soundDecoder) {
        // Sound left out of the build: only whether the file can be read.
        return FileReadable(sLoadVerb, sFile) ? OK : NO_FILE;
    } else {
        ResultCode code = FAIL;
        stream = soundDecoder->Open(sFile, code, sCause);
        if (!stream) {
            SetFileError(sLoadVerb, sFile, sCause);
            return code;
        }
    }
    std::shared_ptr<Data> data = DecodeAll(*stream, sCause);
    if (!data) {
        SetFileError(pack != nullptr ? "cannot load sound from pack" : sLoadVerb, sFile, sCause);
        return FAIL;
    }
    pData = std::move(data);
    if (pack == nullptr)
        reload::Track(this, sFile, &quor_ReloadSound);
    else
        reload::Forget(this);
    return OK;
}

ResultCode Sound::LoadFromSamples(const int16_t* pSamples, uint32_t nFrames, uint32_t nChannels, uint32_t nSampleRate) {
    pData.reset();
    reload::Forget(this);
    if (pSamples == nullptr || nFrames == 0 || (nChannels != 1 && nChannels != 2) || nSampleRate == 0 ||
        nSampleRate > nMaxSampleRate)
        return FAIL;
    auto data = std::make_shared<Data>();
    data->vSamples.assign(pSamples, pSamples + size_t(nFrames) * nChannels);
    data->nFrames = nFrames;
    data->nChannels = nChannels;
    data->nSampleRate = nSampleRate;
    data->nDigest = Digest(*data);
    pData = std::move(data);
    return OK;
}

void Sound::Clear() {
    pData.reset();
    reload::Forget(this);
}

bool Sound::IsLoaded() const { return pData != nullptr; }

float Sound::GetDuration() const { return pData ? float(double(pData->nFrames) / pData->nSampleRate) : 0.0f; }

uint32_t Sound::GetFrameCount() const { return pData ? pData->nFrames : 0; }

uint32_t Sound::GetChannelCount() const { return pData ? pData->nChannels : 0; }

uint32_t Sound::GetSampleRate() const { return pData ? pData->nSampleRate : 0; }

const std::vector<int16_t>& Sound::GetSamples() const {
    static const std::vector<int16_t> vNone;
    return pData ? pData->vSamples : vNone;
}

uint32_t Sound::GetDigest() const { return pData ? pData->nDigest : 0; }

const std::shared_ptr<const Sound::Data>& Sound::quor_GetData() const { return pData; }

} // namespace quor
