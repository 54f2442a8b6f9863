// The recording file: what goes in comes out, a quiet frame costs little, and
// every way a file can be wrong is refused with a one-line reason before any
// frame is handed out.

#include <gtest/gtest.h>

#include "alloc_tracker.h"
#include "scratch_path.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <quor/key.h>

#include "replay/recording_format.h"

namespace {

using quor::DecodeRecording;
using quor::EncodeRecording;
using quor::RecordedFrame;
using quor::RecordingReader;

// Four frames touching every field: keys held across frames, buttons, the
// pointer, a wheel notch, focus, a window change, a pending resize, a drop
// and a close request.
// Version 2 adds sound calls and picture entries that grow, change and shrink,
// and grow again by entries that are zero. Version 3 adds pads that connect,
// move, press, and go.
std::vector<RecordedFrame> SampleFrames(uint16_t version = 1) {
    std::vector<RecordedFrame> frames(4);
    RecordedFrame& a = frames[0];
    a.bKeys[quor::D] = true;
    a.bKeyFocus = true;
    a.window = {{1024, 960}, {0, 0}, {0, 0}, {1024, 959}, {4, 4}, {4, 4}};
    a.fElapsedTime = 0.016f;
    a.nHash = 0x0123456789ABCDEFull;

    RecordedFrame& b = frames[1] = a;
    b.bKeys[quor::SPACE] = true;
    b.bButtons = {true, false, true, false, false};
    b.vMousePos = {-3, 239};
    b.vWindowMouse = {-12, 958};
    b.nWheel = -240;
    b.bMouseFocus = true;
    b.fElapsedTime = 0.25f;
    b.nHash = ~0ull;

    RecordedFrame& c = frames[2] = b;
    c.bKeys[quor::D] = false;
    c.bKeys[255] = true;
    c.nWheel = 0;
    c.window.vWindowSize = {1200, 960};
    c.window.vViewportPos = {88, 0};
    c.bResizePending = true;
    c.bDropped = true;
    c.vDropPoint = {10, 20};
    c.vDroppedFiles = {"/tmp/a.png", "", "b c"};
    c.fElapsedTime = 0.0f;

    RecordedFrame& d = frames[3] = c;
    d.bResizePending = false;
    d.bDropped = false;
    d.vDroppedFiles.clear();
    d.bClose = true;
    d.fElapsedTime = 1.0e-6f;
    d.nHash = 0;
    if (version >= 2) {
        a.vPicture = {7, 8, 0};
        b.vSoundCalls = {1, 2, 3, 0, 255};
        b.vPicture = {7, 9, 1, 1, 2, 3, 4, 5, 6};
        c.vPicture = {7, 9, 1, 1, 2, 3, 4, 5, 0xFFFFFFFFu};
        c.vSoundCalls = {9};
        // Ten new layers whose entries are all zero, more than the bytes left in the frame.
        d.vPicture = c.vPicture;
        d.vPicture.resize(c.vPicture.size() + 30, 0);
    }
    if (version >= 3) {
        quor::InputPad pad;
        pad.bConnected = true;
        pad.sName = "Pad";
        b.gamepad.pads[0] = pad;
        pad.bButtons[0] = pad.bButtons[14] = true;
        pad.nAxes = {-32768, 32767, 0, -1, 0, 32767};
        pad.sName = "Second Pad";
        b.gamepad.pads[3] = pad;
        c.gamepad = b.gamepad;
        c.gamepad.pads[0].nAxes[1] = 12345;
        d.gamepad = c.gamepad;
        d.gamepad.pads[3] = quor::InputPad{};
    }
    return frames;
}

void ExpectSameFrame(const RecordedFrame& want, const RecordedFrame& got, size_t n) {
    SCOPED_TRACE("frame " + std::to_string(n + 1));
    EXPECT_EQ(want.bKeys, got.bKeys);
    EXPECT_EQ(want.bButtons, got.bButtons);
    EXPECT_EQ(want.vMousePos.x, got.vMousePos.x);
    EXPECT_EQ(want.vMousePos.y, got.vMousePos.y);
    EXPECT_EQ(want.vWindowMouse.x, got.vWindowMouse.x);
    EXPECT_EQ(want.vWindowMouse.y, got.vWindowMouse.y);
    EXPECT_EQ(want.nWheel, got.nWheel);
    EXPECT_EQ(want.bKeyFocus, got.bKeyFocus);
    EXPECT_EQ(want.bMouseFocus, got.bMouseFocus);
    EXPECT_FALSE(want.window != got.window);
    EXPECT_EQ(want.bResizePending, got.bResizePending);
    EXPECT_EQ(want.bClose, got.bClose);
    EXPECT_EQ(want.bDropped, got.bDropped);
    if (want.bDropped) {
        EXPECT_EQ(want.vDropPoint.x, got.vDropPoint.x);
        EXPECT_EQ(want.vDropPoint.y, got.vDropPoint.y);
    }
    EXPECT_EQ(want.vDroppedFiles, got.vDroppedFiles);
    EXPECT_EQ(want.fElapsedTime, got.fElapsedTime);
    EXPECT_EQ(want.nHash, got.nHash);
    EXPECT_EQ(want.vSoundCalls, got.vSoundCalls);
    EXPECT_EQ(want.vPicture, got.vPicture);
    EXPECT_TRUE(want.gamepad == got.gamepad);
}

// Version 1, whose rules stay: one checksum over the whole file.
std::vector<uint8_t> SampleFile() { return EncodeRecording("Sample", SampleFrames(), 1); }

// The same bytes with the trailing checksum made to match again.
void Reseal(std::vector<uint8_t>& file) {
    const uint64_t sum = quor::RecordingChecksum(file.data(), file.size() - 8);
    for (int i = 0; i < 8; ++i) file[file.size() - 8 + size_t(i)] = uint8_t(sum >> (8 * i));
}

std::string Refusal(const std::vector<uint8_t>& file) {
    RecordingReader reader;
    if (reader.Open(file.data(), file.size())) return "";
    return reader.Error();
}

TEST(RecordingFormat, EveryFieldComesBackAsItWasRecorded) {
    for (uint16_t version : {uint16_t(1), uint16_t(2), uint16_t(3)}) {
        SCOPED_TRACE("version " + std::to_string(version));
        const std::vector<RecordedFrame> frames = SampleFrames(version);
        const std::vector<uint8_t> file = EncodeRecording("Sample", frames, version);
        std::string program, error;
        std::vector<RecordedFrame> got;
        ASSERT_TRUE(DecodeRecording(file.data(), file.size(), program, got, error)) << error;
        EXPECT_EQ(program, "Sample");
        ASSERT_EQ(got.size(), frames.size());
        for (size_t n = 0; n < frames.size(); ++n) ExpectSameFrame(frames[n], got[n], n);
    }
}

TEST(RecordingFormat, TheFileWriterWritesWhatTheEncoderMakes) {
    const std::string path = lftest::ScratchPath("writer_test.rec");
    {
        quor::RecordingWriter writer;
        ASSERT_TRUE(writer.Open(path));
        writer.Begin("Sample", 1);
        for (const RecordedFrame& f : SampleFrames()) writer.Add(f);
        EXPECT_EQ(writer.Frames(), 4u);
        ASSERT_TRUE(writer.Finish());
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, SampleFile());
    std::remove(path.c_str());

    quor::RecordingWriter nowhere;
    EXPECT_FALSE(nowhere.Open(::testing::TempDir() + "no/such/folder/x.rec"));
}

TEST(RecordingFormat, AQuietFrameCostsItsTimeAndHashAndOneByte) {
    std::vector<RecordedFrame> frames(2, SampleFrames()[0]);
    const size_t one = EncodeRecording("", {frames[0]}, 1).size();
    const size_t two = EncodeRecording("", frames, 1).size();
    EXPECT_EQ(two - one, 1u + 4u + 8u);
    // Version 2 adds the byte that says no picture entry changed.
    const size_t one2 = EncodeRecording("", {frames[0]}).size();
    const size_t two2 = EncodeRecording("", frames).size();
    EXPECT_EQ(two2 - one2, 1u + 4u + 8u + 1u);
}

TEST(RecordingFormat, ReaderHandsOutFramesOneByOneAndRewinds) {
    const std::vector<uint8_t> file = SampleFile();
    RecordingReader reader;
    ASSERT_TRUE(reader.Open(file.data(), file.size()));
    EXPECT_EQ(reader.Frames(), 4u);
    EXPECT_NEAR(reader.Seconds(), 0.016 + 0.25 + 0.0 + 1.0e-6, 1e-6);
    RecordedFrame f;
    int n = 0;
    while (reader.Next(f)) ++n;
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(f.bClose);
    reader.Rewind();
    RecordedFrame first;
    ASSERT_TRUE(reader.Next(first));
    ExpectSameFrame(SampleFrames()[0], first, 0);
}

TEST(RecordingFormat, AnEmptySessionIsARecordingWithNoFrames) {
    const std::vector<uint8_t> file = EncodeRecording("", {}, 1);
    EXPECT_EQ(file.size(), quor::nRecordingMinSize);
    RecordingReader reader;
    ASSERT_TRUE(reader.Open(file.data(), file.size())) << reader.Error();
    RecordedFrame f;
    EXPECT_FALSE(reader.Next(f));
}

// Any single damaged byte, and any cut, is refused: the checksum covers every
// byte before it, and the checksum's own bytes must match.
TEST(RecordingFormat, EveryFlippedByteAndEveryCutIsRefused) {
    const std::vector<uint8_t> good = SampleFile();
    for (size_t at = 0; at < good.size(); ++at) {
        for (uint8_t mask : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            std::vector<uint8_t> bad = good;
            bad[at] ^= mask;
            const std::string why = Refusal(bad);
            EXPECT_FALSE(why.empty()) << "byte " << at << " ^ " << int(mask);
            EXPECT_EQ(why.find('\n'), std::string::npos);
        }
    }
    for (size_t keep = 0; keep < good.size(); ++keep) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(keep));
        EXPECT_FALSE(Refusal(cut).empty()) << "cut to " << keep << " bytes";
    }
}

