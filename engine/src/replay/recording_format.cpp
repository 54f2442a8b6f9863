#include "replay/recording_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "replay/frame_hash.h"

namespace quor {

namespace {

constexpr uint64_t nFnvStart = 0xcbf29ce484222325ull;
// A block goes out once it holds this much frame time, or this many bytes.
constexpr double fBlockSecondsMax = 1.0;
constexpr size_t nBlockBytesFlush = 64u << 10;
// Every frame takes at least its flags, time and hash.
constexpr uint32_t nMinFrameBytes = 1 + 4 + 8;

void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(uint8_t(v) | 0x80);
        v >>= 7;
    }
    out.push_back(uint8_t(v));
}

void PutSigned(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = v;
    PutVarint(out, (u << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u));
}

void PutFixed(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutVec(std::vector<uint8_t>& out, const v_2d<int>& v) {
    PutSigned(out, v.x);
    PutSigned(out, v.y);
}

// Entry i of a picture, zero past its end (where a grown picture starts).
// Entries the previous frame did not have are always written, even when zero:
// the reader bounds a growing list by the bytes that follow it.
bool EntryChanged(const std::vector<uint32_t>& prev, const std::vector<uint32_t>& now, size_t i) {
    return i >= prev.size() || now[i] != prev[i];
}

uint64_t GetFixed(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

// Bounds-checked reading of one frame's bytes. bShort records that a read
// ran into the end of the bytes in hand, which more bytes might cure.
struct Cursor {
    const uint8_t* p;
    size_t at;
    size_t end;
    const char* why = nullptr;
    bool bShort = false;
    // The key flips of the record being read, applied once all of it has been.
    uint64_t nKeys = 0;
    size_t keysAt = 0;

    bool Fail(const char* reason) {
        if (!why) why = reason;
        return false;
    }
    bool Short() {
        bShort = true;
        return Fail("the frame runs past the end");
    }
    bool Byte(uint8_t& v) {
        if (at >= end) return Short();
        v = p[at++];
        return true;
    }
    bool Varint(uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b;
            if (!Byte(b)) return false;
            // The tenth byte may carry only the top bit of a 64-bit value.
            if (shift == 63 && b > 1) return Fail("a number is too long");
            v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return Fail("a number is too long");
    }
    bool Signed(int32_t& v) {
        uint64_t u;
        if (!Varint(u)) return false;
        if (u > std::numeric_limits<uint32_t>::max()) return Fail("a number is out of range");
        const uint32_t z = uint32_t(u);
        v = int32_t((z >> 1) ^ (0u - (z & 1u)));
        return true;
    }
    bool Vec(v_2d<int>& v) { return Signed(v.x) && Signed(v.y); }
    bool Fixed(uint64_t& v, int bytes) {
        if (end - at < size_t(bytes)) return Short();
        v = GetFixed(p + at, bytes);
        at += size_t(bytes);
        return true;
    }
    // A length that must fit in the bytes that remain.
    bool Length(uint64_t& n, const char* what) {
        if (!Varint(n)) return false;
        if (n > end - at) return bShort = true, Fail(what);
        return true;
    }
};

// The picture entries a version 2 frame changes.
bool ParsePicture(Cursor& c, std::vector<uint32_t>& picture) {
    uint64_t nChanged;
    if (!c.Varint(nChanged)) return false;
    if (nChanged > picture.size()) return c.Fail("more picture changes than entries");
    uint64_t next = 0;
    for (uint64_t i = 0; i < nChanged; ++i) {
        uint64_t gap, value;
        if (!c.Varint(gap)) return false;
        if (gap >= picture.size() - next) return c.Fail("a picture entry beyond the last");
        next += gap;
        if (!c.Fixed(value, 4)) return false;
        picture[size_t(next++)] = uint32_t(value);
    }
    if (!PictureLayoutValid(picture)) return c.Fail("picture entries that do not describe layers");
    return true;
}

// ---- The recorded fields ----
//
// One row per change flag, in flag order, which is the order of the payloads
// in a frame record. The writer, the reader, what the writer remembers of the
// frame before, and the comparison of two frames all go by this table.

struct FieldRow {
    RecordFlag flag;
    uint16_t nSince; // the first format version that has it
    const char* sName;
    // Whether a frame record carries the field: it differs from the frame
    // before (fields that persist) or is there at all (those that last a frame).
    bool (*fnWritten)(const RecordedFrame& prev, const RecordedFrame& f);
    void (*fnPut)(std::vector<uint8_t>& out, const RecordedFrame& prev, const RecordedFrame& f);
    // Reads the payload into f, which holds the frame before it. Fields that
    // last a frame are reset by fnReset first, whether written or not.
    bool (*fnParse)(Cursor& c, RecordedFrame& f);
    void (*fnReset)(RecordedFrame& f);
    // Copies the field into the writer's frame before (null: lasts a frame,
    // nothing to remember). Field by field, so nothing allocates per frame.
    void (*fnRemember)(RecordedFrame& prev, const RecordedFrame& f);
};

size_t KeysToggled(const RecordedFrame& prev, const RecordedFrame& f) {
    size_t n = 0;
    for (size_t k = 0; k < f.bKeys.size(); ++k) n += f.bKeys[k] != prev.bKeys[k];
    return n;
}

void PutPad(std::vector<uint8_t>& out, const InputPad& pad) {
    out.push_back(pad.bConnected ? 1 : 0);
    uint32_t bits = 0;
    for (int b = 0; b < nGamepadButtons; ++b) bits |= pad.bButtons[size_t(b)] ? 1u << b : 0u;
    PutFixed(out, bits, 2);
    for (int16_t v : pad.nAxes) PutSigned(out, v);
    PutVarint(out, pad.sName.size());
    out.insert(out.end(), pad.sName.begin(), pad.sName.end());
}

bool ParsePad(Cursor& c, InputPad& pad) {
    uint8_t connected = 0;
    uint64_t bits = 0, length = 0;
    if (!c.Byte(connected) || !c.Fixed(bits, 2)) return false;
    if (connected > 1) return c.Fail("unknown pad connection bits");
    if (bits >> nGamepadButtons) return c.Fail("a pad button beyond the last");
    pad.bConnected = connected;
    for (int b = 0; b < nGamepadButtons; ++b) pad.bButtons[size_t(b)] = (bits >> b) & 1u;
    for (int16_t& v : pad.nAxes) {
        int32_t a;
        if (!c.Signed(a)) return false;
        if (a < -32768 || a > 32767) return c.Fail("a pad axis out of range");
        v = int16_t(a);
    }
    if (!c.Length(length, "a pad name runs past the end")) return false;
    pad.sName.assign(reinterpret_cast<const char*>(c.p + c.at), size_t(length));
    c.at += size_t(length);
    return true;
}

constexpr FieldRow fields[] = {
    {REC_KEYS, 1, "keys", [](const RecordedFrame& prev, const RecordedFrame& f) { return f.bKeys != prev.bKeys; },
     [](std::vector<uint8_t>& out, const RecordedFrame& prev, const RecordedFrame& f) {
         PutVarint(out, KeysToggled(prev, f));
         for (size_t k = 0; k < f.bKeys.size(); ++k)
             if (f.bKeys[k] != prev.bKeys[k]) out.push_back(uint8_t(k));
     },
     // Keys flip, so they change only once the whole record has been read:
     // a record read again with more bytes in hand must start from the same frame.
     [](Cursor& c, RecordedFrame& f) {
         if (!c.Varint(c.nKeys)) return false;
         if (c.nKeys == 0 || c.nKeys > f.bKeys.size()) return c.Fail("a key change list of impossible length");
         if (c.nKeys > c.end - c.at) return c.Short();
         c.keysAt = c.at;
         c.at += size_t(c.nKeys);
         return true;
     },
     nullptr, [](RecordedFrame& prev, const RecordedFrame& f) { prev.bKeys = f.bKeys; }},
    {REC_BUTTONS, 1, "mouse buttons",
     [](const RecordedFrame& prev, const RecordedFrame& f) { return f.bButtons != prev.bButtons; },
     [](std::vector<uint8_t>& out, const RecordedFrame&, const RecordedFrame& f) {
         uint8_t bits = 0;
         for (uint32_t b = 0; b < nMouseButtons; ++b) bits |= uint8_t(f.bButtons[b] ? 1u << b : 0u);
         out.push_back(bits);
     },
     [](Cursor& c, RecordedFrame& f) {
         uint8_t bits = 0;
         if (!c.Byte(bits)) return false;
         if (bits & 0xE0) return c.Fail("a mouse button beyond the fifth");
         for (uint32_t b = 0; b < nMouseButtons; ++b) f.bButtons[b] = (bits >> b) & 1u;
         return true;
     },
     nullptr, [](RecordedFrame& prev, const RecordedFrame& f) { prev.bButtons = f.bButtons; }},
    {REC_MOUSE, 1, "mouse position",
     [](const RecordedFrame& prev, const RecordedFrame& f) {
         return f.vMousePos != prev.vMousePos || f.vWindowMouse != prev.vWindowMouse;
     },
     [](std::vector<uint8_t>& out, const RecordedFrame&, const RecordedFrame& f) {
         PutVec(out, f.vMousePos);
         PutVec(out, f.vWindowMouse);
     },
     [](Cursor& c, RecordedFrame& f) { return c.Vec(f.vMousePos) && c.Vec(f.vWindowMouse); }, nullptr,
     [](RecordedFrame& prev, const RecordedFrame& f) {
         prev.vMousePos = f.vMousePos;
         prev.vWindowMouse = f.vWindowMouse;
     }},
    {REC_WHEEL, 1, "wheel", [](const RecordedFrame&, const RecordedFrame& f) { return f.nWheel != 0; },
     [](std::vector<uint8_t>& out, const RecordedFrame&, const RecordedFrame& f) { PutSigned(out, f.nWheel); },
     [](Cursor& c, RecordedFrame& f) { return c.Signed(f.nWheel); }, [](RecordedFrame& f) { f.nWheel = 0; }, nullptr},
    {REC_FOCUS, 1, "focus",
     [](const RecordedFrame& prev, const RecordedFrame& f) {
         return f.bKeyFocus != prev.bKeyFocus || f.bMouseFocus != prev.bMouseFocus;
     },
     [](std::vector<uint8_t>& out, const RecordedFrame&, const RecordedFrame& f) {
         out.push_back(uint8_t((f.bKeyFocus ? 1 : 0) | (f.bMouseFocus ? 2 : 0)));
     },
     [](Cursor& c, RecordedFrame& f) {
         uint8_t b = 0;
         if (!c.Byte(b)) return false;
         if (b & ~3u) return c.Fail("unknown focus bits");
         f.bKeyFocus = b & 1;
         f.bMouseFocus = b & 2;
         return true;
     },
     nullptr,
     [](RecordedFrame& prev, const RecordedFrame& f) {
         prev.bKeyFocus = f.bKeyFocus;
         prev.bMouseFocus = f.bMouseFocus;
     }},
    {REC_WINDOW, 1, "window", [](const RecordedFrame& prev, const RecordedFrame& f) { return f.window != prev.window; },
     [](std::vector<uint8_t>& out, const RecordedFrame&, const RecordedFrame& f) {
         PutVec(out, f.window.vWindowSize);
         PutVec(out, f.window.vWindowPos);
         PutVec(out, f.window.vViewportPos);
         PutVec(out, f.window.vViewportSize);
         PutVec(out, f.window.vPixelSize);
         PutVec(out, f.window.vScreenPixelSize);
     },
     [](Cursor& c, RecordedFrame& f) {
         RecordedWindow& w = f.window;
         return c.Vec(w.vWindowSize) && c.Vec(w.vWindowPos) && c.Vec(w.vViewportPos) && c.Vec(w.vViewportSize) &&
                c.Vec(w.vPixelSize) && c.Vec(w.vScreenPixelSize);
     },
     nullptr, [](RecordedFrame& prev, const RecordedFrame& f) { prev.window = f.window; }},
    {REC_RESIZE, 1, "resize", [](const RecordedFrame&, const RecordedFrame& f) { return f.bResizePending; },
     [](std::vector<uint8_t>&, const RecordedFrame&, const RecordedFrame&) {},
     [](Cursor&, RecordedFrame& f) { return f.bResizePending = true; },
     [](RecordedFrame& f) { f.bResizePending = false; }, nullptr},
    {REC_CLOSE, 1, "close", [](const RecordedFrame&, const RecordedFrame& f) { return f.bClose; },
     [](std::vector<uint8_t>&, const RecordedFrame&, const RecordedFrame&) {},
     [](Cursor&, RecordedFrame& f) { return f.bClose = true; }, [](RecordedFrame& f) { f.bClose = false; }, nullptr},
    {REC_DROP, 1, "dropped files", [](const RecordedFrame&, const RecordedFrame& f) { return f.bDropped; },
     [](std::vector<uint8_t>& out, const RecordedFrame&, const RecordedFrame& f) {
         PutVec(out, f.vDropPoint);
         PutVarint(out, f.vDroppedFiles.size());
         for (const std::string& s : f.vDroppedFiles) {
             PutVarint(out, s.size());
             out.insert(out.end(), s.begin(), s.end());
         }
     },
     [](Cursor& c, RecordedFrame& f) {
         uint64_t n;
         f.bDropped = true;
         if (!c.Vec(f.vDropPoint)) return false;
         // Each name takes at least its length byte.
         if (!c.Length(n, "more dropped files than bytes")) return false;
         for (uint64_t i = 0; i < n; ++i) {
             uint64_t len;
             if (!c.Length(len, "a dropped file name runs past the end")) return false;
             f.vDroppedFiles.emplace_back(reinterpret_cast<const char*>(c.p + c.at), size_t(len));
             c.at += size_t(len);
         }
         return true;
     },
     [](RecordedFrame& f) {
         f.bDropped = false;
         f.vDroppedFiles.clear();
     },
     nullptr},
    {REC_SOUND, 2, "sound calls", [](const RecordedFrame&, const RecordedFrame& f) { return !f.vSoundCalls.empty(); },
     [](std::vector<uint8_t>& out, const RecordedFrame&, const RecordedFrame& f) {
         PutVarint(out, f.vSoundCalls.size());
         out.insert(out.end(), f.vSoundCalls.begin(), f.vSoundCalls.end());
     },
     [](Cursor& c, RecordedFrame& f) {
         uint64_t n;
         if (!c.Length(n, "the sound calls run past the end")) return false;
         f.vSoundCalls.assign(c.p + c.at, c.p + c.at + n);
         c.at += size_t(n);
         return true;
     },
     [](RecordedFrame& f) { f.vSoundCalls.clear(); }, nullptr},
    // The number of picture entries; the entries themselves follow the hash.
    {REC_SHAPE, 2, "picture shape",
     [](const RecordedFrame& prev, const RecordedFrame& f) { return f.vPicture.size() != prev.vPicture.size(); },
     [](std::vector<uint8_t>& out, const RecordedFrame&, const RecordedFrame& f) { PutVarint(out, f.vPicture.size()); },
     [](Cursor& c, RecordedFrame& f) {
         uint64_t n;
         if (!c.Varint(n)) return false;
         if (n > nRecordingMaxEntries) return c.Fail("too many picture entries");
         // New entries are written in the frames that make them, at least a
         // byte each, so the list cannot grow beyond what the bytes justify.
         if (n > f.vPicture.size() && n - f.vPicture.size() > c.end - c.at)
             return c.bShort = true, c.Fail("more picture entries than bytes");
         f.vPicture.resize(size_t(n));
         return true;
     },
     nullptr,
     [](RecordedFrame& prev, const RecordedFrame& f) { prev.vPicture.assign(f.vPicture.begin(), f.vPicture.end()); }},
    {REC_PADS, 3, "gamepads",
     [](const RecordedFrame& prev, const RecordedFrame& f) { return f.gamepad != prev.gamepad; },
     [](std::vector<uint8_t>& out, const RecordedFrame& prev, const RecordedFrame& f) {
         uint8_t changed = 0;
         for (int n = 0; n < nGamepads; ++n)
             changed |= uint8_t(f.gamepad.pads[size_t(n)] != prev.gamepad.pads[size_t(n)] ? 1u << n : 0u);
         out.push_back(changed);
         for (int n = 0; n < nGamepads; ++n)
             if (changed & (1u << n)) PutPad(out, f.gamepad.pads[size_t(n)]);
     },
     [](Cursor& c, RecordedFrame& f) {
         uint8_t changed = 0;
         if (!c.Byte(changed)) return false;
         if (changed == 0 || (changed >> nGamepads)) return c.Fail("a pad change list naming no pad or a fifth");
         for (int n = 0; n < nGamepads; ++n)
             if ((changed & (1u << n)) && !ParsePad(c, f.gamepad.pads[size_t(n)])) return false;
         return true;
     },
     nullptr, [](RecordedFrame& prev, const RecordedFrame& f) { prev.gamepad = f.gamepad; }},
    {REC_HELD, 3, "assets held",
     [](const RecordedFrame& prev, const RecordedFrame& f) { return f.bAssetsHeld && !prev.bAssetsHeld; },
     [](std::vector<uint8_t>&, const RecordedFrame&, const RecordedFrame&) {},
     [](Cursor&, RecordedFrame& f) {
         f.bAssetsHeld = true;
         return true;
     },
     nullptr, [](RecordedFrame& prev, const RecordedFrame& f) { prev.bAssetsHeld = f.bAssetsHeld; }},
};

// The flags a version may use.
constexpr uint32_t FlagsOf(uint16_t nVersion) {
    uint32_t m = 0;
    for (const FieldRow& row : fields)
        if (row.nSince <= nVersion) m |= row.flag;
    return m;
}
static_assert(FlagsOf(1) == REC_ALL_V1 && FlagsOf(nRecordingVersion) == REC_ALL);

// One frame as the difference from the frame before it.
void PutFrame(std::vector<uint8_t>& out, const RecordedFrame& prev, const RecordedFrame& f, uint16_t nVersion) {
    uint32_t flags = 0;
    for (const FieldRow& row : fields)
        if (row.nSince <= nVersion && row.fnWritten(prev, f)) flags |= row.flag;
    PutVarint(out, flags);
    for (const FieldRow& row : fields)
        if (flags & row.flag) row.fnPut(out, prev, f);
    uint32_t bits;
    std::memcpy(&bits, &f.fElapsedTime, 4);
    PutFixed(out, bits, 4);
    PutFixed(out, f.nHash, 8);
    if (nVersion < 2) return;
    size_t nChanged = 0;
    for (size_t i = 0; i < f.vPicture.size(); ++i) nChanged += EntryChanged(prev.vPicture, f.vPicture, i);
    PutVarint(out, nChanged);
    size_t next = 0;
    for (size_t i = 0; i < f.vPicture.size(); ++i) {
        if (!EntryChanged(prev.vPicture, f.vPicture, i)) continue;
        PutVarint(out, i - next);
        PutFixed(out, f.vPicture[i], 4);
        next = i + 1;
    }
}

// Reads one frame record at c into f, which holds the frame before it.
bool ParseFrame(Cursor& c, RecordedFrame& f, uint16_t nVersion) {
    uint64_t flags;
    if (!c.Varint(flags)) return false;
    if (flags & ~uint64_t(FlagsOf(nVersion))) return c.Fail("unknown change flags");
    c.nKeys = 0;
    for (const FieldRow& row : fields) {
        if (row.fnReset) row.fnReset(f);
        if ((flags & row.flag) && !row.fnParse(c, f)) return false;
    }
    uint64_t bits = 0;
    if (!c.Fixed(bits, 4)) return false;
    const uint32_t b32 = uint32_t(bits);
    std::memcpy(&f.fElapsedTime, &b32, 4);
    if (!c.Fixed(f.nHash, 8)) return false;
    if (nVersion >= 2 && !ParsePicture(c, f.vPicture)) return false;
    for (uint64_t i = 0; i < c.nKeys; ++i) f.bKeys[c.p[c.keysAt + i]] = !f.bKeys[c.p[c.keysAt + i]];
    return true;
}
// ---- Sources ----

class MemorySource : public RecordingSource {
public:
    MemorySource(const uint8_t* d, size_t n) : data(d), size(n) {}
    uint64_t Size() const override { return size; }
    bool Read(uint64_t at, uint8_t* to, size_t n) override {
        if (at > size || n > size - at) return false;
        if (n) std::memcpy(to, data + at, n);
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
};

class FileSource : public RecordingSource {
public:
    explicit FileSource(int f) : fd(f) {
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_size > 0) size = uint64_t(st.st_size);
    }
    ~FileSource() override { ::close(fd); }
    uint64_t Size() const override { return size; }
    bool Read(uint64_t at, uint8_t* to, size_t n) override {
#ifdef _WIN32
        // No pread: seek, then read (the reader is used by one thread).
        if (_lseeki64(fd, int64_t(at), SEEK_SET) < 0) return false;
        while (n > 0) {
            const int got = ::_read(fd, to, unsigned(std::min<size_t>(n, 1u << 30)));
#else
        while (n > 0) {
            const ssize_t got = ::pread(fd, to, n, off_t(at));
#endif
            if (got <= 0) return false;
            to += got;
            at += uint64_t(got);
            n -= size_t(got);
        }
        return true;
    }

private:
    int fd;
    uint64_t size = 0;
};

} // namespace

uint64_t RecordingChecksum(const uint8_t* data, size_t size, uint64_t h) {
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// ---- Writer ----

RecordingWriter::~RecordingWriter() {
    if (IsOpen()) Finish();
}

bool RecordingWriter::Open(const std::string& sFile) {
    if (IsOpen()) Finish();
    pFile = std::fopen(sFile.c_str(), "wb");
    pMemory = nullptr;
    bBegun = false;
    bFailed = false;
    nFailedErrno = 0;
    nCheck = nFnvStart;
    nFrames = 0;
    nBlockFrames = 0;
    fBlockSeconds = 0.0;
    previous = RecordedFrame{};
    block.clear();
    return pFile != nullptr;
}

void RecordingWriter::OpenMemory(std::vector<uint8_t>& out) {
    if (IsOpen()) Finish();
    (void)Open("");
    pMemory = &out;
}

void RecordingWriter::Fail() {
    if (!bFailed) nFailedErrno = errno;
    bFailed = true;
}

// The bytes go out as they are; those a check covers are added to it first.
void RecordingWriter::Emit(const uint8_t* p, size_t n) {
    if (pMemory)
        pMemory->insert(pMemory->end(), p, p + n);
    else if (pFile && std::fwrite(p, 1, n, pFile) != n)
        Fail();
}

void RecordingWriter::Begin(const std::string& sProgram, uint16_t version) {
    if (!IsOpen() || bBegun) return;
    bBegun = true;
    nVersion = version;
    scratch.clear();
    scratch.reserve(sizeof(sRecordingMagic) + 2 + 10 + sProgram.size() + 8);
    scratch.insert(scratch.end(), sRecordingMagic, sRecordingMagic + sizeof(sRecordingMagic));
    PutFixed(scratch, nVersion, 2);
    PutVarint(scratch, sProgram.size());
    scratch.insert(scratch.end(), sProgram.begin(), sProgram.end());
    nCheck = RecordingChecksum(scratch.data(), scratch.size());
    if (nVersion >= 2) PutFixed(scratch, nCheck, 8);
    Emit(scratch.data(), scratch.size());
    // A run killed at once still leaves a file that says what it is.
    if (pFile && std::fflush(pFile) != 0) Fail();
}

// What the next frame is written against. Field by field: assigning the
// dropped-file list would allocate per frame; the picture keeps its storage.
void RecordingWriter::Remember(const RecordedFrame& frame) {
    for (const FieldRow& row : fields)
        if (row.fnRemember) row.fnRemember(previous, frame);
}

void RecordingWriter::Add(const RecordedFrame& frame) {
    if (!IsOpen()) return;
    if (!bBegun) Begin("");
    ++nFrames;
    if (nVersion < 2) {
        scratch.clear();
        PutFrame(scratch, previous, frame, nVersion);
        nCheck = RecordingChecksum(scratch.data(), scratch.size(), nCheck);
        Emit(scratch.data(), scratch.size());
        Remember(frame);
        return;
    }
    PutFrame(block, previous, frame, nVersion);
    Remember(frame);
    ++nBlockFrames;
    fBlockSeconds += double(frame.fElapsedTime);
    if (fBlockSeconds >= fBlockSecondsMax || block.size() >= nBlockBytesFlush) Flush();
}

void RecordingWriter::Flush() {
    if (!IsOpen()) return;
    if (nVersion >= 2 && nBlockFrames > 0) {
        if (block.size() > nRecordingMaxBlock) bFailed = true;
        scratch.clear();
        PutFixed(scratch, nBlockFrames, 4);
        PutFixed(scratch, block.size(), 4);
        nCheck = RecordingChecksum(scratch.data(), scratch.size(), nCheck);
        nCheck = RecordingChecksum(block.data(), block.size(), nCheck);
        Emit(scratch.data(), scratch.size());
        Emit(block.data(), block.size());
        scratch.clear();
        PutFixed(scratch, nCheck, 8);
        Emit(scratch.data(), scratch.size());
        block.clear();
        nBlockFrames = 0;
        fBlockSeconds = 0.0;
    }
    if (pFile && std::fflush(pFile) != 0) Fail();
}

bool RecordingWriter::Finish() {
    if (!IsOpen()) return false;
    if (!bBegun) Begin("");
    Flush();
    scratch.clear();
    if (nVersion >= 2) PutFixed(scratch, 0, 4);
    PutFixed(scratch, nFrames, 8);
    nCheck = RecordingChecksum(scratch.data(), scratch.size(), nCheck);
    PutFixed(scratch, nCheck, 8);
    Emit(scratch.data(), scratch.size());
    if (pFile) {
        if (std::fflush(pFile) != 0) Fail();
        if (std::fclose(pFile) != 0) Fail();
    }
    pFile = nullptr;
    pMemory = nullptr;
    return !bFailed;
}

// ---- Reader ----

RecordingReader::RecordingReader() = default;
RecordingReader::~RecordingReader() = default;

bool RecordingReader::Open(const uint8_t* data, size_t size) {
    return Open(std::make_unique<MemorySource>(data, size));
}

bool RecordingReader::OpenFile(const std::string& sFile) {
#ifdef _WIN32
    const int fd = ::_open(sFile.c_str(), _O_RDONLY | _O_BINARY);
#else
    const int fd = ::open(sFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
#endif
    if (fd < 0) {
        pSource.reset();
        return Refuse("cannot be opened");
    }
    return Open(std::make_unique<FileSource>(fd));
}

bool RecordingReader::Refuse(const std::string& why) {
    sError = why;
    nFrames = 0;
    return false;
}

bool RecordingReader::Open(std::unique_ptr<RecordingSource> source) {
    pSource = std::move(source);
    nSize = pSource->Size();
    nFrames = 0;
    fSeconds = 0.0;
    nVersion = 0;
    bInterrupted = false;
    sProgram.clear();
    sError.clear();

    uint8_t head[8];
    if (nSize < sizeof(sRecordingMagic) || !pSource->Read(0, head, sizeof(sRecordingMagic)) ||
        std::memcmp(head, sRecordingMagic, sizeof(sRecordingMagic)) != 0)
        return Refuse("is not a session recording");
    if (nSize < 8 || !pSource->Read(0, head, 8)) return Refuse("is truncated");
    nVersion = uint16_t(GetFixed(head + 6, 2));
    if (nVersion > nRecordingVersion)
        return Refuse("was written in format version " + std::to_string(nVersion) + ", newer than the version " +
                      std::to_string(nRecordingVersion) + " this program reads");
    if (nSize >= nRecordingMaxSize) return Refuse("is too large to be a recording");

    const bool ok = nVersion >= 2 ? OpenVersion2() : OpenVersion1();
    if (!ok) return false;
    Rewind();
    return true;
}

// Makes at least need bytes from nAt available in buffer, reading on from
// nNext up to the end of the frames. False when there are not that many.
bool RecordingReader::Window(size_t need) {
    const size_t have = buffer.size() - nAt;
    if (have >= need) return true;
    const uint64_t end = nFramesEnd;
    const uint64_t left = end - nNext;
    if (need - have > left) return false;
    // Keep the unread tail, read on by a generous step.
    const size_t more = size_t(std::min<uint64_t>(left, std::max<size_t>(need - have, 64u << 10)));
    buffer.erase(buffer.begin(), buffer.begin() + std::ptrdiff_t(nAt));
    nBufferAt += nAt;
    nAt = 0;
    const size_t old = buffer.size();
    buffer.resize(old + more);
    if (!pSource->Read(nNext, buffer.data() + old, more)) {
        buffer.resize(old);
        return false;
    }
    nNext += more;
    return true;
}

bool RecordingReader::OpenVersion1() {
    if (nSize < nRecordingMinSize) return Refuse("is truncated");
    // The checksum first, a piece at a time.
    uint64_t sum = nFnvStart;
    buffer.resize(64u << 10);
    for (uint64_t at = 0; at < nSize - 8;) {
        const size_t n = size_t(std::min<uint64_t>(buffer.size(), nSize - 8 - at));
        if (!pSource->Read(at, buffer.data(), n)) return Refuse("cannot be read");
        sum = RecordingChecksum(buffer.data(), n, sum);
        at += n;
    }
    uint8_t tail[16];
    if (!pSource->Read(nSize - 16, tail, 16)) return Refuse("cannot be read");
    if (sum != GetFixed(tail + 8, 8))
        return Refuse("is damaged or truncated: its checksum does not match its contents");
    if (nVersion == 0) return Refuse("is damaged: format version 0 does not exist");

    nFramesEnd = nSize - 16;
    buffer.clear();
    nBufferAt = nNext = 8;
    nAt = 0;
    uint64_t nameLength = 0;
    {
        if (!Window(std::min<uint64_t>(10, nFramesEnd - 8))) return Refuse("cannot be read");
        Cursor c{buffer.data(), nAt, buffer.size()};
        if (!c.Varint(nameLength) || nameLength > nFramesEnd - (nBufferAt + c.at) || nameLength > nRecordingMaxBlock)
            return Refuse("is damaged: the program name runs past the end");
        nAt = c.at;
        if (!Window(size_t(nameLength))) return Refuse("cannot be read");
        sProgram.assign(reinterpret_cast<const char*>(buffer.data() + nAt), size_t(nameLength));
        nAt += size_t(nameLength);
    }
    nFirstFrame = nBufferAt + nAt;

    // Every record must parse and end exactly where the frame count begins.
    const uint64_t nDeclared = GetFixed(tail, 8);
    std::string why;
    uint64_t n = 0;
    if (CountFrames(n, why) != Got::END) return Refuse("is damaged: frame " + std::to_string(n + 1) + ": " + why);
    if (n != nDeclared)
        return Refuse("is damaged: it holds " + std::to_string(n) + " frames but says " + std::to_string(nDeclared));
    nFrames = n;
    return true;
}

bool RecordingReader::OpenVersion2() {
    // The header: magic, version, name and its check.
    nFramesEnd = nSize;
    buffer.clear();
    nBufferAt = nNext = nAt = 0;
    if (!Window(size_t(std::min<uint64_t>(nSize, 8 + 10)))) return Refuse("cannot be read");
    Cursor c{buffer.data(), 8, buffer.size()};
    uint64_t nameLength = 0;
    if (!c.Varint(nameLength)) return Refuse(c.bShort ? "is truncated" : "is damaged: the program name is unreadable");
    if (nameLength > nRecordingMaxBlock || nameLength + 8 > nSize - c.at) return Refuse("is truncated");
    nAt = c.at;
    if (!Window(size_t(nameLength) + 8)) return Refuse("cannot be read");
    const size_t nameAt = nAt;
    nAt += size_t(nameLength);
    nCheck = RecordingChecksum(buffer.data(), nAt);
    if (nCheck != GetFixed(buffer.data() + nAt, 8)) return Refuse("is damaged: its header does not match its check");
    sProgram.assign(reinterpret_cast<const char*>(buffer.data() + nameAt), size_t(nameLength));
    nAt += 8;
    nFirstFrame = nBufferAt + nAt;
    nFirstCheck = nCheck;

    std::string why;
    uint64_t n = 0;
    const Got got = CountFrames(n, why);
    if (got == Got::DAMAGED) return Refuse("is damaged: " + why);
    bInterrupted = got == Got::CUT;
    nFrames = n;
    return true;
}

// Reads every frame from the first on, counting them in n and adding up their
// time, and says what ended the run (never FRAME).
RecordingReader::Got RecordingReader::CountFrames(uint64_t& n, std::string& why) {
    RecordedFrame frame;
    for (;;) {
        const Got got = Read(frame, why);
        if (got != Got::FRAME) return got;
        fSeconds += double(frame.fElapsedTime);
        ++n;
    }
}

// The next block's head and bytes into buffer, or the trailer.
RecordingReader::Got RecordingReader::LoadBlock(std::string& why) {
    const std::string sAt = "after frame " + std::to_string(nRead) + ": ";
    buffer.erase(buffer.begin(), buffer.begin() + std::ptrdiff_t(nAt));
    nBufferAt += nAt;
    nAt = 0;
    if (!Window(4)) return Got::CUT;
    const uint32_t n = uint32_t(GetFixed(buffer.data() + nAt, 4));
    if (n == 0) {
        // The trailer: count and check, and nothing after it.
        if (!Window(4 + 8 + 8)) return Got::CUT;
        const uint8_t* t = buffer.data() + nAt;
        if (RecordingChecksum(t, 12, nCheck) != GetFixed(t + 12, 8)) {
            why = sAt + "the trailer does not match its check";
            return Got::DAMAGED;
        }
        if (GetFixed(t + 4, 8) != nRead) {
            why = "it holds " + std::to_string(nRead) + " frames but says " + std::to_string(GetFixed(t + 4, 8));
            return Got::DAMAGED;
        }
        if (nBufferAt + nAt + 20 != nSize) {
            why = "there are bytes after its end";
            return Got::DAMAGED;
        }
        nAt += 20;
        return Got::END;
    }
    if (!Window(8)) return Got::CUT;
    const uint32_t m = uint32_t(GetFixed(buffer.data() + nAt + 4, 4));
    if (m > nRecordingMaxBlock || uint64_t(n) * nMinFrameBytes > m) {
        why = sAt + "a block of impossible size";
        return Got::DAMAGED;
    }
    if (!Window(8 + size_t(m) + 8)) return Got::CUT;
    const uint8_t* b = buffer.data() + nAt;
    const uint64_t check = RecordingChecksum(b, 8 + size_t(m), nCheck);
    if (check != GetFixed(b + 8 + m, 8)) {
        why = sAt + "a block does not match its check";
        return Got::DAMAGED;
    }
    nCheck = check;
    nAt += 8;
    nBlockEnd = nAt + m;
    nBlockLeft = n;
    return Got::FRAME;
}

RecordingReader::Got RecordingReader::Read(RecordedFrame& frame, std::string& why) {
    if (nVersion < 2) {
        if (nBufferAt + nAt >= nFramesEnd) return Got::END;
        for (;;) {
            Cursor c{buffer.data(), nAt, buffer.size()};
            if (ParseFrame(c, frame, nVersion)) {
                nAt = c.at;
                ++nRead;
                return Got::FRAME;
            }
            const size_t have = buffer.size() - nAt;
            // Read on and try again, unless the frame is already too large.
            if (!c.bShort || have >= nRecordingMaxBlock || !Window(have + 1)) {
                why = c.why ? c.why : "unreadable";
                return Got::DAMAGED;
            }
        }
    }
    if (nBlockLeft == 0) {
        const Got got = LoadBlock(why);
        if (got != Got::FRAME) return got;
    }
    // A block's frames fill it exactly: its end is the last frame's end.
    const size_t blockEnd = nBlockEnd;
    Cursor c{buffer.data(), nAt, blockEnd};
    if (!ParseFrame(c, frame, nVersion)) {
        why = "frame " + std::to_string(nRead + 1) + ": " + (c.why ? c.why : "unreadable");
        return Got::DAMAGED;
    }
    nAt = c.at;
    ++nRead;
    if (--nBlockLeft == 0) {
        if (nAt != blockEnd) {
            why = "frame " + std::to_string(nRead) + ": a block holds more than its frames";
            return Got::DAMAGED;
        }
        nAt += 8;
    }
    return Got::FRAME;
}

void RecordingReader::Rewind() {
    buffer.clear();
    nBufferAt = nNext = nFirstFrame;
    nAt = 0;
    nCheck = nFirstCheck;
    nBlockLeft = 0;
    nRead = 0;
}

bool RecordingReader::Next(RecordedFrame& frame) {
    if (!pSource || nRead >= nFrames) return false;
    std::string why;
    // Checked by Open; a file changed since then ends the frames here.
    return Read(frame, why) == Got::FRAME;
}

std::string InputChanges(const RecordedFrame& prev, const RecordedFrame& f) {
    std::string sNames;
    // The sound calls and the picture's shape are what the frame did, not what it saw.
    for (const FieldRow& row : fields) {
        if ((row.flag & (REC_SOUND | REC_SHAPE)) || !row.fnWritten(prev, f)) continue;
        if (!sNames.empty()) sNames += ", ";
        sNames += row.sName;
    }
    return sNames;
}

// ---- Whole recordings ----

std::vector<uint8_t> EncodeRecording(const std::string& sProgram, const std::vector<RecordedFrame>& frames,
                                     uint16_t nVersion) {
    std::vector<uint8_t> out;
    RecordingWriter writer;
    writer.OpenMemory(out);
    writer.Begin(sProgram, nVersion);
    for (const RecordedFrame& f : frames) writer.Add(f);
    (void)writer.Finish();
    return out;
}

bool DecodeRecording(const uint8_t* data, size_t size, std::string& sProgram, std::vector<RecordedFrame>& frames,
                     std::string& sError) {
    RecordingReader reader;
    frames.clear();
    if (!reader.Open(data, size)) {
        sError = reader.Error();
        return false;
    }
    sProgram = reader.Program();
    RecordedFrame f;
    while (reader.Next(f)) frames.push_back(f);
    return true;
}

} // namespace quor
