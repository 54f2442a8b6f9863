#include "quor/image_loader.h"
#include "quor/sprite.h"

namespace quor {

// Placeholder until the libpng decoder lands: nothing decodes.
ResultCode ImageLoader_LibPNG::LoadImageResource(Sprite* spr, const std::string&, ResourcePack*) {
    spr->width = spr->height = 0;
    spr->pixels.clear();
    return FAIL;
}

ResultCode ImageLoader_LibPNG::SaveImageResource(Sprite*, const std::string&) { return FAIL; }

} // namespace quor
