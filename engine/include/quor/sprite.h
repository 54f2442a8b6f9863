#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quor/file_error.h"
#include "quor/pixel.h"
#include "quor/result_code.h"
#include "quor/v_2d.h"

namespace quor {

class ImageLoader;
class ResourcePack;

/// A CPU-side image: width, height and row-major pixels in memory, with a
/// sample mode that decides what a read outside the image returns. Coordinates
/// are the sprite's own pixels, (0, 0) at the top-left. Layers, the font and
/// loaded pictures are sprites; software drawing reads and writes them, and a
/// Decal shows one on the GPU. A sprite has no lock: use it from one thread at a
/// time (the engine thread while the engine may draw it).
class Sprite {
public:
    /// What GetPixel returns for a position outside the image.
    enum Mode : int32_t {
        NORMAL = 0,   ///< BLANK (transparent black).
        PERIODIC = 1, ///< The image repeats; -1 reads column 1 (the remainder's magnitude), not the last column.
        CLAMP = 2     ///< The nearest edge pixel.
    };
    /// Mirroring for the sprite blitters; the bits combine (3 mirrors both ways).
    enum Flip : uint8_t {
        NONE = 0,       ///< As stored.
        HORIZONTAL = 1, ///< Mirrored left to right.
        VERTICAL = 2    ///< Mirrored top to bottom.
    };

    /// 0 x 0, no pixels.
    Sprite();
    /// Loads an image file (from the pack when one is given), as LoadFromFile
    /// does; a failed load leaves a 0 x 0 sprite. Use LoadFromFile to learn whether it worked.
    Sprite(const std::string& sImageFile, ResourcePack* pack = nullptr);
    /// w x h pixels of opaque black.
    Sprite(int32_t w, int32_t h);
    ~Sprite();
    /// A copy of the pixels and sample mode. A copy of a sprite loaded from a
    /// file reloads from that file too while asset reload is on.
    Sprite(const Sprite& other);
    /// Copies the pixels and sample mode (and, as the copy constructor, the
    /// file it reloads from).
    Sprite& operator=(const Sprite& other);

    /// Loads an image file into this sprite through Sprite::loader, from disk
    /// or from the pack. A sprite loaded from disk remembers its file: with
    /// asset reload on (Lumenforge::SetAssetReload) it loads again when the
    /// file changes, and the decals that mirror it are updated. OK; NO_FILE when the file cannot be opened; FAIL when
    /// it is not a readable PNG, and before any engine object exists (the
    /// engine installs the loader). After a failure the sprite is 0 x 0 and
    /// GetLastFileError() says why.
    /// Compare with `!= quor::OK`. Needs no window: it works before Start too.
    [[nodiscard]] ResultCode LoadFromFile(const std::string& sImageFile, ResourcePack* pack = nullptr);
    /// Writes the sprite to a PNG file (8-bit RGBA) through Sprite::loader.
    /// Needs no engine object: in a tool program without one, the first call
    /// installs the loader an engine would (and LoadFromFile works from then
    /// on). OK; FAIL for an empty sprite or a file that cannot be written, with
    /// GetLastFileError() saying why; a failed write leaves no partial file.
    [[nodiscard]] ResultCode SaveToFile(const std::string& sImageFile) const;

    /// Sets the size, keeping the existing pixels in their linear order (so a
    /// new width shears the picture) and filling new ones with opaque black.
    /// w and h must not be negative.
    void SetSize(int32_t w, int32_t h);
    /// (width, height).
    v_2d<int> Size() const { return {width, height}; }
    /// The first pixel of width * height, row by row; null for an empty sprite.
    Pixel* GetData() { return pixels.empty() ? nullptr : pixels.data(); }
    /// Same as GetData(), for a const sprite.
    const Pixel* GetData() const { return pixels.empty() ? nullptr : pixels.data(); }
    /// Sets what reads outside the image return.
    void SetSampleMode(Mode mode = NORMAL) { sampleMode = mode; }

    // The per-pixel path of all software drawing, so kept inline.
    // PERIODIC and CLAMP reads of an empty sprite have nothing to wrap or
    // clamp to and return BLANK, as NORMAL reads outside the image do.
    /// The pixel at (x, y); outside the image, what the sample mode says.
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
    /// The pixel at pos; outside the image, what the sample mode says.
    Pixel GetPixel(const v_2d<int>& pos) const { return GetPixel(pos.x, pos.y); }
    /// Stores p at (x, y) as it is (no pixel mode). False, changing nothing,
    /// outside the image.
    bool SetPixel(int32_t x, int32_t y, Pixel p) {
        if (x >= 0 && x < width && y >= 0 && y < height) {
            pixels[size_t(y) * size_t(width) + size_t(x)] = p;
            return true;
        }
        return false;
    }
    /// Stores p at pos as it is. False, changing nothing, outside the image.
    bool SetPixel(const v_2d<int>& pos, Pixel p) { return SetPixel(pos.x, pos.y, p); }

    /// The nearest pixel at (u, v), 0 to 1 across the whole image; 1 reads the
    /// last row or column. Further out, what the sample mode says.
    Pixel Sample(float u, float v) const;
    /// As Sample(u, v) with uv.x and uv.y.
    Pixel Sample(const v_2d<float>& uv) const { return Sample(uv.x, uv.y); }
    /// The four pixels around (u, v), 0 to 1 across the image, blended
    /// bilinearly. The result is always opaque: the source alpha is ignored.
    Pixel SampleBL(float u, float v) const;
    /// As SampleBL(u, v) with uv.x and uv.y.
    Pixel SampleBL(const v_2d<float>& uv) const { return SampleBL(uv.x, uv.y); }

    /// A new copy of the whole sprite, sample mode included; the caller owns
    /// it (hold it in a std::unique_ptr).
    Sprite* Duplicate();
    /// A new vSize sprite copied from vPos on; parts outside this sprite read
    /// as its sample mode says. Its own mode is NORMAL. The caller owns it.
    Sprite* Duplicate(const v_2d<int>& vPos, const v_2d<int>& vSize);

    int32_t width = 0;         ///< Width in pixels.
    int32_t height = 0;        ///< Height in pixels.
    std::vector<Pixel> pixels; ///< width * height pixels, row by row from the top: (x, y) is [y * width + x].
    Mode sampleMode = NORMAL;  ///< What reads outside the image return.

    /// The image loader every LoadFromFile and SaveToFile uses; the engine
    /// constructor (or the first SaveToFile) installs the PNG one and it lives
    /// until the process ends. Do not replace it while a load runs.
    static std::unique_ptr<ImageLoader> loader;
};

} // namespace quor
