#include <algorithm>
#include <cstdint>
#include <utility>

#include "quor/engine.h"
#include "quor/renderer.h"

namespace quor {

namespace {

// Keeps the low 8 bits of a truncated blend result. The blend factor may hold
// a NaN (SetPixelBlend stores one as given); converting that to an integer is
// undefined, so a value outside the int range gives 0 instead.
inline uint8_t BlendChannel(float v) {
    return (v > -2147483648.0f && v < 2147483648.0f) ? uint8_t(int32_t(v)) : uint8_t(0);
}

// Rotates the pattern left by one and says whether the candidate pixel is on.
inline bool NextPatternBit(uint32_t& pattern) {
    pattern = (pattern << 1) | (pattern >> 31);
    return (pattern & 1u) != 0;
}

inline int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

} // namespace

// ---- Pixel path and state ----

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
        const float r = float(d.r) * c + float(p.r) * a;
        const float g = float(d.g) * c + float(p.g) * a;
        const float b = float(d.b) * c + float(p.b) * a;
        return pDrawTarget->SetPixel(x, y, Pixel(BlendChannel(r), BlendChannel(g), BlendChannel(b)));
    }
    case Pixel::CUSTOM:
        // With no function installed there is nothing to compute the pixel from.
        if (!fnPixelFunction) return false;
        return pDrawTarget->SetPixel(x, y, fnPixelFunction(x, y, p, pDrawTarget->GetPixel(x, y)));
    default:
        return false;
    }
}

bool Lumenforge::Draw(const v_2d<int>& pos, Pixel p) { return Draw(pos.x, pos.y, p); }

void Lumenforge::SetPixelMode(Pixel::Mode m) { nPixelMode = m; }

void Lumenforge::SetPixelMode(std::function<Pixel(int x, int y, const Pixel& pSource, const Pixel& pDest)> pixelMode) {
    fnPixelFunction = std::move(pixelMode);
    nPixelMode = Pixel::CUSTOM;
}

Pixel::Mode Lumenforge::GetPixelMode() { return nPixelMode; }

void Lumenforge::SetPixelBlend(float fBlend) {
    fBlendFactor = fBlend;
    if (fBlendFactor < 0.0f) fBlendFactor = 0.0f;
    if (fBlendFactor > 1.0f) fBlendFactor = 1.0f;
}

void Lumenforge::Clear(Pixel p) {
    if (!pDrawTarget || pDrawTarget->width <= 0 || pDrawTarget->height <= 0) return;
    // Never past the end of the pixel array, even if the size fields disagree with it.
    const size_t n = std::min(size_t(pDrawTarget->width) * size_t(pDrawTarget->height), pDrawTarget->pixels.size());
    std::fill_n(pDrawTarget->pixels.data(), n, p);
}

void Lumenforge::ClearBuffer(Pixel p, bool bDepth) { renderer->ClearBuffer(p, bDepth); }

void Lumenforge::EnablePixelTransfer(bool enable) { bTextureTransferSuspended = !enable; }

Sprite* Lumenforge::GetFontSprite() { return fontRenderable.Sprite(); }

// ---- Lines ----

void Lumenforge::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Pixel p, uint32_t pattern) {
    // The slope comes from the endpoints as passed; clipping only shortens the walk.
    // 64-bit so that far-off endpoints cannot overflow the error terms.
    const int64_t dx = int64_t(x2) - int64_t(x1);
    const int64_t dy = int64_t(y2) - int64_t(y1);

    v_2d<int> p1(x1, y1), p2(x2, y2);
    if (!ClipLineToScreen(p1, p2)) return;
    x1 = p1.x;
    y1 = p1.y;
    x2 = p2.x;
    y2 = p2.y;

    if (dx == 0) {
        if (y2 < y1) std::swap(y1, y2);
        for (int32_t y = y1; y <= y2; y++)
            if (NextPatternBit(pattern)) Draw(x1, y, p);
        return;
    }

    if (dy == 0) {
        if (x2 < x1) std::swap(x1, x2);
        for (int32_t x = x1; x <= x2; x++)
            if (NextPatternBit(pattern)) Draw(x, y1, p);
        return;
    }

    const int64_t dx1 = Abs64(dx);
    const int64_t dy1 = Abs64(dy);
    int64_t px = 2 * dy1 - dx1;
    int64_t py = 2 * dx1 - dy1;
    const int32_t side = ((dx < 0 && dy < 0) || (dx > 0 && dy > 0)) ? 1 : -1;

    if (dy1 <= dx1) {
        int32_t x, y, xe;
        if (dx >= 0) {
            x = x1; y = y1; xe = x2;
        } else {
            x = x2; y = y2; xe = x1;
        }
        if (NextPatternBit(pattern)) Draw(x, y, p);
        while (x < xe) {
            x++;
            if (px < 0) {
                px += 2 * dy1;
            } else {
                y += side;
                px += 2 * (dy1 - dx1);
            }
            if (NextPatternBit(pattern)) Draw(x, y, p);
        }
    } else {
        int32_t x, y, ye;
        if (dy >= 0) {
            x = x1; y = y1; ye = y2;
        } else {
            x = x2; y = y2; ye = y1;
        }
        if (NextPatternBit(pattern)) Draw(x, y, p);
        // Unlike the x-major walk, a zero error term does not step sideways.
        while (y < ye) {
            y++;
            if (py <= 0) {
                py += 2 * dx1;
            } else {
                x += side;
                py += 2 * (dx1 - dy1);
            }
            if (NextPatternBit(pattern)) Draw(x, y, p);
        }
    }
}