// Files whose checksum matches but whose contents are wrong: the reason
// names what is wrong.
TEST(RecordingFormat, SealedButWrongFilesAreRefusedWithTheirReason) {
    const std::vector<uint8_t> good = SampleFile();
    const size_t firstFrame = 6 + 2 + 1 + 6; // magic, version, name "Sample"
    struct Case {
        const char* name;
        void (*edit)(std::vector<uint8_t>&, size_t);
        const char* reason;
    };
    const Case cases[] = {
        {"a newer format version", [](std::vector<uint8_t>& f, size_t) { f[6] = 4; }, "newer than the version 3"},
        {"format version 0", [](std::vector<uint8_t>& f, size_t) { f[6] = 0; }, "version 0"},
        {"an unknown change flag",
         [](std::vector<uint8_t>& f, size_t at) { f[at] |= 0x80, f.insert(f.begin() + std::ptrdiff_t(at) + 1, 0x7F); },
         "unknown change flags"},
        {"a frame count that does not match", [](std::vector<uint8_t>& f, size_t) { f[f.size() - 16] = 9; },
         "holds 4 frames but says 9"},
        {"a name longer than the file",
         [](std::vector<uint8_t>& f, size_t) { f[8] = 0xFF, f.insert(f.begin() + 9, 0x7F); }, "program name"},
        {"a frame cut short", [](std::vector<uint8_t>& f, size_t) { f.erase(f.end() - 17); }, "frame 4"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.edit(bad, firstFrame);
        Reseal(bad);
        const std::string why = Refusal(bad);
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }

    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(Refusal(text), "is not a session recording");
}

// Lengths inside the file are checked against the bytes that remain, so a
// huge declared length is refused rather than allocated.
TEST(RecordingFormat, DeclaredLengthsBeyondTheFileAreRefused) {
    RecordedFrame f;
    f.bDropped = true;
    f.vDroppedFiles = {"x"};
    std::vector<uint8_t> file = EncodeRecording("", {f}, 1);
    // Frame: flags (2 bytes, the drop flag is bit 8), point (2), count (1), length (1), "x".
    const size_t count = 6 + 2 + 1 + 2 + 2;
    file[count] = 0xFF;
    file.insert(file.begin() + std::ptrdiff_t(count) + 1, {0xFF, 0xFF, 0xFF, 0x0F});
    Reseal(file);
    EXPECT_NE(Refusal(file).find("more dropped files than bytes"), std::string::npos) << Refusal(file);
}

// ---- Version 2: blocks, each with a check chained to the one before ----

// Twelve frames of a third of a second each: a block every three frames.
std::vector<RecordedFrame> Blocks() {
    std::vector<RecordedFrame> frames = SampleFrames(2);
    frames.resize(12, frames.back());
    for (size_t n = 0; n < frames.size(); ++n) {
        frames[n].fElapsedTime = 1.0f / 3.0f + 0.001f;
        frames[n].bClose = n == 11;
        frames[n].nHash = n;
    }
    return frames;
}

// A file cut anywhere reads as the frames of its complete blocks, reported
// as interrupted, unless the cut is in the header; a changed byte is refused
// or, in the last block or trailer, cuts the file there. Never is a damaged
// frame handed out.
TEST(RecordingFormat2, ACutFileReadsUpToItsLastCompleteBlock) {
    const std::vector<RecordedFrame> frames = Blocks();
    const std::vector<uint8_t> good = EncodeRecording("Sample", frames);
    auto check = [&](const std::vector<uint8_t>& file, const std::string& what) {
        RecordingReader reader;
        if (!reader.Open(file.data(), file.size())) {
            EXPECT_EQ(reader.Error().find('\n'), std::string::npos) << what;
            return std::string("refused");
        }
        EXPECT_EQ(reader.Frames() % 3, 0u) << what;
        RecordedFrame f;
        size_t n = 0;
        while (reader.Next(f)) ExpectSameFrame(frames[n], f, n), ++n;
        EXPECT_EQ(n, reader.Frames()) << what;
        return reader.Interrupted() ? "cut at " + std::to_string(n) : std::string("complete");
    };
    EXPECT_EQ(check(good, "whole"), "complete");
    const size_t header = 6 + 2 + 1 + 6 + 8;
    for (size_t keep = 0; keep < good.size(); ++keep) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(keep));
        const std::string got = check(cut, "cut to " + std::to_string(keep));
        EXPECT_EQ(got == "refused", keep < header) << "cut to " << keep << ": " << got;
    }
    for (size_t at = 0; at < good.size(); ++at) {
        std::vector<uint8_t> bad = good;
        bad[at] ^= 0x01;
        const std::string got = check(bad, "byte " + std::to_string(at));
        EXPECT_NE(got, "complete") << "byte " << at;
    }
}

