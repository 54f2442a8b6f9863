#include "replay/recording_format.h"

#include <cstring>
#include <limits>

namespace quor {

namespace {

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

void PutHeader(std::vector<uint8_t>& out, const std::string& sProgram) {
    out.insert(out.end(), sRecordingMagic, sRecordingMagic + sizeof(sRecordingMagic));
    PutFixed(out, nRecordingVersion, 2);
    PutVarint(out, sProgram.size());
    out.insert(out.end(), sProgram.begin(), sProgram.end());
}

// One frame as the difference from the frame before it.
void PutFrame(std::vector<uint8_t>& out, const RecordedFrame& prev, const RecordedFrame& f) {
    uint32_t flags = 0;
    uint32_t nToggled = 0;
    for (size_t k = 0; k < f.bKeys.size(); ++k) nToggled += f.bKeys[k] != prev.bKeys[k];
    if (nToggled) flags |= REC_KEYS;
    if (f.nButtons != prev.nButtons) flags |= REC_BUTTONS;
    if (f.vMousePos != prev.vMousePos || f.vWindowMouse != prev.vWindowMouse) flags |= REC_MOUSE;
    if (f.nWheel != 0) flags |= REC_WHEEL;
    if (f.bKeyFocus != prev.bKeyFocus || f.bMouseFocus != prev.bMouseFocus) flags |= REC_FOCUS;
    if (f.window != prev.window) flags |= REC_WINDOW;
    if (f.bResizePending) flags |= REC_RESIZE;
    if (f.bClose) flags |= REC_CLOSE;
    if (f.bDropped) flags |= REC_DROP;

    PutVarint(out, flags);
    if (flags & REC_KEYS) {
        PutVarint(out, nToggled);
        for (size_t k = 0; k < f.bKeys.size(); ++k)
            if (f.bKeys[k] != prev.bKeys[k]) out.push_back(uint8_t(k));
    }
    if (flags & REC_BUTTONS) out.push_back(f.nButtons);
    if (flags & REC_MOUSE) {
        PutVec(out, f.vMousePos);
        PutVec(out, f.vWindowMouse);
    }
    if (flags & REC_WHEEL) PutSigned(out, f.nWheel);
    if (flags & REC_FOCUS) out.push_back(uint8_t((f.bKeyFocus ? 1 : 0) | (f.bMouseFocus ? 2 : 0)));
    if (flags & REC_WINDOW) {
        PutVec(out, f.window.vWindowSize);
        PutVec(out, f.window.vWindowPos);
        PutVec(out, f.window.vViewportPos);
        PutVec(out, f.window.vViewportSize);
        PutVec(out, f.window.vPixelSize);
        PutVec(out, f.window.vScreenPixelSize);
    }
    if (flags & REC_DROP) {
        PutVec(out, f.vDropPoint);
        PutVarint(out, f.vDroppedFiles.size());
        for (const std::string& s : f.vDroppedFiles) {
            PutVarint(out, s.size());
            out.insert(out.end(), s.begin(), s.end());
        }
    }
    uint32_t bits;
    std::memcpy(&bits, &f.fElapsedTime, 4);
    PutFixed(out, bits, 4);
    PutFixed(out, f.nHash, 8);
}

uint64_t GetFixed(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

// Bounds-checked reading of one frame's bytes.
struct Cursor {
    const uint8_t* p;
    size_t at;
    size_t end;
    const char* why = nullptr;

    bool Fail(const char* reason) {
        if (!why) why = reason;
        return false;
    }
    bool Byte(uint8_t& v) {
        if (at >= end) return Fail("the frame runs past the end");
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
        if (end - at < size_t(bytes)) return Fail("the frame runs past the end");
        v = GetFixed(p + at, bytes);
        at += size_t(bytes);
        return true;
    }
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
    if (pFile) Finish();
}

bool RecordingWriter::Open(const std::string& sFile) {
    if (pFile) Finish();
    pFile = std::fopen(sFile.c_str(), "wb");
    bBegun = false;
    bFailed = false;
    nChecksum = 0xcbf29ce484222325ull;
    nFrames = 0;
    previous = RecordedFrame{};
    return pFile != nullptr;
}

void RecordingWriter::Put(const uint8_t* p, size_t n) {
    if (!pFile) return;
    nChecksum = RecordingChecksum(p, n, nChecksum);
    if (std::fwrite(p, 1, n, pFile) != n) bFailed = true;
}

void RecordingWriter::Begin(const std::string& sProgram) {
    if (!pFile || bBegun) return;
    bBegun = true;
    scratch.clear();
    PutHeader(scratch, sProgram);
    Put(scratch.data(), scratch.size());
}

void RecordingWriter::Add(const RecordedFrame& frame) {
    if (!pFile) return;
    scratch.clear();
    PutFrame(scratch, previous, frame);
    Put(scratch.data(), scratch.size());
    // Field by field: assigning the dropped-file list would allocate per frame.
    previous.bKeys = frame.bKeys;
    previous.nButtons = frame.nButtons;
    previous.vMousePos = frame.vMousePos;
    previous.vWindowMouse = frame.vWindowMouse;
    previous.bKeyFocus = frame.bKeyFocus;
    previous.bMouseFocus = frame.bMouseFocus;
    previous.window = frame.window;
    ++nFrames;
}

bool RecordingWriter::Finish() {
    if (!pFile) return false;
    if (!bBegun) Begin("");
    scratch.clear();
    PutFixed(scratch, nFrames, 8);
    Put(scratch.data(), scratch.size());
    scratch.clear();
    PutFixed(scratch, nChecksum, 8);
    if (std::fwrite(scratch.data(), 1, scratch.size(), pFile) != scratch.size()) bFailed = true;
    if (std::fclose(pFile) != 0) bFailed = true;
    pFile = nullptr;
    return !bFailed;
}

// ---- Reader ----

bool RecordingReader::Open(const uint8_t* data, size_t size) {
    pData = data;
    nSize = size;
    nFrames = 0;
    fSeconds = 0.0;
    nVersion = 0;
    sProgram.clear();
    sError.clear();

    if (size < sizeof(sRecordingMagic) || std::memcmp(data, sRecordingMagic, sizeof(sRecordingMagic)) != 0) {
        sError = "is not a session recording";
        return false;
    }
    if (size < nRecordingMinSize) {
        sError = "is truncated";
        return false;
    }
    nVersion = uint16_t(GetFixed(data + 6, 2));
    if (nVersion > nRecordingVersion) {
        sError = "was written in format version " + std::to_string(nVersion) + ", newer than the version " +
                 std::to_string(nRecordingVersion) + " this program reads";
        return false;
    }
    if (RecordingChecksum(data, size - 8) != GetFixed(data + size - 8, 8)) {
        sError = "is damaged or truncated: its checksum does not match its contents";
        return false;
    }
    if (nVersion == 0) {
        sError = "is damaged: format version 0 does not exist";
        return false;
    }

    nFramesEnd = size - 16;
    Cursor c{data, 8, nFramesEnd};
    uint64_t nameLength;
    if (!c.Varint(nameLength) || nameLength > nFramesEnd - c.at) {
        sError = "is damaged: the program name runs past the end";
        return false;
    }
    sProgram.assign(reinterpret_cast<const char*>(data + c.at), size_t(nameLength));
    nFirstFrame = c.at + size_t(nameLength);

    // Every record must parse and end exactly where the frame count begins.
    const uint64_t nDeclared = GetFixed(data + nFramesEnd, 8);
    RecordedFrame frame;
    size_t at = nFirstFrame;
    uint64_t n = 0;
    std::string why;
    while (at < nFramesEnd) {
        if (!ParseFrame(at, frame, why)) {
            sError = "is damaged: frame " + std::to_string(n + 1) + ": " + why;
            return false;
        }
        fSeconds += double(frame.fElapsedTime);
        ++n;
    }
    if (n != nDeclared) {
        sError = "is damaged: it holds " + std::to_string(n) + " frames but says " + std::to_string(nDeclared);
        return false;
    }
    nFrames = n;
    Rewind();
    return true;
}

void RecordingReader::Rewind() {
    nAt = nFirstFrame;
    nRead = 0;
}

bool RecordingReader::Next(RecordedFrame& frame) {
    if (nRead >= nFrames || !pData) return false;
    std::string why;
    if (!ParseFrame(nAt, frame, why)) return false; // checked by Open
    ++nRead;
    return true;
}

bool RecordingReader::ParseFrame(size_t& at, RecordedFrame& f, std::string& why) const {
    Cursor c{pData, at, nFramesEnd};
    uint64_t flags;
    bool ok = c.Varint(flags);
    if (ok && (flags & ~uint64_t(REC_ALL))) ok = c.Fail("unknown change flags");
    if (ok && (flags & REC_KEYS)) {
        uint64_t n;
        ok = c.Varint(n);
        if (ok && (n == 0 || n > f.bKeys.size())) ok = c.Fail("a key change list of impossible length");
        for (uint64_t i = 0; ok && i < n; ++i) {
            uint8_t k;
            if ((ok = c.Byte(k))) f.bKeys[k] = !f.bKeys[k];
        }
    }
    if (ok && (flags & REC_BUTTONS)) {
        ok = c.Byte(f.nButtons);
        if (ok && (f.nButtons & 0xE0)) ok = c.Fail("a mouse button beyond the fifth");
    }
    if (ok && (flags & REC_MOUSE)) ok = c.Vec(f.vMousePos) && c.Vec(f.vWindowMouse);
    f.nWheel = 0;
    if (ok && (flags & REC_WHEEL)) ok = c.Signed(f.nWheel);
    if (ok && (flags & REC_FOCUS)) {
        uint8_t b = 0;
        ok = c.Byte(b);
        if (ok && (b & ~3u)) ok = c.Fail("unknown focus bits");
        f.bKeyFocus = b & 1;
        f.bMouseFocus = b & 2;
    }
    if (ok && (flags & REC_WINDOW)) {
        RecordedWindow& w = f.window;
        ok = c.Vec(w.vWindowSize) && c.Vec(w.vWindowPos) && c.Vec(w.vViewportPos) && c.Vec(w.vViewportSize) &&
             c.Vec(w.vPixelSize) && c.Vec(w.vScreenPixelSize);
    }
    f.bResizePending = flags & REC_RESIZE;
    f.bClose = flags & REC_CLOSE;
    f.bDropped = flags & REC_DROP;
    f.vDroppedFiles.clear();
    if (ok && (flags & REC_DROP)) {
        uint64_t n;
        ok = c.Vec(f.vDropPoint) && c.Varint(n);
        // Each name takes at least its length byte.
        if (ok && n > c.end - c.at) ok = c.Fail("more dropped files than bytes");
        for (uint64_t i = 0; ok && i < n; ++i) {
            uint64_t len;
            ok = c.Varint(len);
            if (ok && len > c.end - c.at) ok = c.Fail("a dropped file name runs past the end");
            if (ok) {
                f.vDroppedFiles.emplace_back(reinterpret_cast<const char*>(pData + c.at), size_t(len));
                c.at += size_t(len);
            }
        }
    }
    uint64_t bits = 0;
    if (ok) ok = c.Fixed(bits, 4);
    if (ok) {
        const uint32_t b32 = uint32_t(bits);
        std::memcpy(&f.fElapsedTime, &b32, 4);
        ok = c.Fixed(f.nHash, 8);
    }
    if (!ok) {
        why = c.why ? c.why : "unreadable";
        return false;
    }
    at = c.at;
    return true;
}

// ---- Whole recordings ----

std::vector<uint8_t> EncodeRecording(const std::string& sProgram, const std::vector<RecordedFrame>& frames) {
    std::vector<uint8_t> out;
    PutHeader(out, sProgram);
    RecordedFrame prev;
    for (const RecordedFrame& f : frames) {
        PutFrame(out, prev, f);
        prev = f;
    }
    PutFixed(out, frames.size(), 8);
    PutFixed(out, RecordingChecksum(out.data(), out.size()), 8);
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
