#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quor/pixel.h"
#include "quor/result_code.h"
#include "quor/v_2d.h"

namespace quor {

class ImageLoader;
class ResourcePack;

// CPU-side image: width, height and row-major pixels, with a sample mode that
// decides what a read outside the image returns.
class Sprite {
public:
    enum Mode : int32_t { NORMAL = 0, PERIODIC = 1, CLAMP = 2 };
    enum Flip : uint8_t { NONE = 0, HORIZONTAL = 1, VERTICAL = 2 };

    Sprite();
    Sprite(const std::string& sImageFile, ResourcePack* pack = nullptr);
    Sprite(int32_t w, int32_t h);
    ~Sprite();

    ResultCode LoadFromFile(const std::string& sImageFile, ResourcePack* pack = nullptr);

    void SetSize(int32_t w, int32_t h);
    v_2d<int> Size() const { return {width, height}; }
    Pixel* GetData() { return pixels.empty() ? nullptr : pixels.data(); }
    const Pixel* GetData() const { return pixels.empty() ? nullptr : pixels.data(); }
    void SetSampleMode(Mode mode = NORMAL) { sampleMode = mode; }

    // The per-pixel path of all software drawing, so kept inline.
    // PERIODIC and CLAMP reads of an empty sprite have nothing to wrap or
    // clamp to and return BLANK, as NORMAL reads outside the image do.
    Pixel GetPixel(int32_t x, int32_t y) const {
        if (sampleMode == NORMAL) {
            if (x >= 0 && x < width && y >= 0 && y < height) return pixels[size_t(y) * size_t(width) + size_t(x)];
            return Pixel(0, 0, 0, 0);
        }
        if (width <= 0 || height <= 0) return Pixel(0, 0, 0, 0);
        if (sampleMode == PERIODIC) {
            // Truncating remainder: -1 reads column 1, not width - 1.
            x = x % width;
            y = y % height;
            x = x < 0 ? -x : x;
            y = y < 0 ? -y : y;
        } else {
            x = x < 0 ? 0 : (x >= width ? width - 1 : x);
            y = y < 0 ? 0 : (y >= height ? height - 1 : y);
        }
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }
    Pixel GetPixel(const v_2d<int>& pos) const { return GetPixel(pos.x, pos.y); }
    bool SetPixel(int32_t x, int32_t y, Pixel p) {
        if (x >= 0 && x < width && y >= 0 && y < height) {
            pixels[size_t(y) * size_t(width) + size_t(x)] = p;
            return true;
        }
        return false;
    }
    bool SetPixel(const v_2d<int>& pos, Pixel p) { return SetPixel(pos.x, pos.y, p); }

    Pixel Sample(float u, float v) const;
    Pixel Sample(const v_2d<float>& uv) const { return Sample(uv.x, uv.y); }
    Pixel SampleBL(float u, float v) const;
    Pixel SampleBL(const v_2d<float>& uv) const { return SampleBL(uv.x, uv.y); }

    // Both return a new sprite owned by the caller.
    Sprite* Duplicate();
    Sprite* Duplicate(const v_2d<int>& vPos, const v_2d<int>& vSize);

    int32_t width = 0;
    int32_t height = 0;
    std::vector<Pixel> pixels;
    Mode sampleMode = NORMAL;

    // The active image loader; installed when the engine is constructed.
    static std::unique_ptr<ImageLoader> loader;
};

} // namespace quor