void Lumenforge::DrawLine(const v_2d<int>& pos1, const v_2d<int>& pos2, Pixel p, uint32_t pattern) {
    DrawLine(pos1.x, pos1.y, pos2.x, pos2.y, p, pattern);
}

bool Lumenforge::ClipLineToScreen(v_2d<int>& in_p1, v_2d<int>& in_p2) {
    static constexpr int SEG_I = 0b0000, SEG_L = 0b0001, SEG_R = 0b0010, SEG_B = 0b0100, SEG_T = 0b1000;
    const int32_t w = vScreenSize.x;
    const int32_t h = vScreenSize.y;

    auto Segment = [w, h](const v_2d<int>& v) {
        int i = SEG_I;
        if (v.x < 0) i |= SEG_L;
        else if (v.x > w) i |= SEG_R;
        if (v.y < 0) i |= SEG_B;
        else if (v.y > h) i |= SEG_T;
        return i;
    };

    int s1 = Segment(in_p1), s2 = Segment(in_p2);

    while (true) {
        if (!(s1 | s2)) return true;
        if (s1 & s2) return false;

        const int s3 = s2 > s1 ? s2 : s1;
        // The products are formed in 64 bits: the crossing lies between the two
        // endpoints, so the result always fits back into 32 bits.
        const int64_t ax = in_p1.x, ay = in_p1.y, bx = in_p2.x, by = in_p2.y;
        v_2d<int> n;
        if (s3 & SEG_T) {
            n.x = int32_t(ax + (bx - ax) * (int64_t(h) - ay) / (by - ay));
            n.y = h;
        } else if (s3 & SEG_B) {
            n.x = int32_t(ax + (bx - ax) * (-ay) / (by - ay));
            n.y = 0;
        } else if (s3 & SEG_R) {
            n.x = w;
            n.y = int32_t(ay + (by - ay) * (int64_t(w) - ax) / (bx - ax));
        } else if (s3 & SEG_L) {
            n.x = 0;
            n.y = int32_t(ay + (by - ay) * (-ax) / (bx - ax));
        }

        if (s3 == s1) {
            in_p1 = n;
            s1 = Segment(in_p1);
        } else {
            in_p2 = n;
            s2 = Segment(in_p2);
        }
    }
}

// ---- Circles ----

void Lumenforge::DrawCircle(int32_t x, int32_t y, int32_t radius, Pixel p, uint8_t mask) {
    const int64_t tw = pDrawTarget ? pDrawTarget->width : 0;
    const int64_t th = pDrawTarget ? pDrawTarget->height : 0;
    if (radius < 0 || x < -radius || y < -radius || int64_t(x) - tw > radius || int64_t(y) - th > radius) return;

    if (radius == 0) {
        Draw(x, y, p);
        return;
    }

    int32_t x0 = 0, y0 = radius;
    int64_t d = 3 - 2 * int64_t(radius);

    while (y0 >= x0) {
        // Points shared by two octants belong to the first of the pair.
        if (mask & 0x01) Draw(x + x0, y - y0, p);
        if (mask & 0x04) Draw(x + y0, y + x0, p);
        if (mask & 0x10) Draw(x - x0, y + y0, p);
        if (mask & 0x40) Draw(x - y0, y - x0, p);
        if (x0 != 0 && x0 != y0) {
            if (mask & 0x02) Draw(x + y0, y - x0, p);
            if (mask & 0x08) Draw(x + x0, y + y0, p);
            if (mask & 0x20) Draw(x - y0, y + x0, p);
            if (mask & 0x80) Draw(x - x0, y - y0, p);
        }
        if (d < 0) {
            d += 4 * int64_t(x0) + 6;
            x0++;
        } else {
            d += 4 * (int64_t(x0) - int64_t(y0)) + 10;
            x0++;
            y0--;
        }
    }
}

