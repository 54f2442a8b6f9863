// Font files in the browser build, through stb_truetype (Debian libstb-dev):
// TrueType and OpenType at a pixel height. Monochrome glyphs follow the rule
// of FreeType's mono renderer without its hinting: a pixel is ink when its
// centre lies inside the outline (non-zero winding), which we sample
// ourselves from the outline; anti-aliased glyphs are stb_truetype's
// coverage. stb_truetype trusts its input: read only fonts the game ships.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "text/glyph_source.h"

namespace quor {

namespace {

// Turns a font held in memory into metrics, glyph indices, kerning and coverage bitmaps.
// OpenStbFont builds a source and hands it out only once Open has succeeded, because the other
// methods rely on the font info and scale that Open sets. Rasterise sizes the bitmap from
// stb_truetype's box, then either lets the library fill it or calls SampleCentres, which takes
// straight edges from Flatten and scans them row by row. One scale serves metrics, outlines and
// kerning, so they agree with each other.
constexpr int32_t kMaxGlyphSide = 2048;

// Runs from point 0 to point 1 in the outline's own direction; SampleCentres reads the winding
// sign from it, so the ends must not be swapped.
struct Edge {
    float x0, y0, x1, y1;
};

class StbSource final : public GlyphSource {
public:
    // The bytes move into the member before stb_truetype sees them, since info keeps a pointer to
    // that storage. On failure, reason is filled and the source is not usable.
    bool Open(std::vector<uint8_t> data, int32_t pixelHeight, Font::Raster r, std::string& reason) {
        bytes = std::move(data);
        raster = r;
        const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
        if (offset < 0 || stbtt_InitFont(&info, bytes.data(), offset) == 0) {
            reason = "not a TrueType or OpenType font";
            return false;
        }
        // Pixels per font unit: 1000 units to the em at pixelHeight 16 gives 0.016.
        scale = stbtt_ScaleForMappingEmToPixels(&info, float(pixelHeight));
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        metrics.pixelHeight = pixelHeight;
        // Rounded up so a fractional ascent keeps its top row: 800 units at 0.016 is 12.8, giving
        // 13.
        metrics.ascent = int32_t(std::ceil(float(ascent) * scale));
        // Descent is normally negative, so subtracting it adds: (800 + 200 + 0) at 0.016 gives 16.
        metrics.lineHeight = int32_t(std::lround(float(ascent - descent + gap) * scale));
        if (metrics.lineHeight <= 0) metrics.lineHeight = pixelHeight;
        return true;
    }

    FontMetrics Metrics() const override { return metrics; }

    // A code point the font lacks gives index 0, the missing-glyph shape.
    uint32_t GlyphIndex(char32_t cp) const override { return uint32_t(stbtt_FindGlyphIndex(&info, int(cp))); }

    bool Rasterise(uint32_t index, GlyphBitmap& out) override {
        const int g = int(index);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, g, &advance, &bearing);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, g, scale, scale, &x0, &y0, &x1, &y1);
        out = {};
        // Set before the early returns, so a space with no bitmap still moves the pen.
        out.advance = int32_t(std::lround(float(advance) * scale));
        if (x1 <= x0 || y1 <= y0) return true; // no outline: a space
        // Checked before the coverage is allocated, to bound its size.
        if (x1 - x0 > kMaxGlyphSide || y1 - y0 > kMaxGlyphSide) return false;
        out.width = x1 - x0;
        out.height = y1 - y0;
        out.left = x0;
        // The box has y down from the baseline, so y0 = -12 means the top lies 12 pixels above it.
        out.top = -y0;
        out.coverage.assign(size_t(out.width) * size_t(out.height), 0);
        if (raster == Font::ANTIALIASED) {
            stbtt_MakeGlyphBitmap(&info, out.coverage.data(), out.width, out.height, out.width, scale, scale, g);
            return true;
        }
        SampleCentres(g, float(x0), float(y0), out);
        return true;
    }

    int32_t Kerning(uint32_t left, uint32_t right) const override {
        // Rounded to whole pixels: -40 units at 0.016 is -0.64, giving -1, while -20 units vanish.
        return int32_t(std::lround(float(stbtt_GetGlyphKernAdvance(&info, int(left), int(right))) * scale));
    }

