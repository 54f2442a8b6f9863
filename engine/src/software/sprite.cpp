/*
 * Holds a sprite's pixels as one linear array and loads, saves, copies, resizes and samples it.
 * File access goes through the shared loader, which must be installed before a load; a save
 * installs one itself if needed. Sprites loaded without a pack are registered by address with the
 * reload code, which calls ReloadSprite to replace their pixels. Loads, copies and destruction
 * therefore have to keep that registration in step with the pixels.
 */
#include "quor/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/backends.h"
#include "quor/image_loader.h"
#include "reload/asset_reload.h"
#include "resources/file_error.h"

namespace quor {

namespace {

// float to int truncating toward zero, defined for every input: values far
// outside any sprite (and NaN) map to an index that is just as far outside,
// instead of an undefined conversion.
inline int32_t ToIndex(float f) {
    // Fits int32_t with room to spare, so SampleBL can add 1 to a limited index without overflow.
    constexpr float kLimit = 1.0e9f;
    // NaN fails this comparison and falls through to the negative limit.
    if (f >= -kLimit) return f <= kLimit ? int32_t(f) : int32_t(kLimit);
    return -int32_t(kLimit);
}

} // namespace

Sprite::Sprite() = default;

Sprite::Sprite(const std::string& sImageFile, ResourcePack* pack) { (void)LoadFromFile(sImageFile, pack); }

Sprite::Sprite(int32_t w, int32_t h) { SetSize(w, h); }

Sprite::~Sprite() { reload::Forget(this); }

namespace {
// Loads the file into a fresh sprite and, when it decodes, takes its pixels.
ResultCode ReloadSprite(void* owner, const std::string& sFile) {
    // Loading into a separate sprite leaves the owner's size and pixels untouched when the load
    // fails.
    Sprite fresh;
    const ResultCode r = fresh.LoadFromFile(sFile);
    if (r != OK) return r;
    auto* s = static_cast<Sprite*>(owner);
    s->width = fresh.width;
    s->height = fresh.height;
    s->pixels.swap(fresh.pixels);
    // Comes last, once size and pixels agree again.
    reload::UpdateDecalsOf(s);
    return OK;
}
} // namespace

Sprite::Sprite(const Sprite& other)
    : width(other.width), height(other.height), pixels(other.pixels), sampleMode(other.sampleMode) {
    (void)reload::Copy(&other, this, &ReloadSprite);
}

Sprite& Sprite::operator=(const Sprite& other) {
    if (this == &other) return *this;
    width = other.width;
    height = other.height;
    pixels = other.pixels;
    sampleMode = other.sampleMode;
    // With no registration to copy, the old one must go, or a later reload of the former file
    // would overwrite the pixels just assigned.
    if (!reload::Copy(&other, this, &ReloadSprite)) reload::Forget(this);
    return *this;
}

ResultCode Sprite::LoadFromFile(const std::string& sImageFile, ResourcePack* pack) {
    if (!loader) {
        SetFileError("cannot load image", sImageFile, "no image loader is installed (construct the engine first)");
        width = height = 0;
        pixels.clear();
        reload::Forget(this);
        return FAIL;
    }
    const ResultCode r = loader->LoadImageResource(this, sImageFile, pack);
    // A failed or pack load also drops any earlier registration, so the previous file cannot come
    // back over this content.
    if (r == OK && pack == nullptr)
        reload::Track(this, sImageFile, &ReloadSprite);
    else
        reload::Forget(this);
    return r;
}

ResultCode Sprite::SaveToFile(const std::string& sImageFile) const {
    backends::InstallImageLoaderIfNone();
    if (!loader) {
        SetFileError("cannot save image", sImageFile, "no image writer is built in");
        return FAIL;
    }
    // The writer only reads the sprite.
    return loader->SaveImageResource(const_cast<Sprite*>(this), sImageFile);
}

// Negative sizes become 0. Going from 4 x 2 to 2 x 2 keeps the first four entries, so the old top
// row becomes both new rows.
void Sprite::SetSize(int32_t w, int32_t h) {
    width = std::max(0, w);
    height = std::max(0, h);
    // Existing entries keep their linear positions; new ones are opaque black.
    pixels.resize(size_t(width) * size_t(height), Pixel(nDefaultPixel));
}

Pixel Sprite::Sample(float u, float v) const {
    // At width 4, u = 0.5 gives column 2, and u = 1 gives 4, cut to 3. Only the upper end is
    // limited here.
    const int32_t sx = std::min(ToIndex(float(width) * u), width - 1);
    const int32_t sy = std::min(ToIndex(float(height) * v), height - 1);
    return GetPixel(sx, sy);
}

Pixel Sprite::SampleBL(float u, float v) const {
    // The half-pixel shift puts samples at pixel centres: at width 4, u = 0.5 gives 1.5, an even
    // mix of columns 1 and 2.
    u = float(width) * u - 0.5f;
    v = float(height) * v - 0.5f;
    // Floor, not truncation, keeps the fraction non-negative: u = 0 gives -0.5, so x = -1 and fx =
    // 0.5, and both neighbours clamp to column 0.
    const int32_t x = ToIndex(std::floor(u));
    const int32_t y = ToIndex(std::floor(v));
    const float fx = u - float(x);
    const float fy = v - float(y);
    const float gx = 1.0f - fx;
    const float gy = 1.0f - fy;

    const Pixel p1 = GetPixel(std::max(x, 0), std::max(y, 0));
    const Pixel p2 = GetPixel(std::min(x + 1, width - 1), std::max(y, 0));
    const Pixel p3 = GetPixel(std::max(x, 0), std::min(y + 1, height - 1));
    const Pixel p4 = GetPixel(std::min(x + 1, width - 1), std::min(y + 1, height - 1));

    auto mix = [&](uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4) {
        const float value = (float(c1) * gx + float(c2) * fx) * gy + (float(c3) * gx + float(c4) * fx) * fy;
        return uint8_t(ToIndex(value));
    };
    // Alpha is not interpolated; it takes the constructor's default.
    return Pixel(mix(p1.r, p2.r, p3.r, p4.r), mix(p1.g, p2.g, p3.g, p4.g), mix(p1.b, p2.b, p3.b, p4.b));
}

// The caller owns the result, which is not registered for reloading.
Sprite* Sprite::Duplicate() {
    Sprite* spr = new Sprite(width, height);
    // Bounded by both arrays, so a sprite whose fields were set by hand cannot overrun.
    const size_t count = std::min(pixels.size(), spr->pixels.size());
    if (count > 0) std::memcpy(spr->pixels.data(), pixels.data(), count * sizeof(Pixel));
    spr->sampleMode = sampleMode;
    return spr;
}

Sprite* Sprite::Duplicate(const v_2d<int>& vPos, const v_2d<int>& vSize) {
    Sprite* spr = new Sprite(vSize.x, vSize.y);
    for (int32_t y = 0; y < spr->height; y++)
        for (int32_t x = 0; x < spr->width; x++) spr->SetPixel(x, y, GetPixel(vPos.x + x, vPos.y + y));
    return spr;
}

} // namespace quor
