// FillTriangle: the filled form of DrawTriangle (draw.cpp), one span per row
// between two Bresenham edge walkers.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "quor/engine.h"
#include "software/pixel_sink.h"

namespace quor {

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
    if (y1 > y2) {
        std::swap(y1, y2);
        std::swap(x1, x2);
    }
    if (y1 > y3) {
        std::swap(y1, y3);
        std::swap(x1, x3);
    }
    if (y2 > y3) {
        std::swap(y2, y3);
        std::swap(x2, x3);
    }

    // Edge 1 runs along the short sides, edge 2 along the long side.
    EdgeWalker e1 = MakeWalker(x1, x2, y2 - y1);
    EdgeWalker e2 = MakeWalker(x1, x3, y3 - y1);
    e2.e = e2.dx >> 1;
    int32_t y = y1;

    quor_PixelSink().Run([&](const auto& out) {
        auto span = [&](int32_t sx, int32_t ex, int32_t row) { out.Span(sx, ex, row, p); };

        // Upper half: rows y1 .. y2 - 1.
        if (y1 != y2) {
            e1.e = e1.dx >> 1;
            FillHalf(e1, e2, y, false, y2, x3, span);
        }

        // Lower half: edge 1 restarts on the second side, edge 2 carries on.
        e1 = MakeWalker(x2, x3, y3 - y2);
        e1.e = e1.dx >> 1;
        FillHalf(e1, e2, y, true, y3, x3, span);
    });
}

void Lumenforge::FillTriangle(const v_2d<int>& pos1, const v_2d<int>& pos2, const v_2d<int>& pos3, Pixel p) {
    FillTriangle(pos1.x, pos1.y, pos2.x, pos2.y, pos3.x, pos3.y, p);
}

} // namespace quor
