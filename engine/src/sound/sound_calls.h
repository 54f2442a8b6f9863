#pragma once

// One compact record per sound call, appended to the frame's log that
// recordings keep and replays compare. The same calls give the same bytes in
// every run: sounds are named by the digest of their samples, music by the
// digest of its path, voices by their handle, and settings by the bits of
// the bounded values the call used. Appending reuses the log's storage.

#include <cstdint>
#include <string>
#include <vector>

namespace quor {

enum class SoundCall : uint8_t {
    PLAY = 1,     // sound digest (u32), voice (varint), volume, pitch, pan (f32), loop (u8)
    STOP,         // voice
    VOLUME,       // voice, f32
    PITCH,        // voice, f32
    PAN,          // voice, f32
    LOOP,         // voice, u8
    MASTER,       // f32
    MUSIC,        // path digest (u32), loop (u8), cross-fade seconds (f32)
    PAUSE_MUSIC,  // nothing
    RESUME_MUSIC, // nothing
    STOP_MUSIC,   // nothing
    MUSIC_VOLUME, // f32
};

// Appends records field by field: SoundCallLog(log).Op(SoundCall::STOP).Varint(v).
class SoundCallLog {
public:
    explicit SoundCallLog(std::vector<uint8_t>& v) : out(v) {}
    SoundCallLog& Op(SoundCall c) {
        out.push_back(uint8_t(c));
        return *this;
    }
    SoundCallLog& Varint(uint32_t v) {
        while (v >= 0x80) {
            out.push_back(uint8_t(v | 0x80));
            v >>= 7;
        }
        out.push_back(uint8_t(v));
        return *this;
    }
    SoundCallLog& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    SoundCallLog& F32(float f);
    SoundCallLog& Flag(bool b) {
        out.push_back(b ? 1 : 0);
        return *this;
    }

private:
    std::vector<uint8_t>& out;
};

// FNV-1a of a path: how music is named in the log.
uint32_t PathDigest(const std::string& s);

} // namespace quor
