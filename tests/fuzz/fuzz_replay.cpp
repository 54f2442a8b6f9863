// The input as a session recording, read from memory as a replay reads it:
// accepted files hand out exactly the frames they declare and survive being
// written again; refused ones say why in one line. Each input is also tried
// with its checks made to match (version 1: the one checksum; versions 2 and
// 3: the header's and every block's), so that mutations reach the frame parser
// instead of stopping at a check.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "replay/recording_format.h"

namespace {

void Check(const uint8_t* data, size_t size) {
    quor::RecordingReader reader;
    if (!reader.Open(data, size)) {
        LF_FUZZ_CHECK(!reader.Error().empty());
        LF_FUZZ_CHECK(reader.Error().find('\n') == std::string::npos);
        quor::RecordedFrame f;
        LF_FUZZ_CHECK(!reader.Next(f));
        return;
    }

    std::vector<quor::RecordedFrame> frames;
    quor::RecordedFrame f;
    while (reader.Next(f)) frames.push_back(f);
    LF_FUZZ_CHECK(frames.size() == reader.Frames());
    // Every frame takes at least its flags, time and hash.
    LF_FUZZ_CHECK(frames.size() * 13 <= size);

    // Written again and read back, the same frames come out.
    const std::vector<uint8_t> again = quor::EncodeRecording(reader.Program(), frames, reader.Version());
    std::string program, error;
    std::vector<quor::RecordedFrame> back;
    const bool decoded = quor::DecodeRecording(again.data(), again.size(), program, back, error);
    if (!decoded) std::fprintf(stderr, "written again, the recording was refused: %s\n", error.c_str());
    LF_FUZZ_CHECK(decoded);
    LF_FUZZ_CHECK(program == reader.Program());
    LF_FUZZ_CHECK(back.size() == frames.size());
    for (size_t n = 0; n < frames.size(); ++n) {
        const quor::RecordedFrame& a = frames[n];
        const quor::RecordedFrame& b = back[n];
        LF_FUZZ_CHECK(a.bKeys == b.bKeys && a.bButtons == b.bButtons && a.nWheel == b.nWheel);
        LF_FUZZ_CHECK(!(a.vMousePos != b.vMousePos) && !(a.vWindowMouse != b.vWindowMouse));
        LF_FUZZ_CHECK(a.bKeyFocus == b.bKeyFocus && a.bMouseFocus == b.bMouseFocus && !(a.window != b.window));
        LF_FUZZ_CHECK(a.bResizePending == b.bResizePending && a.bClose == b.bClose && a.bDropped == b.bDropped);
        LF_FUZZ_CHECK(a.vDroppedFiles == b.vDroppedFiles && a.nHash == b.nHash);
        LF_FUZZ_CHECK(std::memcmp(&a.fElapsedTime, &b.fElapsedTime, 4) == 0);
        LF_FUZZ_CHECK(a.vSoundCalls == b.vSoundCalls && a.vPicture == b.vPicture);
        LF_FUZZ_CHECK(a.gamepad == b.gamepad);
    }
}

uint64_t Get(const std::vector<uint8_t>& f, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(f[at + size_t(i)]) << (8 * i);
    return v;
}

void Put(std::vector<uint8_t>& f, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Version 2: the header's check, then each block's and the trailer's in turn,
// as far as the structure goes.
void SealVersion2(std::vector<uint8_t>& f) {
    size_t at = 8, shift = 0;
    uint64_t nameLength = 0;
    for (; at < f.size() && shift < 63; ++at, shift += 7) {
        nameLength |= uint64_t(f[at] & 0x7F) << shift;
        if (!(f[at] & 0x80)) break;
    }
    if (at >= f.size() || nameLength > f.size() - at - 1 || f.size() - at - 1 - nameLength < 8) return;
    at += 1 + size_t(nameLength);
    uint64_t check = quor::RecordingChecksum(f.data(), at);
    Put(f, at, check);
    at += 8;
    while (f.size() - at >= 4) {
        const uint64_t n = Get(f, at, 4);
        const size_t body = n == 0 ? 12 : (f.size() - at >= 8 ? 8 + size_t(Get(f, at + 4, 4)) : f.size());
        if (body > f.size() - at || f.size() - at - body < 8) return;
        check = quor::RecordingChecksum(f.data() + at, body, check);
        Put(f, at + body, check);
        at += body + 8;
        if (n == 0) return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(data, size);
    if (size >= 8) {
        std::vector<uint8_t> sealed(data, data + size);
        if (Get(sealed, 6, 2) >= 2) {
            SealVersion2(sealed);
        } else {
            Put(sealed, size - 8, quor::RecordingChecksum(sealed.data(), size - 8));
        }
        Check(sealed.data(), size);
    }
    return 0;
}