// The writer hands a block to the file once it holds a second of frames, so
// what a killed run leaves behind replays up to its last second.
TEST(RecordingFormat2, TheWriterFlushesABlockEverySecondOfFrames) {
    const std::string path = lftest::ScratchPath("flush_test.rec");
    quor::RecordingWriter writer;
    ASSERT_TRUE(writer.Open(path));
    writer.Begin("Sample");
    const std::vector<RecordedFrame> frames = Blocks();
    auto onDisk = [&] {
        RecordingReader reader;
        EXPECT_TRUE(reader.OpenFile(path)) << reader.Error();
        EXPECT_TRUE(reader.Interrupted());
        return reader.Frames();
    };
    EXPECT_EQ(onDisk(), 0u);
    for (size_t n = 0; n < 5; ++n) writer.Add(frames[n]);
    EXPECT_EQ(onDisk(), 3u);
    ASSERT_TRUE(writer.Finish());
    RecordingReader reader;
    ASSERT_TRUE(reader.OpenFile(path));
    EXPECT_FALSE(reader.Interrupted());
    EXPECT_EQ(reader.Frames(), 5u);
    std::remove(path.c_str());
}

// Huge files are judged by their header and their first blocks: a sparse
// file of 1 GiB is refused at once, and memory never holds more than a block.
TEST(RecordingFormat2, HugeFilesAreRefusedWithoutBeingRead) {
    const std::string path = lftest::ScratchPath("huge_test.rec");
    const std::vector<uint8_t> header = EncodeRecording("Sample", {});
    const std::vector<uint8_t> head(header.begin(), header.end() - 20); // without the trailer
    struct Case {
        const char* name;
        std::vector<uint8_t> start;
        uint64_t size;
        const char* reason;
    };
    std::vector<uint8_t> bigBlock = head;
    for (uint8_t b : {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}) bigBlock.push_back(b); // 1 frame, 16 MiB
    const Case cases[] = {
        {"zeros", {}, uint64_t(1) << 30, "is not a session recording"},
        {"a header, 1 GiB", head, uint64_t(1) << 30, "is too large to be a recording"},
        {"a header, then zeros", head, (uint64_t(1) << 30) - 1, "the trailer does not match"},
        {"a block of the largest size, then zeros", bigBlock, (uint64_t(1) << 30) - 1, "a block does not match"},
    };
    for (const Case& c : cases) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.start.data()), std::streamsize(c.start.size()));
        }
        std::filesystem::resize_file(path, c.size);
        lftest::ResetLargestAllocation();
        RecordingReader reader;
        EXPECT_FALSE(reader.OpenFile(path)) << c.name;
        EXPECT_NE(reader.Error().find(c.reason), std::string::npos) << c.name << ": " << reader.Error();
        EXPECT_LE(lftest::LargestAllocation(), size_t(quor::nRecordingMaxBlock) + (1u << 20)) << c.name;
    }
    std::remove(path.c_str());
}

} // namespace

