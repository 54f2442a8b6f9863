#pragma once

#include <string>

#include "quor/result_code.h"

namespace quor {

class Sprite;
class ResourcePack;

// Fills sprites from image files; the engine installs one in Sprite::loader.
class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    virtual ResultCode LoadImageResource(Sprite* spr, const std::string& sImageFile, ResourcePack* pack) = 0;
    virtual ResultCode SaveImageResource(Sprite* spr, const std::string& sImageFile) = 0;
};

// PNG through libpng: every image becomes 8-bit RGBA; saving writes 8-bit RGBA.
class ImageLoader_LibPNG : public ImageLoader {
public:
    ResultCode LoadImageResource(Sprite* spr, const std::string& sImageFile, ResourcePack* pack) override;
    ResultCode SaveImageResource(Sprite* spr, const std::string& sImageFile) override;
};

} // namespace quor