    bool HasKerning() const override { return info.kern != 0 || info.gpos != 0; }

private:
    // The outline as straight edges in bitmap pixels (y down), curves cut
    // into pieces under about a pixel long.
    void Flatten(int g, float ox, float oy, std::vector<Edge>& edges) const {
        stbtt_vertex* v = nullptr;
        const int n = stbtt_GetGlyphShape(&info, g, &v);
        // Subtracting the box corner makes pixel (0, 0) of the bitmap the origin; font y points
        // up, hence the minus in py.
        const auto px = [&](float x) { return x * scale - ox; };
        const auto py = [&](float y) { return -y * scale - oy; };
        float cx = 0, cy = 0;
        for (int i = 0; i < n; ++i) {
            const float x = px(v[i].x), y = py(v[i].y);
            switch (v[i].type) {
            // Adds no edge; the update of cx and cy after the switch starts the new contour here.
            case STBTT_vmove: break;
            case STBTT_vline: edges.push_back({cx, cy, x, y}); break;
            case STBTT_vcurve:
            case STBTT_vcubic: {
                const float ax = px(v[i].cx), ay = py(v[i].cy);
                const float bx = px(v[i].cx1), by = py(v[i].cy1);
                const bool cubic = v[i].type == STBTT_vcubic;
                // Length of the control polygon, measured along the axes, so never shorter than
                // the curve.
                const float length = std::abs(ax - cx) + std::abs(ay - cy) + std::abs(x - ax) + std::abs(y - ay) +
                                     (cubic ? std::abs(bx - ax) + std::abs(by - ay) : 0.0f);
                const int pieces = std::clamp(int(length), 2, 256);
                float lx = cx, ly = cy;
                for (int k = 1; k <= pieces; ++k) {
                    // At the last piece t is 1 and u is 0, so the curve ends exactly on x, y and
                    // leaves no gap before the next edge.
                    const float t = float(k) / float(pieces), u = 1.0f - t;
                    float qx, qy;
                    if (cubic) {
                        qx = u * u * u * cx + 3 * u * u * t * ax + 3 * u * t * t * bx + t * t * t * x;
                        qy = u * u * u * cy + 3 * u * u * t * ay + 3 * u * t * t * by + t * t * t * y;
                    } else {
                        qx = u * u * cx + 2 * u * t * ax + t * t * x;
                        qy = u * u * cy + 2 * u * t * ay + t * t * y;
                    }
                    edges.push_back({lx, ly, qx, qy});
                    lx = qx;
                    ly = qy;
                }
                break;
            }
            default: break;
            }
            cx = x;
            cy = y;
        }
        stbtt_FreeShape(&info, v);
    }

    // Each pixel whose centre the outline winds around (non-zero rule).
    void SampleCentres(int g, float ox, float oy, GlyphBitmap& out) const {
        std::vector<Edge> edges;
        Flatten(g, ox, oy, edges);
        std::vector<std::pair<float, int>> crossings;
        for (int32_t j = 0; j < out.height; ++j) {
            const float y = float(j) + 0.5f;
            crossings.clear();
            for (const Edge& e : edges) {
                // A horizontal edge crosses no row, and would divide by zero below.
                if (e.y0 == e.y1) continue;
                const bool down = e.y1 > e.y0;
                const float top = down ? e.y0 : e.y1, bottom = down ? e.y1 : e.y0;
                // The bottom end is excluded, so a corner at y 2.5 between edges 0 to 2.5 and 2.5
                // to 5 counts once, not twice.
                if (y < top || y >= bottom) continue;
                crossings.push_back({e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), down ? 1 : -1});
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            // Crossings are sorted and x only grows, so k never steps back. With crossings at 1.2
            // (+1) and 3.5 (-1), centres 1.5 and 2.5 are ink; at 3.5 the winding is 0 again.
            size_t k = 0;
            for (int32_t i = 0; i < out.width; ++i) {
                const float x = float(i) + 0.5f;
                while (k < crossings.size() && crossings[k].first <= x) winding += crossings[k++].second;
                if (winding != 0) out.coverage[size_t(j) * size_t(out.width) + size_t(i)] = 255;
            }
        }
    }

    std::vector<uint8_t> bytes; // stb_truetype reads the font from here for its whole life
    stbtt_fontinfo info{};
    float scale = 1.0f;
    Font::Raster raster = Font::MONO;
    FontMetrics metrics;
};

} // namespace

// Returns null on failure, with the cause in reason.
std::unique_ptr<GlyphSource> OpenStbFont(std::vector<uint8_t> bytes, int32_t pixelHeight, Font::Raster raster,
                                         std::string& reason) {
    auto source = std::make_unique<StbSource>();
    if (!source->Open(std::move(bytes), pixelHeight, raster, reason)) return nullptr;
    return source;
}

#if defined(__EMSCRIPTEN__) || defined(_WIN32)
// The font file reader of the builds without FreeType: the browser and Windows.
std::unique_ptr<GlyphSource> OpenFontFile(std::vector<uint8_t> bytes, int32_t pixelHeight, Font::Raster raster,
                                          std::string& reason) {
    return OpenStbFont(std::move(bytes), pixelHeight, raster, reason);
}
#endif

} // namespace quor
