#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "quor/engine.h"
#include "quor/renderer.h"
#include "software/direct.h"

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

// ---- Is Draw the engine's own? ----
//
// The primitives may skip the virtual Draw only when the object's class does
// not override it. Under the Itanium C++ ABI, which g++ and clang++ follow on
// Linux, an object's first word points at its virtual table, and a pointer to
// a virtual member function holds 1 + the byte offset of the function's entry
// in that table. While the engine part of an object is being constructed the
// object carries the engine's own table, so the entry read then is the
// engine's Draw; the entry read later from the object's final table is the
// same function exactly when the class (and every class between) leaves Draw
// alone. Anything unexpected about the representation makes every object
// count as overriding, and the primitives then take the per-pixel path.
using DrawFunction = bool (Lumenforge::*)(int32_t, int32_t, Pixel);

struct ItaniumMemberPointer {
    uintptr_t ptr;
    ptrdiff_t adj;
};

ptrdiff_t FindDrawEntryOffset() {
#if defined(__GXX_ABI_VERSION) && (defined(__x86_64__) || defined(__i386__))
    static_assert(sizeof(DrawFunction) == sizeof(ItaniumMemberPointer), "unexpected member pointer layout");
    const DrawFunction f = &Lumenforge::Draw;
    ItaniumMemberPointer m;
    std::memcpy(&m, &f, sizeof m);
    if ((m.ptr & 1u) == 0 || m.adj != 0) return -1;
    return ptrdiff_t(m.ptr - 1);
#else
    return -1;
#endif
}

ptrdiff_t DrawEntryOffset() {
    static const ptrdiff_t offset = FindDrawEntryOffset();
    return offset;
}

const void* VirtualEntry(const void* object, ptrdiff_t offset) {
    const char* table;
    std::memcpy(&table, object, sizeof table);
    const void* entry;
    std::memcpy(&entry, table + offset, sizeof entry);
    return entry;
}

} // namespace

const void* Lumenforge::quor_DrawEntry() const {
    const ptrdiff_t offset = DrawEntryOffset();
    return offset < 0 ? nullptr : VirtualEntry(this, offset);
}

bool Lumenforge::quor_DirectTarget(DirectTarget& t) const {
    if (pOwnDrawEntry == nullptr || VirtualEntry(this, DrawEntryOffset()) != pOwnDrawEntry) return false;
    if (nPixelMode == Pixel::CUSTOM) return false;
    t = DirectTarget{};
    // No target, an empty one or a mode Draw does not know: nothing is stored.
    if (!pDrawTarget || pDrawTarget->width <= 0 || pDrawTarget->height <= 0) return true;
    if (nPixelMode != Pixel::NORMAL && nPixelMode != Pixel::MASK && nPixelMode != Pixel::ALPHA) return true;
    // Size fields that disagree with the array are left to the per-pixel path.
    if (pDrawTarget->pixels.size() < size_t(pDrawTarget->width) * size_t(pDrawTarget->height)) return false;
    t.sprite = pDrawTarget;
    t.data = pDrawTarget->pixels.data();
    t.width = pDrawTarget->width;
    t.height = pDrawTarget->height;
    t.mode = nPixelMode;
    t.blend = fBlendFactor;
    return true;
}

// ---- Pixel path and state ----

