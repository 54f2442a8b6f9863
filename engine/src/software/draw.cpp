#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "quor/engine.h"
#include "quor/renderer.h"
#include "software/direct.h"
#include "software/pixel_sink.h"

namespace quor {

namespace {

// Rotates the pattern left by one and says whether the candidate pixel is on.
inline bool NextPatternBit(uint32_t& pattern) {
    pattern = (pattern << 1) | (pattern >> 31);
    return (pattern & 1u) != 0;
}

// Whether candidate k (from 0) of a line is on: the rotation above reaches
// bit 31 - k, modulo 32, of the pattern as passed.
inline bool PatternBit(uint32_t pattern, int64_t k) { return ((pattern >> (31 - (k & 31))) & 1u) != 0; }

inline int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

} // namespace

// The one place that chooses where a primitive's pixels go.
PixelSink Lumenforge::quor_PixelSink() {
    if (!quor_DrawIsOwn() || nPixelMode == Pixel::CUSTOM) return PixelSink(*this);
    DirectTarget t;
    // No target, an empty one or a mode Draw does not know: nothing is stored.
    if (!pDrawTarget || pDrawTarget->width <= 0 || pDrawTarget->height <= 0) return PixelSink(*this, t);
    if (nPixelMode != Pixel::NORMAL && nPixelMode != Pixel::MASK && nPixelMode != Pixel::ALPHA)
        return PixelSink(*this, t);
    // Size fields that disagree with the array are left to the per-pixel path.
    if (pDrawTarget->pixels.size() < size_t(pDrawTarget->width) * size_t(pDrawTarget->height)) return PixelSink(*this);
    t.sprite = pDrawTarget;
    t.data = pDrawTarget->pixels.data();
    t.width = pDrawTarget->width;
    t.height = pDrawTarget->height;
    t.mode = nPixelMode;
    t.blend = fBlendFactor;
    return PixelSink(*this, t);
}

// ---- Pixel path and state ----

bool Lumenforge::Draw(int32_t x, int32_t y, Pixel p) {
    if (!pDrawTarget) return false;

    switch (nPixelMode) {
    case Pixel::NORMAL: return pDrawTarget->SetPixel(x, y, p);
    case Pixel::MASK:
        if (p.a == 255) return pDrawTarget->SetPixel(x, y, p);
        return false;
    case Pixel::ALPHA:
        return pDrawTarget->SetPixel(x, y, BlendOver(pDrawTarget->GetPixel(x, y), p, WeightsOf(p.a, fBlendFactor)));
    case Pixel::CUSTOM:
        // With no function installed there is nothing to compute the pixel from.
        if (!fnPixelFunction) return false;
        return pDrawTarget->SetPixel(x, y, fnPixelFunction(x, y, p, pDrawTarget->GetPixel(x, y)));
    default: return false;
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
    direct::Fill(pDrawTarget->pixels.data(), int64_t(n), p);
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

    quor_PixelSink().Run([&](const auto& out) {
        // Straight runs: candidate k of the run is pixel start + k. Only the
        // part worth visiting is walked: on the target when writing rows.
        if (dx == 0 || dy == 0) {
            const bool vertical = dx == 0;
            int32_t a = vertical ? y1 : x1, b = vertical ? y2 : x2;
            if (b < a) std::swap(a, b);
            if (pattern == 0xFFFFFFFF) {
                vertical ? out.Column(x1, a, b, p) : out.Span(a, b, y1, p);
                return;
            }
            const SinkBounds r = out.Bounds();
            const int64_t lo = std::max<int64_t>(a, vertical ? r.y0 : r.x0);
            const int64_t hi = std::min<int64_t>(b, (vertical ? r.y1 : r.x1) - 1);
            for (int64_t i = lo; i <= hi; i++)
                if (PatternBit(pattern, i - a)) vertical ? out.Plot(x1, i, p) : out.Plot(i, y1, p);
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
                x = x1;
                y = y1;
                xe = x2;
            } else {
                x = x2;
                y = y2;
                xe = x1;
            }
            if (NextPatternBit(pattern)) out.Plot(x, y, p);
            while (x < xe) {
                x++;
                if (px < 0) {
                    px += 2 * dy1;
                } else {
                    y += side;
                    px += 2 * (dy1 - dx1);
                }
                if (NextPatternBit(pattern)) out.Plot(x, y, p);
            }
        } else {
            int32_t x, y, ye;
            if (dy >= 0) {
                x = x1;
                y = y1;
                ye = y2;
            } else {
                x = x2;
                y = y2;
                ye = y1;
            }
            if (NextPatternBit(pattern)) out.Plot(x, y, p);
            // Unlike the x-major walk, a zero error term does not step sideways.
            while (y < ye) {
                y++;
                if (py <= 0) {
                    py += 2 * dx1;
                } else {
                    x += side;
                    py += 2 * (dx1 - dy1);
                }
                if (NextPatternBit(pattern)) out.Plot(x, y, p);
            }
        }
    });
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
        if (v.x < 0)
            i |= SEG_L;
        else if (v.x > w)
            i |= SEG_R;
        if (v.y < 0)
            i |= SEG_B;
        else if (v.y > h)
            i |= SEG_T;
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

namespace {

// Whether a circle of this radius about (x, y) can reach a target of tw x th.
bool CircleReaches(int32_t x, int32_t y, int32_t radius, const Sprite* target) {
    const int64_t tw = target ? target->width : 0;
    const int64_t th = target ? target->height : 0;
    return !(radius < 0 || x < -radius || y < -radius || int64_t(x) - tw > radius || int64_t(y) - th > radius);
}

// The midpoint walk of one octant of a circle of radius > 0, from the top
// (0, radius) to the diagonal: at(x0, y0, inward) at each point, inward when
// the next step also moves y0 in.
template <class AtFn>
void WalkOctant(int32_t radius, AtFn&& at) {
    int32_t x0 = 0, y0 = radius;
    int64_t d = 3 - 2 * int64_t(radius);
    while (y0 >= x0) {
        at(x0, y0, d >= 0);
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

} // namespace

void Lumenforge::DrawCircle(int32_t x, int32_t y, int32_t radius, Pixel p, uint8_t mask) {
    if (!CircleReaches(x, y, radius, pDrawTarget)) return;
    quor_PixelSink().Run([&](const auto& out) {
        if (radius == 0) {
            out.Plot(x, y, p);
            return;
        }
        WalkOctant(radius, [&](int32_t x0, int32_t y0, bool) {
            // Points shared by two octants belong to the first of the pair.
            if (mask & 0x01) out.Plot(x + x0, y - y0, p);
            if (mask & 0x04) out.Plot(x + y0, y + x0, p);
            if (mask & 0x10) out.Plot(x - x0, y + y0, p);
            if (mask & 0x40) out.Plot(x - y0, y - x0, p);
            if (x0 != 0 && x0 != y0) {
                if (mask & 0x02) out.Plot(x + y0, y - x0, p);
                if (mask & 0x08) out.Plot(x + x0, y + y0, p);
                if (mask & 0x20) out.Plot(x - y0, y + x0, p);
                if (mask & 0x80) out.Plot(x - x0, y - y0, p);
            }
        });
    });
}

void Lumenforge::DrawCircle(const v_2d<int>& pos, int32_t radius, Pixel p, uint8_t mask) {
    DrawCircle(pos.x, pos.y, radius, p, mask);
}

void Lumenforge::FillCircle(int32_t x, int32_t y, int32_t radius, Pixel p) {
    if (!CircleReaches(x, y, radius, pDrawTarget)) return;
    quor_PixelSink().Run([&](const auto& out) {
        if (radius == 0) {
            out.Plot(x, y, p);
            return;
        }
        // Spans may repeat a row; each is written whole before the next, as the
        // per-pixel walk does, so blending modes see the same order.
        WalkOctant(radius, [&](int32_t x0, int32_t y0, bool inward) {
            out.Span(x - y0, x + y0, y - x0, p);
            if (x0 > 0) out.Span(x - y0, x + y0, y + x0, p);
            if (inward && x0 != y0) {
                out.Span(x - x0, x + x0, y - y0, p);
                out.Span(x - x0, x + x0, y + y0, p);
            }
        });
    });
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

    // Every pixel of the block is written once, so rows give the same picture
    // as the columns of the per-pixel walk.
    quor_PixelSink().Run([&](const auto& out) { out.Block(x1, y1, x2, y2, p); });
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

} // namespace quor
