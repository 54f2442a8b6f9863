#include "quor/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>

#include "quor/image_loader.h"

namespace quor {

Sprite::Sprite() = default;

Sprite::Sprite(const std::string& sImageFile, ResourcePack* pack) { LoadFromFile(sImageFile, pack); }

Sprite::Sprite(int32_t w, int32_t h) { SetSize(w, h); }

Sprite::~Sprite() = default;

ResultCode Sprite::LoadFromFile(const std::string& sImageFile, ResourcePack* pack) {
    if (!loader) {
        width = height = 0;
        pixels.clear();
        return FAIL;
    }
    return loader->LoadImageResource(this, sImageFile, pack);
}

void Sprite::SetSize(int32_t w, int32_t h) {
    width = std::max(0, w);
    height = std::max(0, h);
    pixels.resize(size_t(width) * size_t(height), Pixel(nDefaultPixel));
}

Pixel Sprite::GetPixel(int32_t x, int32_t y) const {
    if (sampleMode == NORMAL) {
        if (x >= 0 && x < width && y >= 0 && y < height) return pixels[size_t(y) * size_t(width) + size_t(x)];
        return Pixel(0, 0, 0, 0);
    }
    // An empty sprite has nothing to wrap or clamp to.
    if (width <= 0 || height <= 0) return Pixel(0, 0, 0, 0);
    if (sampleMode == PERIODIC) {
        x = std::abs(x % width);
        y = std::abs(y % height);
    } else {
        x = std::max(0, std::min(x, width - 1));
        y = std::max(0, std::min(y, height - 1));
    }
    return pixels[size_t(y) * size_t(width) + size_t(x)];
}

bool Sprite::SetPixel(int32_t x, int32_t y, Pixel p) {
    if (x >= 0 && x < width && y >= 0 && y < height) {
        pixels[size_t(y) * size_t(width) + size_t(x)] = p;
        return true;
    }
    return false;
}

Pixel Sprite::Sample(float u, float v) const {
    const int32_t sx = std::min(int32_t(float(width) * u), width - 1);
    const int32_t sy = std::min(int32_t(float(height) * v), height - 1);
    return GetPixel(sx, sy);
}

Pixel Sprite::SampleBL(float u, float v) const {
    u = float(width) * u - 0.5f;
    v = float(height) * v - 0.5f;
    const int32_t x = int32_t(std::floor(u));
    const int32_t y = int32_t(std::floor(v));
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
        return uint8_t(int32_t(value));
    };
    return Pixel(mix(p1.r, p2.r, p3.r, p4.r), mix(p1.g, p2.g, p3.g, p4.g), mix(p1.b, p2.b, p3.b, p4.b));
}

Sprite* Sprite::Duplicate() {
    Sprite* spr = new Sprite(width, height);
    if (!pixels.empty()) std::memcpy(spr->pixels.data(), pixels.data(), pixels.size() * sizeof(Pixel));
    spr->sampleMode = sampleMode;
    return spr;
}

Sprite* Sprite::Duplicate(const v_2d<int>& vPos, const v_2d<int>& vSize) {
    Sprite* spr = new Sprite(vSize.x, vSize.y);
    for (int32_t y = 0; y < vSize.y; y++)
        for (int32_t x = 0; x < vSize.x; x++) spr->SetPixel(x, y, GetPixel(vPos.x + x, vPos.y + y));
    return spr;
}

} // namespace quor