namespace {

// The pads are version 3's: a file written as version 2 holds none.
TEST(RecordingFormat3, PadsComeBackOnlyFromVersion3) {
    const std::vector<RecordedFrame> frames = SampleFrames(3);
    for (uint16_t version : {uint16_t(2), uint16_t(3)}) {
        const std::vector<uint8_t> file = EncodeRecording("Sample", frames, version);
        std::string program, error;
        std::vector<RecordedFrame> got;
        ASSERT_TRUE(DecodeRecording(file.data(), file.size(), program, got, error)) << error;
        ASSERT_EQ(got.size(), frames.size());
        for (size_t n = 0; n < frames.size(); ++n)
            EXPECT_TRUE(got[n].gamepad == (version >= 3 ? frames[n].gamepad : quor::InputGamepad{})) << n;
    }
}

// A pad entry naming a fifth pad, a button past the last, an axis out of
// range or a name past the end is refused with its reason.
TEST(RecordingFormat3, DamagedPadEntriesAreRefused) {
    RecordedFrame f;
    f.gamepad.pads[1].bConnected = true;
    f.gamepad.pads[1].sName = "P";
    const std::vector<uint8_t> good = EncodeRecording("", {f});
    // magic, version, empty name, check, block head; then flags (2 bytes:
    // the pads bit is past the seventh), the pad mask, and pad 1.
    const size_t mask = 6 + 2 + 1 + 8 + 8 + 2;
    ASSERT_EQ(good[mask], 0x02);
    struct Case {
        const char* name;
        size_t at;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"a fifth pad", mask, {0x12}, "a fifth"},
        {"no pad", mask, {0x00}, "naming no pad"},
        {"a connection byte of 2", mask + 1, {2}, "connection"},
        {"a sixteenth button", mask + 3, {0x80}, "beyond the last"},
        {"an axis out of range", mask + 4, {0xFF, 0xFF, 0x7F, 0x00}, "axis out of range"},
        {"a name past the end", mask + 10, {0x7F}, "name runs past"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + std::ptrdiff_t(c.at));
        // Make the block's and the trailer's checks match again.
        const size_t blockAt = 6 + 2 + 1 + 8;
        const uint32_t m = uint32_t(bad[blockAt + 4]) | uint32_t(bad[blockAt + 5]) << 8;
        uint64_t check = quor::RecordingChecksum(bad.data(), blockAt - 8);
        check = quor::RecordingChecksum(bad.data() + blockAt, 8 + m, check);
        for (int i = 0; i < 8; ++i) bad[blockAt + 8 + m + size_t(i)] = uint8_t(check >> (8 * i));
        const size_t trailer = blockAt + 8 + m + 8;
        check = quor::RecordingChecksum(bad.data() + trailer, 12, check);
        for (int i = 0; i < 8; ++i) bad[trailer + 12 + size_t(i)] = uint8_t(check >> (8 * i));
        const std::string why = Refusal(bad);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(RecordingFormat3, InputChangesNameWhatAFrameSawAnew) {
    const std::vector<RecordedFrame> f = SampleFrames(3);
    EXPECT_EQ(quor::InputChanges(f[0], f[0]), "");
    EXPECT_EQ(quor::InputChanges(f[0], f[1]), "keys, mouse buttons, mouse position, wheel, focus, gamepads");
    EXPECT_EQ(quor::InputChanges(f[1], f[2]), "keys, window, resize, dropped files, gamepads");
    RecordedFrame padOnly = f[3];
    padOnly.bClose = false;
    EXPECT_EQ(quor::InputChanges(f[2], padOnly), "gamepads");
}

} // namespace
