#pragma once

#include <array>
#include <cstdint>

namespace quor::web {

// The sequence of the desktop C library's rand and srand (an additive
// generator over 34 words, seeded by a multiplicative one). Games draw their
// random numbers from rand, so a session recorded on the desktop replays in
// the browser only when the browser's rand gives the same numbers.
class DesktopRand {
public:
    DesktopRand() { Seed(1); }

    void Seed(uint32_t seed) {
        int32_t word = seed == 0 ? 1 : int32_t(seed);
        r[0] = uint32_t(word);
        for (int i = 1; i < 31; i++) {
            // 16807 * word mod (2^31 - 1) without overflow.
            const int64_t hi = word / 127773, lo = word % 127773;
            int64_t next = 16807 * lo - 2836 * hi;
            if (next < 0) next += 2147483647;
            word = int32_t(next);
            r[size_t(i)] = uint32_t(word);
        }
        for (int i = 31; i < 34; i++) r[size_t(i)] = r[size_t(i - 31)];
        n = 34;
        for (int i = 0; i < 310; i++) Step();
    }

    // 0 to 2^31 - 1.
    int Next() { return int(Step() >> 1); }

private:
    uint32_t Step() {
        // r[n] = r[n - 31] + r[n - 3]; the ring holds the last 34 words.
        const uint32_t v = r[(n + 3) % 34] + r[(n + 31) % 34];
        r[n % 34] = v;
        n++;
        return v;
    }

    std::array<uint32_t, 34> r{};
    uint32_t n = 0;
};

} // namespace quor::web