bool Lumenforge::Draw(int32_t x, int32_t y, Pixel p) {
    if (!pDrawTarget) return false;

    switch (nPixelMode) {
    case Pixel::NORMAL:
        return pDrawTarget->SetPixel(x, y, p);
    case Pixel::MASK:
        if (p.a == 255) return pDrawTarget->SetPixel(x, y, p);
        return false;
    case Pixel::ALPHA:
        return pDrawTarget->SetPixel(x, y, BlendOver(pDrawTarget->GetPixel(x, y), p, WeightsOf(p.a, fBlendFactor)));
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

    DirectTarget t;
    const bool direct = quor_DirectTarget(t);

    // Straight runs: candidate k of the run is pixel start + k. Written
    // directly, only the part on the target is visited.
    if (dx == 0 || dy == 0) {
        const bool vertical = dx == 0;
        int32_t a = vertical ? y1 : x1, b = vertical ? y2 : x2;
        if (b < a) std::swap(a, b);
        if (!direct) {
            for (int32_t i = a; i <= b; i++)
                if (NextPatternBit(pattern)) vertical ? Draw(x1, i, p) : Draw(i, y1, p);
            return;
        }
        if (pattern == 0xFFFFFFFF) {
            vertical ? t.Column(x1, a, b, p) : t.Span(a, b, y1, p);
            return;
        }
        const int64_t lo = std::max<int64_t>(a, 0);
        const int64_t hi = std::min<int64_t>(b, int64_t(vertical ? t.height : t.width) - 1);
        for (int64_t i = lo; i <= hi; i++)
            if (PatternBit(pattern, i - a)) vertical ? t.Plot(x1, i, p) : t.Plot(i, y1, p);
        return;
    }

    auto walk = [&](auto&& plot) {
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
            if (NextPatternBit(pattern)) plot(x, y);
            while (x < xe) {
                x++;
                if (px < 0) {
                    px += 2 * dy1;
                } else {
                    y += side;
                    px += 2 * (dy1 - dx1);
                }
                if (NextPatternBit(pattern)) plot(x, y);
            }
        } else {
            int32_t x, y, ye;
            if (dy >= 0) {
                x = x1; y = y1; ye = y2;
            } else {
                x = x2; y = y2; ye = y1;
            }
            if (NextPatternBit(pattern)) plot(x, y);
            // Unlike the x-major walk, a zero error term does not step sideways.
            while (y < ye) {
                y++;
                if (py <= 0) {
                    py += 2 * dx1;
                } else {
                    x += side;
                    py += 2 * (dx1 - dy1);
                }
                if (NextPatternBit(pattern)) plot(x, y);
            }
        }
    };
    if (direct)
        walk([&](int32_t x, int32_t y) { t.Plot(x, y, p); });
    else
        walk([&](int32_t x, int32_t y) { Draw(x, y, p); });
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

    DirectTarget t;
    const bool direct = quor_DirectTarget(t);
    auto walk = [&](auto&& plot) {
        if (radius == 0) {
            plot(x, y);
            return;
        }

        int32_t x0 = 0, y0 = radius;
        int64_t d = 3 - 2 * int64_t(radius);

        while (y0 >= x0) {
            // Points shared by two octants belong to the first of the pair.
            if (mask & 0x01) plot(x + x0, y - y0);
            if (mask & 0x04) plot(x + y0, y + x0);
            if (mask & 0x10) plot(x - x0, y + y0);
            if (mask & 0x40) plot(x - y0, y - x0);
            if (x0 != 0 && x0 != y0) {
                if (mask & 0x02) plot(x + y0, y - x0);
                if (mask & 0x08) plot(x + x0, y + y0);
                if (mask & 0x20) plot(x - y0, y + x0);
                if (mask & 0x80) plot(x - x0, y - y0);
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
    };
    if (direct)
        walk([&](int32_t px, int32_t py) { t.Plot(px, py, p); });
    else
        walk([&](int32_t px, int32_t py) { Draw(px, py, p); });
}

void Lumenforge::DrawCircle(const v_2d<int>& pos, int32_t radius, Pixel p, uint8_t mask) {
    DrawCircle(pos.x, pos.y, radius, p, mask);
}

void Lumenforge::FillCircle(int32_t x, int32_t y, int32_t radius, Pixel p) {
    const int64_t tw = pDrawTarget ? pDrawTarget->width : 0;
    const int64_t th = pDrawTarget ? pDrawTarget->height : 0;
    if (radius < 0 || x < -radius || y < -radius || int64_t(x) - tw > radius || int64_t(y) - th > radius) return;

    DirectTarget t;
    const bool direct = quor_DirectTarget(t);

    if (radius == 0) {
        direct ? t.Plot(x, y, p) : void(Draw(x, y, p));
        return;
    }

    // Spans may repeat a row; each is written whole before the next, as the
    // per-pixel walk does, so blending modes see the same order.
    auto span = [&](int32_t sx, int32_t ex, int32_t row) {
        if (direct) {
            t.Span(sx, ex, row, p);
            return;
        }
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

    // Every pixel of the block is written once, so rows give the same picture
    // as the columns of the per-pixel walk.
    if (DirectTarget t; quor_DirectTarget(t)) {
        t.Block(x1, y1, x2, y2, p);
        return;
    }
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

namespace {

// One Bresenham edge walker of the triangle fill.
struct EdgeWalker {
    int32_t x, dx, dy, sign, e, xp;
    bool changed; // the edge is steep: dx and dy were exchanged
};

EdgeWalker MakeWalker(int32_t fromX, int32_t toX, int32_t dy) {
    EdgeWalker w{fromX, toX - fromX, dy, 1, 0, 0, false};
    if (w.dx < 0) {
        w.dx = -w.dx;
        w.sign = -1;
    }
    if (w.dy > w.dx) {
        std::swap(w.dx, w.dy);
        w.changed = true;
    }
    return w;
}

// Edge 2 moves to the next row: several steps along a shallow edge, or a
// note (xp) to move one column when a steep edge's error overflows.
void WalkLongEdge(EdgeWalker& w, bool bounded, int32_t endX) {
    while (!bounded || w.x != endX) {
        w.e += w.dy;
        while (w.e >= w.dx) {
            w.e -= w.dx;
            if (!w.changed) return;
            w.xp = w.sign;
        }
        if (w.changed) return;
        w.x += w.sign;
    }
}

// One half of the fill, one span per row. The upper half ends before row
// yEnd; the lower half (lower true) ends after it, bounds edge 2's walk by
// the last vertex's column, and tests edge 1's error only once per step,
// counting the step at its end.
template <class SpanFn>
void FillHalf(EdgeWalker& e1, EdgeWalker& e2, int32_t& y, bool lower, int32_t yEnd, int32_t x3, SpanFn&& span) {
    for (int32_t i = 0; lower ? i <= e1.dx : i < e1.dx;) {
        e1.xp = 0;
        e2.xp = 0;
        int32_t minx = std::min(e1.x, e2.x), maxx = std::max(e1.x, e2.x);

        while (i < e1.dx) {
            if (!lower) i++;
            e1.e += e1.dy;
            bool overflowLeft = false;
            while (e1.e >= e1.dx) {
                e1.e -= e1.dx;
                if (!e1.changed) {
                    overflowLeft = true;
                    break;
                }
                e1.xp = e1.sign;
                if (lower) break;
            }
            if (overflowLeft || e1.changed) break;
            e1.x += e1.sign;
            if (lower && i < e1.dx) i++;
        }
        WalkLongEdge(e2, lower, x3);

        minx = std::min({minx, e1.x, e2.x});
        maxx = std::max({maxx, e1.x, e2.x});
        span(minx, maxx, y);

        if (!e1.changed) e1.x += e1.sign;
        e1.x += e1.xp;
        if (!e2.changed) e2.x += e2.sign;
        e2.x += e2.xp;
        y += 1;
        if (lower ? y > yEnd : y == yEnd) return;
        if (lower) i++;
    }
}

} // namespace

void Lumenforge::FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, Pixel p) {
    DirectTarget t;
    const bool direct = quor_DirectTarget(t);
    auto span = [&](int32_t sx, int32_t ex, int32_t row) {
        if (direct) {
            t.Span(sx, ex, row, p);
            return;
        }
        for (int32_t i = sx; i <= ex; i++) Draw(i, row, p);
    };

    if (y1 > y2) { std::swap(y1, y2); std::swap(x1, x2); }
    if (y1 > y3) { std::swap(y1, y3); std::swap(x1, x3); }
    if (y2 > y3) { std::swap(y2, y3); std::swap(x2, x3); }

    // Edge 1 runs along the short sides, edge 2 along the long side.
    EdgeWalker e1 = MakeWalker(x1, x2, y2 - y1);
    EdgeWalker e2 = MakeWalker(x1, x3, y3 - y1);
    e2.e = e2.dx >> 1;
    int32_t y = y1;

    // Upper half: rows y1 .. y2 - 1.
    if (y1 != y2) {
        e1.e = e1.dx >> 1;
        FillHalf(e1, e2, y, false, y2, x3, span);
    }

    // Lower half: edge 1 restarts on the second side, edge 2 carries on.
    e1 = MakeWalker(x2, x3, y3 - y2);
    e1.e = e1.dx >> 1;
    FillHalf(e1, e2, y, true, y3, x3, span);
}

void Lumenforge::FillTriangle(const v_2d<int>& pos1, const v_2d<int>& pos2, const v_2d<int>& pos3, Pixel p) {
    FillTriangle(pos1.x, pos1.y, pos2.x, pos2.y, pos3.x, pos3.y, p);
}

} // namespace quor
