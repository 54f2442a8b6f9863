#pragma once

#include "quor/image_loader.h"

namespace quor {

// PNG through libpng: every image becomes 8-bit RGBA; saving writes 8-bit RGBA.
class ImageLoader_LibPNG : public ImageLoader {
public:
    [[nodiscard]] ResultCode LoadImageResource(Sprite* spr, const std::string& sImageFile, ResourcePack* pack) override;
    [[nodiscard]] ResultCode SaveImageResource(Sprite* spr, const std::string& sImageFile) override;
};

} // namespace quor
