#include "quor/engine.h"
#include "quor/renderer.h"

namespace quor {

bool Lumenforge::Draw(int32_t x, int32_t y, Pixel p) {
    if (!pDrawTarget) return false;

    switch (nPixelMode) {
    case Pixel::NORMAL:
        return pDrawTarget->SetPixel(x, y, p);
    case Pixel::MASK:
        if (p.a == 255) return pDrawTarget->SetPixel(x, y, p);
        return false;
    case Pixel::ALPHA: {
        const Pixel d = pDrawTarget->GetPixel(x, y);
        const float a = (float(p.a) / 255.0f) * fBlendFactor;
        const float c = 1.0f - a;
        const float r = a * float(p.r) + c * float(d.r);
        const float g = a * float(p.g) + c * float(d.g);
        const float b = a * float(p.b) + c * float(d.b);
        return pDrawTarget->SetPixel(x, y, Pixel(uint8_t(int32_t(r)), uint8_t(int32_t(g)), uint8_t(int32_t(b))));
    }
    case Pixel::CUSTOM:
        // With no function installed there is nothing to compute the pixel from.
        if (!fnPixelFunction) return false;
        return pDrawTarget->SetPixel(x, y, fnPixelFunction(x, y, p, pDrawTarget->GetPixel(x, y)));
    default:
        return false;
    }
}

} // namespace quor
