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

} // namespace quor
