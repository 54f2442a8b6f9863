#include <cstdint>

#include "quor/engine.h"

namespace quor {

// No clipping up front: every destination pixel goes through the virtual Draw,
// which drops what falls off the target and applies the pixel mode. The call
// order (columns from the left, each column top to bottom) is visible in the
// blending modes and to Draw overrides, so flips only change which source
// pixel is read, never the order of the writes.
void Lumenforge::DrawPartialSprite(int32_t x, int32_t y, Sprite* sprite, int32_t ox, int32_t oy, int32_t w,
                                   int32_t h, uint32_t scale, uint8_t flip) {
    if (sprite == nullptr) return;

    int32_t sx0 = 0, dx = 1;
    int32_t sy0 = 0, dy = 1;
    if (flip & Sprite::HORIZONTAL) {
        sx0 = w - 1;
        dx = -1;
    }
    if (flip & Sprite::VERTICAL) {
        sy0 = h - 1;
        dy = -1;
    }

    if (scale > 1) {
        // Destination coordinates in unsigned arithmetic: a wrap is defined and
        // lands off the target, where Draw drops it.
        int32_t sx = sx0;
        for (int32_t i = 0; i < w; i++, sx += dx) {
            const uint32_t bx = uint32_t(x) + uint32_t(i) * scale;
            int32_t sy = sy0;
            for (int32_t j = 0; j < h; j++, sy += dy) {
                const uint32_t by = uint32_t(y) + uint32_t(j) * scale;
                // Read afresh for every destination pixel: when the sprite is
                // its own draw target, an earlier pixel of the block may have
                // changed it (blending modes, custom functions, Draw overrides).
                for (uint32_t is = 0; is < scale; is++)
                    for (uint32_t js = 0; js < scale; js++)
                        Draw(int32_t(bx + is), int32_t(by + js), sprite->GetPixel(ox + sx, oy + sy));
            }
        }
    } else {
        int32_t sx = sx0;
        for (int32_t i = 0; i < w; i++, sx += dx) {
            int32_t sy = sy0;
            for (int32_t j = 0; j < h; j++, sy += dy) Draw(x + i, y + j, sprite->GetPixel(ox + sx, oy + sy));
        }
    }
}

void Lumenforge::DrawPartialSprite(const v_2d<int>& pos, Sprite* sprite, const v_2d<int>& sourcepos,
                                   const v_2d<int>& size, uint32_t scale, uint8_t flip) {
    DrawPartialSprite(pos.x, pos.y, sprite, sourcepos.x, sourcepos.y, size.x, size.y, scale, flip);
}

void Lumenforge::DrawSprite(int32_t x, int32_t y, Sprite* sprite, uint32_t scale, uint8_t flip) {
    if (sprite == nullptr) return;
    DrawPartialSprite(x, y, sprite, 0, 0, sprite->width, sprite->height, scale, flip);
}

void Lumenforge::DrawSprite(const v_2d<int>& pos, Sprite* sprite, uint32_t scale, uint8_t flip) {
    DrawSprite(pos.x, pos.y, sprite, scale, flip);
}

} // namespace quor
