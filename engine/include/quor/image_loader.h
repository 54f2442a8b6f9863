#pragma once

#include <cstdint>
#include <string>

#include "quor/result_code.h"

namespace quor {

class Sprite;
class ResourcePack;

/// Reads and writes image files for sprites. The engine constructor installs
/// the PNG one in Sprite::loader; programs normally go through
/// Sprite::LoadFromFile, and save a sprite with `sprite.SaveToFile("out.png")`
/// (or `quor::Sprite::loader->SaveImageResource(&sprite, "out.png")`).
class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    /// Fills spr from an image file, read from disk or, when pack is given,
    /// from the pack. OK with the sprite sized and filled as 8-bit RGBA;
    /// NO_FILE when the file cannot be opened (disk only); FAIL when it is not
    /// a readable PNG, is too large or not in the pack. On failure the sprite
    /// is 0 x 0 and GetLastFileError() says why.
    [[nodiscard]] virtual ResultCode LoadImageResource(Sprite* spr, const std::string& sImageFile,
                                                       ResourcePack* pack) = 0;
    /// Writes spr to a PNG file (8-bit RGBA). FAIL for a null or empty sprite,
    /// or when the file cannot be written, with GetLastFileError() saying why;
    /// a failed write leaves no partial file.
    [[nodiscard]] virtual ResultCode SaveImageResource(Sprite* spr, const std::string& sImageFile) = 0;

    /// The default and highest pixel limit: 64 Mi pixels (256 MiB as RGBA).
    static constexpr uint64_t nMaxImagePixels = uint64_t(1) << 26;
    /// Sets the largest image, in pixels (width x height), that a load accepts.
    /// A file that claims more fails as too large before any pixel memory is
    /// allocated. A program that loads files it does not trust can lower it,
    /// for instance to the size of its largest sheet; 0, or a value above
    /// nMaxImagePixels, sets nMaxImagePixels. Applies to every thread: set it
    /// before loading, not while a load runs.
    static void SetMaxImagePixels(uint64_t nPixels);
    /// The pixel limit in force (nMaxImagePixels unless a program lowered it).
    static uint64_t GetMaxImagePixels();
};

} // namespace quor
