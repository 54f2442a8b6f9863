#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "quor/engine.h"
#include "software/pixel_sink.h"

namespace quor {

namespace {

// One textured, colour-interpolated triangle into the writer out: rows and
// columns outside its bounds are only counted, not shaded. Works on fixed
// arrays so the polygon filler needs no allocation per triangle.
template <class Writer>
void RasteriseTexturedTriangle(const Writer& out, const v_2d<float>* points, const v_2d<float>* uv,
                               const Pixel* colours, Sprite* texture) {
    const SinkBounds bounds = out.Bounds();
    v_2d<int> P[3] = {v_2d<int>(points[0]), v_2d<int>(points[1]), v_2d<int>(points[2])};
    v_2d<float> T[3] = {uv[0], uv[1], uv[2]};
    Pixel C[3] = {colours[0], colours[1], colours[2]};

    auto swapVertices = [&](int a, int b) {
        std::swap(P[a], P[b]);
        std::swap(T[a], T[b]);
        std::swap(C[a], C[b]);
    };
    if (P[1].y < P[0].y) swapVertices(0, 1);
    if (P[2].y < P[0].y) swapVertices(0, 2);
    if (P[2].y < P[1].y) swapVertices(1, 2);

    auto colourDelta = [](const Pixel& from, const Pixel& to, int32_t(&d)[4]) {
        d[0] = int32_t(to.r) - int32_t(from.r);
        d[1] = int32_t(to.g) - int32_t(from.g);
        d[2] = int32_t(to.b) - int32_t(from.b);
        d[3] = int32_t(to.a) - int32_t(from.a);
    };

    // Edge A is the short edge (P0-P1, then P1-P2), edge B the long one (P0-P2).
    v_2d<int> dA = P[1] - P[0];
    v_2d<float> dTA = T[1] - T[0];
    int32_t dCA[4];
    colourDelta(C[0], C[1], dCA);

    const v_2d<int> dB = P[2] - P[0];
    const v_2d<float> dTB = T[2] - T[0];
    int32_t dCB[4];
    colourDelta(C[0], C[2], dCB);

    float stepAx = 0.0f, stepBx = 0.0f;
    v_2d<float> stepTA, stepTB;
    float stepCA[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float stepCB[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    auto edgeSteps = [](const v_2d<int>& d, const v_2d<float>& dT, const int32_t(&dC)[4], float& stepX,
                        v_2d<float>& stepT, float(&stepC)[4]) {
        const float h = float(std::abs(d.y));
        stepX = float(d.x) / h;
        stepT = dT / h;
        for (int c = 0; c < 4; c++) stepC[c] = float(dC[c]) / h;
    };

    if (dA.y != 0) edgeSteps(dA, dTA, dCA, stepAx, stepTA, stepCA);
    if (dB.y != 0) edgeSteps(dB, dTB, dCB, stepBx, stepTB, stepCB);

    for (int pass = 0; pass < 2; pass++) {
        if (pass == 1) {
            dA = P[2] - P[1];
            dTA = T[2] - T[1];
            colourDelta(C[1], C[2], dCA);
            std::fill(std::begin(stepCA), std::end(stepCA), 0.0f);
            if (dB.y != 0) stepBx = float(dB.x) / float(std::abs(dB.y));
            if (dA.y != 0) edgeSteps(dA, dTA, dCA, stepAx, stepTA, stepCA);
        }
        if (dA.y == 0) continue;

        const int s = pass;
        const v_2d<int> S = P[s];
        const int32_t E = P[s + 1].y;

        // End values come from the row number each time, not by accumulation.
        // Rows outside the bounds are not visited at all.
        const int32_t first = int32_t(std::max<int64_t>(S.y, bounds.y0));
        const int32_t last = int32_t(std::min<int64_t>(E, bounds.y1 - 1));
        for (int32_t y = first; y <= last; y++) {
            const float ka = float(y - S.y);
            const float kb = float(y - P[0].y);

            int32_t ax = int32_t(float(S.x) + ka * stepAx);
            int32_t bx = int32_t(float(P[0].x) + kb * stepBx);

            v_2d<float> TS(T[s].x + stepTA.x * ka, T[s].y + stepTA.y * ka);
            v_2d<float> TE(T[0].x + stepTB.x * kb, T[0].y + stepTB.y * kb);

            Pixel CS(
                uint8_t(int32_t(C[s].r) + int32_t(ka * stepCA[0])), uint8_t(int32_t(C[s].g) + int32_t(ka * stepCA[1])),
                uint8_t(int32_t(C[s].b) + int32_t(ka * stepCA[2])), uint8_t(int32_t(C[s].a) + int32_t(ka * stepCA[3])));
            Pixel CE(
                uint8_t(int32_t(C[0].r) + int32_t(kb * stepCB[0])), uint8_t(int32_t(C[0].g) + int32_t(kb * stepCB[1])),
                uint8_t(int32_t(C[0].b) + int32_t(kb * stepCB[2])), uint8_t(int32_t(C[0].a) + int32_t(kb * stepCB[3])));

            if (ax > bx) {
                std::swap(ax, bx);
                std::swap(TS, TE);
                std::swap(CS, CE);
            }

            // Half-open span: the right end is not drawn. t is a running sum,
            // so it is stepped across the columns left of the bounds too.
            if (ax == bx) continue;
            const float tstep = 1.0f / float(bx - ax);
            float t = 0.0f;
            const int32_t right = int32_t(std::min<int64_t>(bx, bounds.x1));
            for (int32_t x = ax; x < right; x++) {
                if (x >= bounds.x0) {
                    Pixel c = PixelLerp(CS, CE, t);
                    if (texture) c *= texture->Sample(TS.lerp(TE, double(t)));
                    out.Plot(x, y, c);
                }
                t += tstep;
            }
        }
    }
}

} // namespace

// Lists with fewer than three entries draw nothing: there is no triangle to take
// from them, and reading past their end is not an option.
void Lumenforge::FillTexturedTriangle(std::vector<v_2d<float>> vPoints, std::vector<v_2d<float>> vTex,
                                      std::vector<Pixel> vColour, Sprite* sprTex) {
    if (vPoints.size() < 3 || vTex.size() < 3 || vColour.size() < 3) return;
    quor_PixelSink().Reading(sprTex).Run(
        [&](const auto& out) { RasteriseTexturedTriangle(out, vPoints.data(), vTex.data(), vColour.data(), sprTex); });
}

// Triangles are cut from the vertex list the way the GPU decal path does. Only
// vertices present in all three lists count: when the texture-coordinate or
// colour list is shorter than the point list, the polygon ends where the
// shortest list ends.
void Lumenforge::FillTexturedPolygon(const std::vector<v_2d<float>>& vPoints, const std::vector<v_2d<float>>& vTex,
                                     const std::vector<Pixel>& vColour, Sprite* sprTex, DecalStructure structure) {
    if (structure == DecalStructure::LINE) return;
    if (vPoints.size() < 3 || vTex.size() < 3 || vColour.size() < 3) return;

    const size_t n = std::min({vPoints.size(), vTex.size(), vColour.size()});
    quor_PixelSink().Reading(sprTex).Run([&](const auto& out) {
        auto fill = [&](size_t a, size_t b, size_t c) {
            const v_2d<float> pts[3] = {vPoints[a], vPoints[b], vPoints[c]};
            const v_2d<float> tex[3] = {vTex[a], vTex[b], vTex[c]};
            const Pixel col[3] = {vColour[a], vColour[b], vColour[c]};
            RasteriseTexturedTriangle(out, pts, tex, col, sprTex);
        };

        switch (structure) {
        case DecalStructure::LIST:
            for (size_t k = 0; k < n / 3; k++) fill(3 * k, 3 * k + 1, 3 * k + 2);
            break;
        case DecalStructure::STRIP:
            for (size_t i = 2; i < n; i++) fill(i - 2, i - 1, i);
            break;
        case DecalStructure::FAN:
            for (size_t i = 2; i < n; i++) fill(0, i - 1, i);
            break;
        default: break;
        }
    });
}

} // namespace quor
