#pragma once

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

    Pixel GetPixel(int32_t x, int32_t y) const;
    Pixel GetPixel(const v_2d<int>& pos) const { return GetPixel(pos.x, pos.y); }
    bool SetPixel(int32_t x, int32_t y, Pixel p);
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
