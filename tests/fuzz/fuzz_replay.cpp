// The input as a session recording, read from memory as a replay reads it:
// accepted files hand out exactly the frames they declare and survive being
// written again; refused ones say why in one line. Each input is also tried
// with its checksum made to match, so that mutations reach the frame parser
// instead of stopping at the checksum.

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
    const std::vector<uint8_t> again = quor::EncodeRecording(reader.Program(), frames);
    std::string program, error;
    std::vector<quor::RecordedFrame> back;
    LF_FUZZ_CHECK(quor::DecodeRecording(again.data(), again.size(), program, back, error));
    LF_FUZZ_CHECK(program == reader.Program());
    LF_FUZZ_CHECK(back.size() == frames.size());
    for (size_t n = 0; n < frames.size(); ++n) {
        const quor::RecordedFrame& a = frames[n];
        const quor::RecordedFrame& b = back[n];
        LF_FUZZ_CHECK(a.bKeys == b.bKeys && a.nButtons == b.nButtons && a.nWheel == b.nWheel);
        LF_FUZZ_CHECK(!(a.vMousePos != b.vMousePos) && !(a.vWindowMouse != b.vWindowMouse));
        LF_FUZZ_CHECK(a.bKeyFocus == b.bKeyFocus && a.bMouseFocus == b.bMouseFocus && !(a.window != b.window));
        LF_FUZZ_CHECK(a.bResizePending == b.bResizePending && a.bClose == b.bClose && a.bDropped == b.bDropped);
        LF_FUZZ_CHECK(a.vDroppedFiles == b.vDroppedFiles && a.nHash == b.nHash);
        LF_FUZZ_CHECK(std::memcmp(&a.fElapsedTime, &b.fElapsedTime, 4) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(data, size);
    if (size >= 8) {
        std::vector<uint8_t> sealed(data, data + size);
        const uint64_t sum = quor::RecordingChecksum(sealed.data(), size - 8);
        for (int i = 0; i < 8; ++i) sealed[size - 8 + size_t(i)] = uint8_t(sum >> (8 * i));
        Check(sealed.data(), size);
    }
    return 0;
}
