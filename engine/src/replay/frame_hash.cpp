/*
 * Reduces a frame's layers and decals to hashes so that two frames can be compared without keeping
 * their pictures. Hash gives one value, while Picture also fills a list of 32-bit entries, one for
 * each part of a layer or decal. DescribePictureDifference walks two such lists to name the first
 * layer or decal that differs; it follows the counts stored in them, so PictureLayoutValid has to
 * accept a list of uncertain origin first. Both hashing methods go from the highest layer index
 * down and share a decal cache, which each clears at its start.
 */
#include "replay/frame_hash.h"

#include <algorithm>

#include "quor/decal.h"
#include "quor/layer.h"
#include "quor/sprite.h"

namespace quor {

namespace {

// Channels are packed by value, so their order in memory does not matter: r 1, g 2, b 3, a 4 gives
// 0x04030201.
void HashPixel(FrameHash& h, const Pixel& p) {
    h.Word(uint64_t(p.r) | uint64_t(p.g) << 8 | uint64_t(p.b) << 16 | uint64_t(p.a) << 24);
}

void HashSprite(FrameHash& h, const Sprite* s) {
    // The size is hashed because 2x8 and 4x4 sprites can hold the same pixels. Going through
    // uint32_t stops a negative width from spreading its sign bits over the height.
    h.Word(uint64_t(uint32_t(s->width)) | uint64_t(uint32_t(s->height)) << 32);
    if (!s->pixels.empty()) h.Bytes(s->pixels.data(), s->pixels.size() * sizeof(Pixel));
}

// ---- The bulk hash ----

// 128 lanes of 32 bits over 512-byte strides: lane j takes the word at
// byte 4 j of each stride. Enough lanes in flight that the multiplies
// overlap instead of waiting on each other. The loop is written for vectors
// of any width (V, N of them to a stride); every width gives the same hash.
constexpr uint32_t nLaneFactor = 0x9E3779B1u;
constexpr size_t nStride = 512;
constexpr size_t nLanes = nStride / 4;

// Mixes whole strides lane by lane, then feeds the lanes, the leftover bytes and the length to a
// FrameHash. For 1200 bytes, two strides cover 1024 and the last 176 go in as the tail.
template <typename V, size_t N>
__attribute__((always_inline)) inline uint64_t LaneHashWith(const uint8_t* p, size_t n) {
    static_assert(sizeof(V) * N == nStride);
    constexpr size_t nPer = sizeof(V) / 4;
    V a[N];
    // Start values depend on the lane's number within the stride, not on the vector width. Lane 19
    // is v 4, i 3 with 16-byte vectors and v 2, i 3 with 32-byte ones.
    for (size_t v = 0; v < N; ++v)
        for (size_t i = 0; i < nPer; ++i) a[v][i] = 0x6A09E667u + 0x3C6EF372u * uint32_t(nPer * v + i);
    size_t at = 0;
    for (; at + nStride <= n; at += nStride) {
        for (size_t v = 0; v < N; ++v) {
            V w;
            // memcpy because p need not be aligned for V.
            std::memcpy(&w, p + at + v * sizeof(V), sizeof(V));
            V x = (a[v] ^ w) * nLaneFactor;
            // A multiply carries changes only towards higher bits; the shift brings them back down
            // before the next stride.
            a[v] = x ^ (x >> 15);
        }
    }
    uint32_t lanes[nLanes];
    std::memcpy(lanes, a, sizeof(lanes));
    FrameHash h;
    for (size_t j = 0; j < nLanes; j += 2) h.Word(uint64_t(lanes[j]) | uint64_t(lanes[j + 1]) << 32);
    h.Bytes(p + at, n - at);
    h.Word(n);
    return h.Value();
}

typedef uint32_t Lanes16 __attribute__((vector_size(16)));
typedef uint32_t Lanes32 __attribute__((vector_size(32)));
typedef uint32_t Lanes64 __attribute__((vector_size(64)));

inline uint64_t LaneHash(const uint8_t* p, size_t n) { return LaneHashWith<Lanes16, nStride / 16>(p, n); }

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
// The attribute allows AVX2 instructions in this function alone, and the inlined loop is compiled
// with them. Calling it on a processor without AVX2 would crash, so callers test for support
// first.
__attribute__((target("avx2"))) uint64_t LaneHashAvx2(const uint8_t* p, size_t n) {
    return LaneHashWith<Lanes32, nStride / 32>(p, n);
}
__attribute__((target("avx512f"))) uint64_t LaneHashAvx512(const uint8_t* p, size_t n) {
    return LaneHashWith<Lanes64, nStride / 64>(p, n);
}
uint64_t LaneHashPortable(const uint8_t* p, size_t n) { return LaneHash(p, n); }

using LaneLoop = uint64_t (*)(const uint8_t*, size_t);
LaneLoop WidestLaneLoop() {
    // Needed before the support checks in case this is reached during static initialisation.
    __builtin_cpu_init();
    // Widest first, as a processor with AVX-512 normally reports AVX2 as well.
    if (__builtin_cpu_supports("avx512f")) return LaneHashAvx512;
    if (__builtin_cpu_supports("avx2")) return LaneHashAvx2;
    return LaneHashPortable;
}
#else
using LaneLoop = uint64_t (*)(const uint8_t*, size_t);
uint64_t LaneHashPortable(const uint8_t* p, size_t n) { return LaneHash(p, n); }
LaneLoop WidestLaneLoop() { return LaneHashPortable; }
#endif

// Both halves count towards the result: 0x0000000100000003 gives 3 ^ 1 = 2.
uint32_t Fold(uint64_t v) { return uint32_t(v ^ (v >> 32)); }

} // namespace

uint64_t HashBytes(const void* data, size_t n) {
    // Chosen once, on the first call.
    static const LaneLoop loop = WidestLaneLoop();
    return loop(static_cast<const uint8_t*>(data), n);
}

// Runs a given loop: 0 is portable, 1 AVX2, 2 AVX-512. When the build or the processor lacks it,
// the result is false and nHash is left alone.
bool HashBytesWithLoop(int nLoop, const void* data, size_t n, uint64_t& nHash) {
    const auto* p = static_cast<const uint8_t*>(data);
    if (nLoop == 0) return nHash = LaneHashPortable(p, n), true;
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (nLoop == 1 && __builtin_cpu_supports("avx2")) return nHash = LaneHashAvx2(p, n), true;
    if (nLoop == 2 && __builtin_cpu_supports("avx512f")) return nHash = LaneHashAvx512(p, n), true;
#endif
    return false;
}

// A decal drawn many times has its sprite hashed once per frame. The cache does not note which
// form bFast asked for, so all calls between two clears must pass the same value.
uint64_t FrameHasher::DecalContent(const Decal* decal, bool bFast) {
    if (decal == nullptr) return 0;
    for (const auto& [d, v] : decalCache)
        if (d == decal) return v;
    FrameHash h;
    if (!decal->sprite)
        h.Word(1);
    else if (!bFast)
        HashSprite(h, decal->sprite);
    else {
        const Sprite* s = decal->sprite;
        h.Word(uint64_t(uint32_t(s->width)) | uint64_t(uint32_t(s->height)) << 32);
        h.Word(HashBytes(s->pixels.data(), s->pixels.size() * sizeof(Pixel)));
    }
    decalCache.emplace_back(decal, h.Value());
    return decalCache.back().second;
}

uint64_t FrameHasher::Hash(const std::vector<LayerDesc>& layers, bool bManualRender) {
    decalCache.clear();
    FrameHash h;
    h.Word(bManualRender);
    h.Word(layers.size());
    // Counts down without an unsigned index going below zero: three layers are visited as 2, 1, 0,
    // and an empty list not at all.
    for (size_t n = layers.size(); n-- > 0;) {
        const LayerDesc& layer = layers[n];
        // Hidden layers draw nothing and keep their decals for a later frame;
        // a custom render function draws what it likes, out of our sight.
        h.Word(uint64_t(layer.bVisible) | uint64_t(bool(layer.fnCustomRender)) << 1);
        if (!layer.bVisible || layer.fnCustomRender) continue;

        h.Float(layer.vOffset.x);
        h.Float(layer.vOffset.y);
        h.Float(layer.vScale.x);
        h.Float(layer.vScale.y);
        HashPixel(h, layer.tint);
        if (const Sprite* s = layer.surface.Sprite())
            HashSprite(h, s);
        else
            h.Word(0);

        h.Word(layer.vDecalInstances.size());
        for (const DecalInstance& di : layer.vDecalInstances) {
            h.Word(DecalContent(di.decal, false));
            h.Word(uint64_t(uint32_t(di.mode)) | uint64_t(uint32_t(di.structure)) << 32);
            h.Word(uint64_t(di.points) | uint64_t(di.depth) << 32);
            // Only the vertices the renderer reads.
            const size_t nPoints =
                std::min<size_t>(di.points, std::min({di.pos.size(), di.uv.size(), di.w.size(), di.tint.size()}));
            // nPoints is the smallest of the point count and the array sizes, so a decal claiming
            // 4 points with only 3 texture coordinates is read for 3.
            for (size_t i = 0; i < nPoints; ++i) {
                h.Float(di.pos[i].x);
                h.Float(di.pos[i].y);
                h.Float(di.uv[i].x);
                h.Float(di.uv[i].y);
                h.Float(di.w[i]);
                HashPixel(h, di.tint[i]);
                if (di.depth && i < di.z.size()) h.Float(di.z[i]);
            }
        }
    }
    return h.Value();
}

// Each layer adds its settings, pixels and decal count, then six entries per decal. Two layers,
// one of them with a single decal, give 3 + 6 + 3 = 12. The readers below find entries by
// position, so the order of the entry calls is part of the format.
uint64_t FrameHasher::Picture(const std::vector<LayerDesc>& layers, bool bManualRender,
                              std::vector<uint32_t>& entries) {
    decalCache.clear();
    entries.clear();
    FrameHash frame;
    frame.Word(bManualRender);
    frame.Word(layers.size());
    // The frame's hash takes all 64 bits; the list keeps a folded 32.
    auto entry = [&](uint64_t v) {
        frame.Word(v);
        entries.push_back(Fold(v));
    };
    for (size_t n = layers.size(); n-- > 0;) {
        const LayerDesc& layer = layers[n];
        const Sprite* s = layer.surface.Sprite();
        const bool bDrawn = layer.bVisible && !layer.fnCustomRender;
        FrameHash settings;
        settings.Word(uint64_t(layer.bVisible) | uint64_t(bool(layer.fnCustomRender)) << 1);
        if (bDrawn) {
            settings.Float(layer.vOffset.x);
            settings.Float(layer.vOffset.y);
            settings.Float(layer.vScale.x);
            settings.Float(layer.vScale.y);
            HashPixel(settings, layer.tint);
            // All ones stand for "no sprite", which no sprite of non-negative size can produce.
            settings.Word(s ? uint64_t(uint32_t(s->width)) | uint64_t(uint32_t(s->height)) << 32 : ~0ull);
        }
        entry(settings.Value());
        entry(bDrawn && s ? HashBytes(s->pixels.data(), s->pixels.size() * sizeof(Pixel)) : 0);
        const size_t nDecals = bDrawn ? layer.vDecalInstances.size() : 0;
        // A count below 2^32 comes through Fold unchanged, so the list can be walked by it.
        entry(nDecals);
        for (size_t d = 0; d < nDecals; ++d) {
            const DecalInstance& di = layer.vDecalInstances[d];
            entry(DecalContent(di.decal, true));
            // The multiply spreads a small mode number over both halves before folding. Its factor
            // is odd, so different modes stay different in the 64-bit value.
            entry(uint64_t(uint32_t(di.mode)) * 0x9E3779B97F4A7C15ull);
            // Separate hashes let a difference be named as position, texture coordinates or tint.
            FrameHash structure, position, uv, tint;
            // Structure sits in the low bits, points from bit 8 and the depth flag from bit 40:
            // structure 2 with 4 points gives 0x402.
            structure.Word(uint64_t(uint32_t(di.structure)) | uint64_t(di.points) << 8 | uint64_t(di.depth) << 40);
            // Only the vertices the renderer reads.
            const size_t nPoints =
                std::min<size_t>(di.points, std::min({di.pos.size(), di.uv.size(), di.w.size(), di.tint.size()}));
            for (size_t i = 0; i < nPoints; ++i) {
                position.Float(di.pos[i].x);
                position.Float(di.pos[i].y);
                if (di.depth && i < di.z.size()) position.Float(di.z[i]);
                uv.Float(di.uv[i].x);
                uv.Float(di.uv[i].y);
                uv.Float(di.w[i]);
                HashPixel(tint, di.tint[i]);
            }
            entry(structure.Value());
            entry(position.Value());
            entry(uv.Value());
            entry(tint.Value());
        }
    }
    return frame.Value();
}

bool PictureLayoutValid(const std::vector<uint32_t>& entries) {
    size_t at = 0;
    while (at < entries.size()) {
        // at never passes the end, so this subtraction cannot wrap.
        if (entries.size() - at < LAYER_ENTRIES) return false;
        const uint64_t nDecals = entries[at + LAYER_DECALS];
        at += LAYER_ENTRIES;
        // Dividing what is left avoids multiplying an unchecked count. With 10 entries left and 6
        // per decal, at most 1 decal fits, so a count of 2 is refused.
        if (nDecals > (entries.size() - at) / DECAL_ENTRIES) return false;
        at += size_t(nDecals) * DECAL_ENTRIES;
    }
    return true;
}

// Expects lists that keep the layout rule above. Returns an empty string when nothing differs.
std::string DescribePictureDifference(const std::vector<uint32_t>& recorded, const std::vector<uint32_t>& replayed) {
    auto layers = [](const std::vector<uint32_t>& e) {
        std::vector<size_t> starts;
        // The step from one layer to the next depends on its decal count, so the starts are found
        // by walking.
        for (size_t at = 0; at + LAYER_ENTRIES <= e.size();
             at += LAYER_ENTRIES + size_t(e[at + LAYER_DECALS]) * DECAL_ENTRIES)
            starts.push_back(at);
        return starts;
    };
    const std::vector<size_t> a = layers(recorded), b = layers(replayed);
    if (a.size() != b.size())
        return "the number of layers (" + std::to_string(a.size()) + " recorded, " + std::to_string(b.size()) + " now)";
    // Drawing order lists the highest index first.
    for (size_t k = 0; k < a.size(); ++k) {
        // Turns the position in the list back into the layer's index: of three layers, k 0 is
        // layer 2.
        const std::string sLayer = "layer " + std::to_string(a.size() - 1 - k) + ": ";
        const uint32_t* ra = recorded.data() + a[k];
        const uint32_t* rb = replayed.data() + b[k];
        std::string what;
        // Settings include the size, so a resized layer is described as such rather than by its
        // pixels.
        if (ra[LAYER_SETTINGS] != rb[LAYER_SETTINGS])
            what = "its settings (shown, offset, scale, tint or size)";
        else if (ra[LAYER_PIXELS] != rb[LAYER_PIXELS])
            what = "its pixels";
        if (!what.empty()) return sLayer + what;
        const uint32_t nA = ra[LAYER_DECALS], nB = rb[LAYER_DECALS];
        static const char* const sFields[DECAL_ENTRIES] = {
            "picture", "mode", "structure", "position", "texture coordinates", "tint"};
        // Decals present in both are compared before the counts, so a changed decal is named ahead
        // of an added or missing one. All its differing fields are joined, as in "layer 0: decal
        // 1: position, tint".
        for (uint32_t d = 0; d < std::min(nA, nB); ++d) {
            const uint32_t* da = ra + LAYER_ENTRIES + size_t(d) * DECAL_ENTRIES;
            const uint32_t* db = rb + LAYER_ENTRIES + size_t(d) * DECAL_ENTRIES;
            for (uint32_t f = 0; f < DECAL_ENTRIES; ++f) {
                if (da[f] == db[f]) continue;
                what += what.empty() ? "" : ", ";
                what += sFields[f];
            }
            if (!what.empty()) return sLayer + "decal " + std::to_string(d) + ": " + what;
        }
        if (nA != nB)
            return sLayer + "the number of decals (" + std::to_string(nA) + " recorded, " + std::to_string(nB) +
                   " now)";
    }
    return "";
}

} // namespace quor
