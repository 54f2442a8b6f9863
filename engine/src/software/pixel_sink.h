#pragma once

// Where the software primitives put their pixels. Lumenforge::quor_PixelSink
// chooses, once per primitive call, between the target's rows (when Draw is
// the engine's own and the pixel mode has a row form) and the virtual Draw,
// one pixel at a time. A primitive writes its walk once, as a generic lambda
// handed to PixelSink::Run, which calls it with the writer chosen:
//
//     quor_PixelSink().Run([&](const auto& w) { w.Span(x0, x1, y, p); });
//
// Every writer has the same calls. Bounds() is the region worth visiting:
// the target for rows, everything for Draw, which must see every pixel an
// override may want, even those off the target. Rows writers are one type
// per pixel mode, so their loops carry no mode test; a faster row loop for a
// mode belongs in direct::ModeStore.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "quor/engine.h"
#include "software/direct.h"

namespace quor {

// A half-open region: columns x0 .. x1 - 1, rows y0 .. y1 - 1.
struct SinkBounds {
    int64_t x0, y0, x1, y1;
};

// Stores straight into the target's rows, as Draw would in mode M.
template <Pixel::Mode M>
class RowWriter {
public:
    static constexpr bool kRows = true;
    using Store = direct::ModeStore<M>;

    explicit RowWriter(const DirectTarget& target) : t(target) {}

    const DirectTarget& Target() const { return t; }
    SinkBounds Bounds() const { return {0, 0, t.width, t.height}; }

    void Plot(int64_t x, int64_t y, Pixel p) const {
        if (t.Contains(x, y)) Store::Put(*t.At(int32_t(x), int32_t(y)), p, t.blend);
    }

    // n pixels of colour p from dst on, already clipped.
    void FillRun(Pixel* dst, int64_t n, Pixel p) const { Store::Fill(dst, n, p, t.blend); }
    // n pixels read from src (which must not overlap dst), already clipped.
    void CopyRun(Pixel* dst, const Pixel* src, int64_t n) const { Store::Copy(dst, src, n, t.blend); }

    // Columns x0 .. x1 inclusive of row y, clipped to the target: row(dst, n)
    // writes the n pixels from dst on. The building block of Span.
    template <class RowFn>
    void Row(int64_t x0, int64_t x1, int64_t y, RowFn&& row) const {
        if (y < 0 || y >= t.height) return;
        x0 = std::max<int64_t>(x0, 0);
        x1 = std::min<int64_t>(x1, int64_t(t.width) - 1);
        if (x0 > x1) return;
        row(t.At(int32_t(x0), int32_t(y)), x1 - x0 + 1);
    }

    // Columns x0 .. x1 inclusive of row y in colour p.
    void Span(int64_t x0, int64_t x1, int64_t y, Pixel p) const {
        Row(x0, x1, y, [&](Pixel* dst, int64_t n) { FillRun(dst, n, p); });
    }

    // Rows y0 .. y1 inclusive of column x in colour p.
    void Column(int64_t x, int64_t y0, int64_t y1, Pixel p) const {
        if (x < 0 || x >= t.width) return;
        y0 = std::max<int64_t>(y0, 0);
        y1 = std::min<int64_t>(y1, int64_t(t.height) - 1);
        for (int64_t y = y0; y <= y1; y++) Store::Put(*t.At(int32_t(x), int32_t(y)), p, t.blend);
    }

    // The half-open block [x0, x1) x [y0, y1) in colour p.
    void Block(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Pixel p) const {
        x0 = std::max<int64_t>(x0, 0);
        y0 = std::max<int64_t>(y0, 0);
        x1 = std::min<int64_t>(x1, t.width);
        y1 = std::min<int64_t>(y1, t.height);
        if (x0 >= x1 || y0 >= y1) return;
        // A block of whole rows is one run.
        if (x0 == 0 && x1 == t.width) {
            FillRun(t.At(0, int32_t(y0)), (y1 - y0) * t.width, p);
            return;
        }
        for (int64_t y = y0; y < y1; y++) FillRun(t.At(int32_t(x0), int32_t(y)), x1 - x0, p);
    }

private:
    const DirectTarget& t;
};

// Hands every pixel to the engine's virtual Draw, in the order the calls
// below walk them; positions wrap to 32 bits as Draw takes them.
class DrawWriter {
public:
    static constexpr bool kRows = false;

    explicit DrawWriter(Lumenforge& engine) : e(engine) {}

    static constexpr SinkBounds Bounds() {
        constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
        return {lo, lo, hi, hi};
    }

    void Plot(int64_t x, int64_t y, Pixel p) const { e.Draw(int32_t(x), int32_t(y), p); }

    void Span(int64_t x0, int64_t x1, int64_t y, Pixel p) const {
        for (int64_t x = x0; x <= x1; x++) Plot(x, y, p);
    }

    void Column(int64_t x, int64_t y0, int64_t y1, Pixel p) const {
        for (int64_t y = y0; y <= y1; y++) Plot(x, y, p);
    }

    // Column by column, each top to bottom.
    void Block(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Pixel p) const {
        for (int64_t x = x0; x < x1; x++)
            for (int64_t y = y0; y < y1; y++) Plot(x, y, p);
    }

private:
    Lumenforge& e;
};

class PixelSink {
public:
    // Every pixel through Draw.
    explicit PixelSink(Lumenforge& engine) : e(&engine) {}
    // Straight into the rows of t (0 x 0 when nothing is to be stored).
    PixelSink(Lumenforge& engine, const DirectTarget& t) : e(&engine), rows(t), direct(true) {}

    // The target's rows, or null when pixels go through Draw.
    const DirectTarget* Rows() const { return direct ? &rows : nullptr; }

    // The same engine, every pixel through Draw.
    PixelSink PerPixel() const { return PixelSink(*e); }

    // The sink for a primitive that reads source while it draws: per pixel
    // when source is the target, where a read must see earlier writes in
    // exactly Draw's order.
    PixelSink Reading(const Sprite* source) const { return direct && source == rows.sprite ? PerPixel() : *this; }

    // Calls walk(writer) once with the writer chosen.
    template <class Walk>
    void Run(Walk&& walk) const {
        if (!direct) {
            const DrawWriter w(*e);
            walk(w);
            return;
        }
        switch (rows.mode) {
        case Pixel::MASK: {
            const RowWriter<Pixel::MASK> w(rows);
            walk(w);
            return;
        }
        case Pixel::ALPHA: {
            const RowWriter<Pixel::ALPHA> w(rows);
            walk(w);
            return;
        }
        default: {
            const RowWriter<Pixel::NORMAL> w(rows);
            walk(w);
            return;
        }
        }
    }

private:
    Lumenforge* e;
    DirectTarget rows{};
    bool direct = false;
};

} // namespace quor
