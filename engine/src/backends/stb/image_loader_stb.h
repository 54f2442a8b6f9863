#pragma once

#include "quor/image_loader.h"

namespace quor {

// PNG through stb_image, for builds without libpng (the browser): every image
// becomes 8-bit RGBA with the same pixels the libpng loader gives; saving
// writes 8-bit RGBA through stb_image_write.
class ImageLoader_STB : public ImageLoader {
public:
    [[nodiscard]] ResultCode LoadImageResource(Sprite* spr, const std::string& sImageFile, ResourcePack* pack) override;
    [[nodiscard]] ResultCode SaveImageResource(Sprite* spr, const std::string& sImageFile) override;
};

} // namespace quor