void Lumenforge::DrawCircle(const v_2d<int>& pos, int32_t radius, Pixel p, uint8_t mask) {
    DrawCircle(pos.x, pos.y, radius, p, mask);
}

void Lumenforge::FillCircle(int32_t x, int32_t y, int32_t radius, Pixel p) {
    const int64_t tw = pDrawTarget ? pDrawTarget->width : 0;
    const int64_t th = pDrawTarget ? pDrawTarget->height : 0;
    if (radius < 0 || x < -radius || y < -radius || int64_t(x) - tw > radius || int64_t(y) - th > radius) return;

    if (radius == 0) {
        Draw(x, y, p);
        return;
    }

    auto span = [&](int32_t sx, int32_t ex, int32_t row) {
        for (int32_t i = sx; i <= ex; i++) Draw(i, row, p);
    };

    int32_t x0 = 0, y0 = radius;
    int64_t d = 3 - 2 * int64_t(radius);

    while (y0 >= x0) {
        span(x - y0, x + y0, y - x0);
        if (x0 > 0) span(x - y0, x + y0, y + x0);

        if (d < 0) {
            d += 4 * int64_t(x0) + 6;
            x0++;
        } else {
            if (x0 != y0) {
                span(x - x0, x + x0, y - y0);
                span(x - x0, x + x0, y + y0);
            }
            d += 4 * (int64_t(x0) - int64_t(y0)) + 10;
            x0++;
            y0--;
        }
    }
}

void Lumenforge::FillCircle(const v_2d<int>& pos, int32_t radius, Pixel p) { FillCircle(pos.x, pos.y, radius, p); }

// ---- Rectangles ----

void Lumenforge::DrawRect(int32_t x, int32_t y, int32_t w, int32_t h, Pixel p) {
    DrawLine(x, y, x + w, y, p, 0xFFFFFFFF);
    DrawLine(x + w, y, x + w, y + h, p, 0xFFFFFFFF);
    DrawLine(x + w, y + h, x, y + h, p, 0xFFFFFFFF);
    DrawLine(x, y + h, x, y, p, 0xFFFFFFFF);
}

void Lumenforge::DrawRect(const v_2d<int>& pos, const v_2d<int>& size, Pixel p) {
    DrawRect(pos.x, pos.y, size.x, size.y, p);
}

void Lumenforge::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, Pixel p) {
    const int64_t tw = pDrawTarget ? pDrawTarget->width : 0;
    const int64_t th = pDrawTarget ? pDrawTarget->height : 0;
    const auto clamp = [](int64_t v, int64_t hi) { return int32_t(std::clamp<int64_t>(v, 0, hi)); };

    const int32_t x1 = clamp(x, tw);
    const int32_t y1 = clamp(y, th);
    const int32_t x2 = clamp(int64_t(x) + w, tw);
    const int32_t y2 = clamp(int64_t(y) + h, th);

    for (int32_t i = x1; i < x2; i++)
        for (int32_t j = y1; j < y2; j++) Draw(i, j, p);
}

void Lumenforge::FillRect(const v_2d<int>& pos, const v_2d<int>& size, Pixel p) {
    FillRect(pos.x, pos.y, size.x, size.y, p);
}

// ---- Triangles ----

void Lumenforge::DrawTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, Pixel p) {
    DrawLine(x1, y1, x2, y2, p, 0xFFFFFFFF);
    DrawLine(x2, y2, x3, y3, p, 0xFFFFFFFF);
    DrawLine(x3, y3, x1, y1, p, 0xFFFFFFFF);
}

void Lumenforge::DrawTriangle(const v_2d<int>& pos1, const v_2d<int>& pos2, const v_2d<int>& pos3, Pixel p) {
    DrawTriangle(pos1.x, pos1.y, pos2.x, pos2.y, pos3.x, pos3.y, p);
}

