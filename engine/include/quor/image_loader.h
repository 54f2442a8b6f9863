#pragma once

#include <string>

#include "quor/result_code.h"

namespace quor {

class Sprite;
class ResourcePack;

/// Reads and writes image files for sprites. The engine constructor installs
/// the PNG one in Sprite::loader; programs normally go through
/// Sprite::LoadFromFile, and save a sprite with
/// `quor::Sprite::loader->SaveImageResource(&sprite, "out.png")`.
class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    /// Fills spr from an image file, read from disk or, when pack is given,
    /// from the pack. OK with the sprite sized and filled as 8-bit RGBA;
    /// NO_FILE when the file cannot be opened (disk only); FAIL when it is not
    /// a readable PNG or not in the pack. On failure the sprite is 0 x 0.
    virtual ResultCode LoadImageResource(Sprite* spr, const std::string& sImageFile, ResourcePack* pack) = 0;
    /// Writes spr to a PNG file (8-bit RGBA). FAIL for a null or empty sprite,
    /// or when the file cannot be written; a failed write leaves no partial file.
    virtual ResultCode SaveImageResource(Sprite* spr, const std::string& sImageFile) = 0;
};

} // namespace quor
