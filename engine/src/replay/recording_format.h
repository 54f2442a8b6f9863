#pragma once

// The session recording file: what the frame loop saw in each frame and what
// it drew. All integers little-endian. Version 3 (written today) is version 2
// with the pads; version 2:
//
//   magic "LMFREC"  6 bytes
//   version         u16
//   program         varint length, then that many bytes (the application name)
//   header check    u64, FNV-1a 64 over the header bytes before it
//   blocks          each: u32 frame count n (at least 1), u32 byte count m,
//                   m bytes holding n frame records, u64 check
//   trailer         u32 0, u64 frame count, u64 check
//
// Each check is FNV-1a 64 over the block's (or trailer's) bytes before it,
// started from the check before it, so every block vouches for the whole
// file up to its end. The writer adds a block at least once a second of
// frame time; a run that is killed leaves a file whose complete blocks still
// read, and the reader reports it as interrupted rather than damaged.
//
// Version 1 has no header check and no blocks: the frame records follow the
// name, then the frame count (u64) and one checksum (u64) over every byte
// before it.
//
// A frame record is a varint of change flags, the payload of each flag that
// is set in flag order, then the frame's elapsed time (float32 bits) and the
// frame's picture hash (u64). Version 2 follows the hash with the changed
// picture entries: varint k, then k times a varint gap (entries skipped since
// the previous one written) and the entry (u32). Every field holds its
// previous value unless the frame says otherwise; before the first frame
// everything is zero, false or empty.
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
//   sound    (version 2) varint n, then the frame's n bytes of sound calls
//   shape    (version 2) varint: the number of picture entries from now on
//   pads     (version 3) u8: bit n for each pad n that changed; then for each,
//            u8 connected (0 or 1), u16 buttons (bit b is GamepadButton b),
//            six zigzag varints for the axes in GamepadAxis order, varint
//            name length and the name's bytes
//   held     (version 3) no payload: asset reload was asked for and held off
//            (the assets stay as they were loaded); true from then on
//
// Wheel, resize, close, the dropped files and the sound calls last one frame;
// everything else persists. The fields are listed once, in a table in
// recording_format.cpp, which the writer, the reader and the comparison share. The picture entries are laid out as
// PictureEntries (frame_hash.h) describes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "quor/input.h"
#include "quor/v_2d.h"

namespace quor {

inline constexpr char sRecordingMagic[6] = {'L', 'M', 'F', 'R', 'E', 'C'};
// The version written; every version from 1 up to it is read.
inline constexpr uint16_t nRecordingVersion = 3;
// Version 1: magic, version, an empty name, no frames, count and checksum.
inline constexpr size_t nRecordingMinSize = 6 + 2 + 1 + 8 + 8;
// Files this large are refused before their frames are read.
inline constexpr uint64_t nRecordingMaxSize = uint64_t(1) << 30;
// No block (nor, in version 1, frame record) is larger; memory stays within it.
inline constexpr uint32_t nRecordingMaxBlock = 16u << 20;
// No frame holds more picture entries.
inline constexpr uint32_t nRecordingMaxEntries = 1u << 22;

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
    REC_SOUND = 1u << 9,
    REC_SHAPE = 1u << 10,
    REC_PADS = 1u << 11,
    REC_HELD = 1u << 12,
    REC_ALL_V1 = (1u << 9) - 1,
    REC_ALL = (1u << 13) - 1,
};

// The window and viewport members the event step may change.
using RecordedWindow = InputWindow;

// Everything one frame saw after its event step, and what it drew. Versions
// 1 and 2 have no place for the pads: they read as none connected.
struct RecordedFrame : InputRecord {
    // The frame has a drop entry: files were dropped, or the point moved.
    bool bDropped = false;
    float fElapsedTime = 0.0f;
    uint64_t nHash = 0;
    // Version 2: the frame's sound calls and its picture entries.
    std::vector<uint8_t> vSoundCalls;
    std::vector<uint32_t> vPicture;
    // Asset reload was asked for and held off while this was recorded.
    bool bAssetsHeld = false;
};

// FNV-1a 64, the file's checksums.
uint64_t RecordingChecksum(const uint8_t* data, size_t size, uint64_t h = 0xcbf29ce484222325ull);