void Lumenforge::FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, Pixel p) {
    auto span = [&](int32_t sx, int32_t ex, int32_t row) {
        for (int32_t i = sx; i <= ex; i++) Draw(i, row, p);
    };

    if (y1 > y2) { std::swap(y1, y2); std::swap(x1, x2); }
    if (y1 > y3) { std::swap(y1, y3); std::swap(x1, x3); }
    if (y2 > y3) { std::swap(y2, y3); std::swap(x2, x3); }

    // Two Bresenham walkers: edge 1 along the short side(s), edge 2 along the long side.
    int32_t t1x = x1, t2x = x1, y = y1;
    int32_t t1xp = 0, t2xp = 0, minx = 0, maxx = 0;
    bool changed1 = false, changed2 = false;

    int32_t dx1 = x2 - x1, signx1 = 1;
    if (dx1 < 0) { dx1 = -dx1; signx1 = -1; }
    int32_t dy1 = y2 - y1;

    int32_t dx2 = x3 - x1, signx2 = 1;
    if (dx2 < 0) { dx2 = -dx2; signx2 = -1; }
    int32_t dy2 = y3 - y1;

    if (dy1 > dx1) { std::swap(dx1, dy1); changed1 = true; }
    if (dy2 > dx2) { std::swap(dy2, dx2); changed2 = true; }

    int32_t e2 = dx2 >> 1;
    int32_t e1 = 0;

    // Upper half: rows y1 .. y2 - 1.
    if (y1 != y2) {
        e1 = dx1 >> 1;
        for (int32_t i = 0; i < dx1;) {
            t1xp = 0;
            t2xp = 0;
            if (t1x < t2x) { minx = t1x; maxx = t2x; } else { minx = t2x; maxx = t1x; }

            while (i < dx1) {
                i++;
                e1 += dy1;
                while (e1 >= dx1) {
                    e1 -= dx1;
                    if (changed1) t1xp = signx1;
                    else goto upper_edge2;
                }
                if (changed1) break;
                t1x += signx1;
            }
        upper_edge2:
            while (true) {
                e2 += dy2;
                while (e2 >= dx2) {
                    e2 -= dx2;
                    if (changed2) t2xp = signx2;
                    else goto upper_span;
                }
                if (changed2) break;
                t2x += signx2;
            }
        upper_span:
            minx = std::min({minx, t1x, t2x});
            maxx = std::max({maxx, t1x, t2x});
            span(minx, maxx, y);

            if (!changed1) t1x += signx1;
            t1x += t1xp;
            if (!changed2) t2x += signx2;
            t2x += t2xp;
            y += 1;
            if (y == y2) break;
        }
    }

    // Lower half: edge 1 restarts on the second side, edge 2 carries on.
    dx1 = x3 - x2;
    signx1 = 1;
    if (dx1 < 0) { dx1 = -dx1; signx1 = -1; }
    dy1 = y3 - y2;
    t1x = x2;
    if (dy1 > dx1) {
        std::swap(dy1, dx1);
        changed1 = true;
    } else {
        changed1 = false;
    }
    e1 = dx1 >> 1;

    for (int32_t i = 0; i <= dx1; i++) {
        t1xp = 0;
        t2xp = 0;
        if (t1x < t2x) { minx = t1x; maxx = t2x; } else { minx = t2x; maxx = t1x; }

        // At most one overflow test per pass here, and i counts at the end.
        while (i < dx1) {
            e1 += dy1;
            if (e1 >= dx1) {
                e1 -= dx1;
                if (changed1) t1xp = signx1;
                else goto lower_edge2;
            }
            if (changed1) break;
            t1x += signx1;
            if (i < dx1) i++;
        }
    lower_edge2:
        while (t2x != x3) {
            e2 += dy2;
            while (e2 >= dx2) {
                e2 -= dx2;
                if (changed2) t2xp = signx2;
                else goto lower_span;
            }
            if (changed2) break;
            t2x += signx2;
        }
    lower_span:
        minx = std::min({minx, t1x, t2x});
        maxx = std::max({maxx, t1x, t2x});
        span(minx, maxx, y);

        if (!changed1) t1x += signx1;
        t1x += t1xp;
        if (!changed2) t2x += signx2;
        t2x += t2xp;
        y += 1;
        if (y > y3) return;
    }
}

void Lumenforge::FillTriangle(const v_2d<int>& pos1, const v_2d<int>& pos2, const v_2d<int>& pos3, Pixel p) {
    FillTriangle(pos1.x, pos1.y, pos2.x, pos2.y, pos3.x, pos3.y, p);
}

} // namespace quor
