#pragma once

// The session recording file: what the frame loop saw in each frame and a hash
// of what it drew. Layout (all integers little-endian):
//
//   magic "LMFREC"  6 bytes
//   version         u16 (this code writes and reads version 1)
//   program         varint length, then that many bytes (the application name)
//   frames          one record per frame, in order (below)
//   frame count     u64
//   checksum        u64, FNV-1a 64 over every byte before it
//
// A frame record is a varint of change flags, the payload of each flag that is
// set in flag order, then the frame's elapsed time (float32 bits) and the
// frame's picture hash (u64). Every field holds its previous value unless its
// flag says otherwise; before the first frame everything is zero, false or
// empty.
//
//   keys     varint n, then n key values (bytes) whose state flips
//   buttons  u8: bit b is mouse button b (5 buttons)
//   mouse    zigzag varints: screen x, y, window x, y
//   wheel    zigzag varint: wheel movement this frame (0 when absent)
//   focus    u8: bit 0 keyboard focus, bit 1 mouse focus
//   window   zigzag varints: window size x, y, window pos x, y, viewport pos
//            x, y, viewport size x, y, pixel size x, y, screen pixel size x, y
//   resize   no payload: a screen resize is pending after the event step
//   close    no payload: the platform asked the engine to stop
//   drop     zigzag varints x, y; varint n; n times varint length and bytes
//
// Wheel, resize, close and the dropped files last one frame; everything else
// persists.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "quor/v_2d.h"

namespace quor {

inline constexpr char sRecordingMagic[6] = {'L', 'M', 'F', 'R', 'E', 'C'};
inline constexpr uint16_t nRecordingVersion = 1;
// Magic, version, an empty name, no frames, count and checksum.
inline constexpr size_t nRecordingMinSize = 6 + 2 + 1 + 8 + 8;

enum RecordFlag : uint32_t {
    REC_KEYS = 1u << 0,
    REC_BUTTONS = 1u << 1,
    REC_MOUSE = 1u << 2,
    REC_WHEEL = 1u << 3,
    REC_FOCUS = 1u << 4,
    REC_WINDOW = 1u << 5,
    REC_RESIZE = 1u << 6,
    REC_CLOSE = 1u << 7,
    REC_DROP = 1u << 8,
    REC_ALL = (1u << 9) - 1,
};

// The window and viewport members the event step may change.
struct RecordedWindow {
    v_2d<int> vWindowSize, vWindowPos, vViewportPos, vViewportSize, vPixelSize, vScreenPixelSize;
    bool operator!=(const RecordedWindow& o) const {
        return vWindowSize != o.vWindowSize || vWindowPos != o.vWindowPos || vViewportPos != o.vViewportPos ||
               vViewportSize != o.vViewportSize || vPixelSize != o.vPixelSize ||
               vScreenPixelSize != o.vScreenPixelSize;
    }
};

// Everything one frame saw after its event step, and what it drew.
struct RecordedFrame {
    std::array<bool, 256> bKeys{};
    uint8_t nButtons = 0;
    v_2d<int> vMousePos, vWindowMouse;
    int32_t nWheel = 0;
    bool bKeyFocus = false;
    bool bMouseFocus = false;
    RecordedWindow window;
    bool bResizePending = false;
    bool bClose = false;
    bool bDropped = false;
    v_2d<int> vDropPoint;
    std::vector<std::string> vDroppedFiles;
    float fElapsedTime = 0.0f;
    uint64_t nHash = 0;
};

// FNV-1a 64, the file's checksum.
uint64_t RecordingChecksum(const uint8_t* data, size_t size, uint64_t h = 0xcbf29ce484222325ull);

// Appends frame records to an open file, each as the difference from the one
// before. The scratch buffer keeps its storage, so a frame allocates nothing
// once the first few have been written.
class RecordingWriter {
public:
    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Creates (or empties) the file. False when it cannot be opened.
    bool Open(const std::string& sFile);
    bool IsOpen() const { return pFile != nullptr; }
    // Header; once, before the first frame.
    void Begin(const std::string& sProgram);
    void Add(const RecordedFrame& frame);
    // Count and checksum; closes the file. False when anything failed to write.
    bool Finish();
    uint64_t Frames() const { return nFrames; }

private:
    void Put(const uint8_t* p, size_t n);

    std::FILE* pFile = nullptr;
    bool bBegun = false;
    bool bFailed = false;
    uint64_t nChecksum = 0xcbf29ce484222325ull;
    uint64_t nFrames = 0;
    RecordedFrame previous;
    std::vector<uint8_t> scratch;
};

// Reads a recording held in memory. Open checks everything before the first
// frame is handed out: header, version, checksum and the structure of every
// record, so a replay never starts on a file it would later find damaged.
// Nothing is allocated beyond the names of dropped files, whose lengths are
// checked against the bytes that remain.
class RecordingReader {
public:
    // False with a one-line reason in Error() when the data is not a sound
    // recording this code can read. The data must outlive the reader.
    bool Open(const uint8_t* data, size_t size);
    const std::string& Error() const { return sError; }
    const std::string& Program() const { return sProgram; }
    uint64_t Frames() const { return nFrames; }
    uint16_t Version() const { return nVersion; }
    // The sum of the frame times.
    double Seconds() const { return fSeconds; }

    // The next frame into frame (which must hold the frame before it, or be
    // fresh for the first). False once every frame has been read.
    bool Next(RecordedFrame& frame);
    void Rewind();

private:
    bool ParseFrame(size_t& at, RecordedFrame& frame, std::string& why) const;

    const uint8_t* pData = nullptr;
    size_t nSize = 0;
    size_t nFirstFrame = 0;
    size_t nFramesEnd = 0;
    size_t nAt = 0;
    uint64_t nRead = 0;
    uint64_t nFrames = 0;
    double fSeconds = 0.0;
    uint16_t nVersion = 0;
    std::string sProgram;
    std::string sError;
};

// Whole-recording helpers for tools and tests.
std::vector<uint8_t> EncodeRecording(const std::string& sProgram, const std::vector<RecordedFrame>& frames);
bool DecodeRecording(const uint8_t* data, size_t size, std::string& sProgram, std::vector<RecordedFrame>& frames,
                     std::string& sError);

} // namespace quor