// Writes a recording, to a file or into memory. Frames are kept in a block
// that goes out whole once it holds a second of frame time (or is large), so
// a run that is killed loses at most its last second. The buffers keep their
// storage, so a frame allocates nothing once the first few have been written.
class RecordingWriter {
public:
    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Creates (or empties) the file. False when it cannot be opened.
    bool Open(const std::string& sFile);
    // Appends to out instead of a file (out must outlive the writer's use).
    void OpenMemory(std::vector<uint8_t>& out);
    bool IsOpen() const { return pFile != nullptr || pMemory != nullptr; }
    // Header; once, before the first frame. Version 1 is for tests and tools.
    void Begin(const std::string& sProgram, uint16_t nVersion = nRecordingVersion);
    void Add(const RecordedFrame& frame);
    // Writes the frames added so far as a block and pushes them to the file.
    void Flush();
    // Trailer; closes the file. False when anything failed to write.
    bool Finish();
    uint64_t Frames() const { return nFrames; }
    // errno of the first write that failed (0: none, or no errno was set).
    int FailedErrno() const { return nFailedErrno; }

private:
    void Emit(const uint8_t* p, size_t n);
    void Fail();
    void Remember(const RecordedFrame& frame);

    std::FILE* pFile = nullptr;
    std::vector<uint8_t>* pMemory = nullptr;
    uint16_t nVersion = nRecordingVersion;
    bool bBegun = false;
    bool bFailed = false;
    int nFailedErrno = 0;
    uint64_t nCheck = 0;
    uint64_t nFrames = 0;
    uint32_t nBlockFrames = 0;
    double fBlockSeconds = 0.0;
    RecordedFrame previous;
    std::vector<uint8_t> block;
    std::vector<uint8_t> scratch;
};

// Where a reader's bytes come from: memory or a file, read a piece at a time.
class RecordingSource {
public:
    virtual ~RecordingSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads n bytes at offset at into to; false when they could not all be read.
    virtual bool Read(uint64_t at, uint8_t* to, size_t n) = 0;
};

// Reads a recording. Open checks everything before the first frame is handed
// out (header, version, checksums and the structure of every record), so a
// replay never starts on a file it would later find damaged. The header is
// checked first, and memory holds one block at a time, whatever the input.
class RecordingReader {
public:
    RecordingReader();
    ~RecordingReader();
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    // False with a one-line reason in Error() when the data is not a sound
    // recording this code can read. The data must outlive the reader.
    bool Open(const uint8_t* data, size_t size);
    // The same for a file, read as it is needed ("cannot be opened" when it
    // cannot; a file that is not a plain file is the caller's to refuse).
    bool OpenFile(const std::string& sFile);
    const std::string& Error() const { return sError; }
    const std::string& Program() const { return sProgram; }
    uint64_t Frames() const { return nFrames; }
    uint16_t Version() const { return nVersion; }
    // The sum of the frame times.
    double Seconds() const { return fSeconds; }
    // The file ends after its last complete block, without a trailer: the
    // recording run was killed. Its frames read as those of a whole file.
    bool Interrupted() const { return bInterrupted; }

    // The next frame into frame (which must hold the frame before it, or be
    // fresh for the first). False once every frame has been read.
    bool Next(RecordedFrame& frame);
    void Rewind();

private:
    enum class Got { FRAME, END, CUT, DAMAGED };
    bool Open(std::unique_ptr<RecordingSource> source);
    bool OpenVersion1();
    bool OpenVersion2();
    bool Refuse(const std::string& why);
    Got Read(RecordedFrame& frame, std::string& why);
    Got CountFrames(uint64_t& n, std::string& why);
    Got LoadBlock(std::string& why);
    bool Window(size_t need);

    std::unique_ptr<RecordingSource> pSource;
    uint64_t nSize = 0;
    uint64_t nFirstFrame = 0;
    uint64_t nFramesEnd = 0; // version 1: where the frame count begins
    uint64_t nFirstCheck = 0;
    uint64_t nFrames = 0;
    double fSeconds = 0.0;
    uint16_t nVersion = 0;
    bool bInterrupted = false;
    std::string sProgram;
    std::string sError;

    // The pass in progress: the bytes in hand and where they came from.
    std::vector<uint8_t> buffer;
    uint64_t nBufferAt = 0; // file offset of buffer[0]
    size_t nAt = 0;         // next unread byte of buffer
    uint64_t nNext = 0;     // file offset of the first byte not in buffer
    uint64_t nCheck = 0;
    uint32_t nBlockLeft = 0;
    size_t nBlockEnd = 0; // in buffer, where the block's frames end
    uint64_t nRead = 0;
};

// The input fields a record of f after prev carries, by name, in record
// order: "keys, gamepads"; empty when f saw nothing new. What changed, and
// what lasts the one frame (wheel, resize, close, drop).
std::string InputChanges(const RecordedFrame& prev, const RecordedFrame& f);

// Whole-recording helpers for tools and tests.
std::vector<uint8_t> EncodeRecording(const std::string& sProgram, const std::vector<RecordedFrame>& frames,
                                     uint16_t nVersion = nRecordingVersion);
bool DecodeRecording(const uint8_t* data, size_t size, std::string& sProgram, std::vector<RecordedFrame>& frames,
                     std::string& sError);

} // namespace quor
