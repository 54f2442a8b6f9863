#pragma once

// The picture hash of a frame: 64 bits over 64-bit words. Each step
// (xor, multiply by an odd constant, xor-shift) is a bijection of the state, so
// two inputs that differ in a single word always hash differently; the final
// mix spreads every bit over the result.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace quor {

class Decal;
class Lumenforge;
struct LayerDesc;

class FrameHash {
public:
    void Word(uint64_t w) {
        h ^= w;
        h *= 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    void Float(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        Word(u);
    }
    // The length goes in too, so a run of zero bytes cannot hide its size.
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            Word(w);
        }
        uint64_t tail = 0;
        if (n > i) std::memcpy(&tail, p + i, n - i);
        Word(tail);
        Word(n);
    }
    uint64_t Value() const {
        uint64_t v = h;
        v ^= v >> 33;
        v *= 0xFF51AFD7ED558CCDull;
        v ^= v >> 33;
        v *= 0xC4CEB9FE1A85EC53ull;
        v ^= v >> 33;
        return v;
    }

private:
    uint64_t h = 0x6A09E667F3BCC908ull;
};

// A bulk hash of bytes, about as fast as reading them: 32-bit lanes, each step
// of a lane a bijection as in FrameHash, so two inputs that differ in one
// word still always differ; the lanes then go through a FrameHash. Compiled
// for AVX2 and AVX-512 as well, and the widest loop the CPU runs is used.
uint64_t HashBytes(const void* data, size_t n);
// The same through one loop: 0 portable, 1 AVX2, 2 AVX-512. False when this
// CPU or build has no such loop. For the tests that hold every loop to the
// same hash.
bool HashBytesWithLoop(int nLoop, const void* data, size_t n, uint64_t& nHash);

// The entries of a version 2 picture, one list per frame, each entry the
// low half of a 64-bit hash folded in (or a count), layer after layer in
// drawing order (the highest index first):
//   layer:  settings (shown, custom-drawn, offset, scale, tint, size),
//           pixels, number of decals that follow
//   decal:  picture, mode, structure (kind, points, depth flag),
//           position (x, y, depth), texture coordinates (u, v, w), tint
// A hidden or custom-drawn layer has pixels 0 and no decals.
enum PictureEntry : uint32_t { LAYER_SETTINGS, LAYER_PIXELS, LAYER_DECALS, LAYER_ENTRIES };
enum DecalEntry : uint32_t {
    DECAL_PICTURE,
    DECAL_MODE,
    DECAL_STRUCTURE,
    DECAL_POSITION,
    DECAL_UV,
    DECAL_TINT,
    DECAL_ENTRIES
};

// The entries describe whole layers and decals, and nothing more.
bool PictureLayoutValid(const std::vector<uint32_t>& entries);

// What differs first between a recorded picture and a replayed one, in
// words: "layer 1: decal 3: position, tint". Empty when the entries agree.
std::string DescribePictureDifference(const std::vector<uint32_t>& recorded, const std::vector<uint32_t>& replayed);

// Hashes what one frame draws: each layer in drawing order (the highest index
// first), with its pixels and its queued decal instances. A decal stands for
// the pixels of its sprite, hashed once per frame however often it is drawn;
// the cache keeps its storage from frame to frame.
class FrameHasher {
public:
    // Format version 1's hash, kept so that its recordings still match.
    uint64_t Hash(const std::vector<LayerDesc>& layers, bool bManualRender);
    // Version 2: the picture's entries into entries (storage kept), and the
    // frame's hash over their full 64 bits.
    uint64_t Picture(const std::vector<LayerDesc>& layers, bool bManualRender, std::vector<uint32_t>& entries);

private:
    uint64_t DecalContent(const Decal* decal, bool bFast);
    std::vector<std::pair<const Decal*, uint64_t>> decalCache;
};

} // namespace quor
