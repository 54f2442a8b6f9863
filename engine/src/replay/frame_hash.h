#pragma once

// The picture hash of a frame: 64 bits over 64-bit words. Each step
// (xor, multiply by an odd constant, xor-shift) is a bijection of the state, so
// two inputs that differ in a single word always hash differently; the final
// mix spreads every bit over the result.

#include <cstddef>
#include <cstdint>
#include <cstring>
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
        std::memcpy(&tail, p + i, n - i);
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

// Hashes what one frame draws: each layer in drawing order (the highest index
// first), with its pixels and its queued decal instances. A decal stands for
// the pixels of its sprite, hashed once per frame however often it is drawn;
// the cache keeps its storage from frame to frame.
class FrameHasher {
public:
    uint64_t Hash(const std::vector<LayerDesc>& layers, bool bManualRender);

private:
    uint64_t DecalContent(const Decal* decal);
    std::vector<std::pair<const Decal*, uint64_t>> decalCache;
};

} // namespace quor
