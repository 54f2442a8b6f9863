/*
 * Turns floats and paths into 32-bit values for the log, from their exact bits and bytes alone.
 */
#include "sound/sound_calls.h"

#include <cstring>

namespace quor {

SoundCallLog& SoundCallLog::F32(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return U32(bits);
}

uint32_t PathDigest(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

} // namespace quor
