// Tile layer data (CSV, base64, zlib, gzip), colours, property values and
// the files a map names.

#ifdef LUMENFORGE_ZLIB
#include <zlib.h>
#endif

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <istream>

#include "quor/resource_pack.h"
#include "quor/sprite.h"
#include "resources/file_error.h"
#include "tilemap/map_reader.h"

namespace quor {

namespace {

// Tile layer text becomes 32-bit tile values here, alongside the parsing of colours and property
// values and the reading of map files. Base64 text is turned into bytes, inflated if compressed,
// then joined four bytes to a tile; CSV is parsed straight into values. Both decoders return
// exactly the n tiles asked for or throw a MapError with the caller's location, whereas
// MapFiles::Read returns false with the file error set.
std::string Count(int64_t got, int64_t n) {
    return "data has " + std::to_string(got) + " tiles, the layer needs " + std::to_string(n);
}

int Base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Each character adds 6 bits to acc and a byte leaves whenever 8 are waiting. "TQ==" gives 19 and
// 16, so acc is 1232 with 12 bits; shifting by 4 yields 77, and the 4 bits left over are dropped.
// Whitespace is skipped anywhere, but a digit after '=' is an error.
std::vector<uint8_t> FromBase64(const std::string& text, const std::string& where) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    bool padded = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        const int d = Base64Digit(c);
        if (d < 0 || padded) throw MapError(where, "data is not valid base64");
        // Old bits shifted off the top of acc have already been written, as at most 12 are
        // pending.
        acc = (acc << 6) | uint32_t(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
        }
    }
    return out;
}

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& in, bool gzip, size_t want, int64_t n,
                             const std::string& where) {
#ifndef LUMENFORGE_ZLIB
    (void)in;
    (void)want;
    (void)n;
    throw MapError(where, std::string(gzip ? "gzip" : "zlib") + " compression is not read in this build");
#else
    // The spare byte shows when a stream holds too much, while the fixed buffer caps memory
    // however far the data would expand. For 100 tiles, want is 400 and a got of 401 means too
    // many.
    std::vector<uint8_t> out(want + 1);
    z_stream z{};
    // 15 is the largest window zlib uses; adding 16 makes it expect a gzip header instead of a
    // zlib one.
    if (inflateInit2(&z, gzip ? 15 + 16 : 15) != Z_OK) throw MapError(where, "cannot decompress the data");
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const size_t got = out.size() - z.avail_out;
    inflateEnd(&z);
    const char* kind = gzip ? "gzip" : "zlib";
    // Tested before rc, because a full buffer can also stop inflate short of Z_STREAM_END and
    // would then be reported as damage.
    if (got > want)
        throw MapError(where, std::string(kind) + " data holds more than the layer's " + std::to_string(n) + " tiles");
    if (rc != Z_STREAM_END) throw MapError(where, std::string(kind) + " data is damaged or cut short");
    // Drops the spare byte. A stream that ends early but cleanly comes back short, and
    // DecodeBase64 reports the count.
    out.resize(got);
    return out;
#endif
}

} // namespace

std::vector<uint32_t> DecodeCsv(const std::string& text, int64_t n, const std::string& where) {
    std::vector<uint32_t> out;
    // Each id needs a digit and all but the last a comma, so the text length bounds the count:
    // "1,2,3" has 5 characters and room for 3. A huge n with little text reserves little.
    out.reserve(size_t(std::min<int64_t>(n, int64_t(text.size() / 2 + 1))));
    size_t i = 0;
    const size_t len = text.size();
    auto space = [&](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (i < len) {
        while (i < len && space(text[i])) i++;
        if (i >= len) break;
        if (text[i] < '0' || text[i] > '9')
            throw MapError(where, "CSV data holds '" + std::string(1, text[i]) + "' where a tile id belongs");
        uint64_t v = 0;
        while (i < len && text[i] >= '0' && text[i] <= '9') {
            v = v * 10 + uint64_t(text[i] - '0');
            // Checking after each digit keeps v far below the 64-bit limit, however long the
            // number is.
            if (v > 0xFFFFFFFFull) throw MapError(where, "CSV data holds a tile id beyond 32 bits");
            i++;
        }
        if (int64_t(out.size()) >= n)
            throw MapError(where, "data has more than the layer's " + std::to_string(n) + " tiles");
        out.push_back(uint32_t(v));
        while (i < len && space(text[i])) i++;
        // One comma is taken after each id. A trailing comma at the end of the text is accepted,
        // but two in a row fail at the digit test.
        if (i < len) {
            if (text[i] != ',')
                throw MapError(where, "CSV data holds '" + std::string(1, text[i]) + "' between tile ids");
            i++;
        }
    }
    if (int64_t(out.size()) != n) throw MapError(where, Count(int64_t(out.size()), n));
    return out;
}

std::vector<uint32_t> DecodeBase64(const std::string& text, const std::string& compression, int64_t n,
                                   const std::string& where) {
    std::vector<uint8_t> bytes = FromBase64(text, where);
    const size_t want = size_t(n) * 4;
    if (compression == "zlib" || compression == "gzip")
        bytes = Inflate(bytes, compression == "gzip", want, n, where);
    else if (!compression.empty())
        throw MapError(where, "compression \"" + compression + "\" is not read (use zlib, gzip or none)");
    // For 100 tiles want is 400: 398 bytes are reported as not whole ids, 396 as 99 tiles.
    if (bytes.size() != want) {
        if (bytes.size() % 4 != 0)
            throw MapError(where, "data is " + std::to_string(bytes.size()) + " bytes, not whole tile ids");
        throw MapError(where, Count(int64_t(bytes.size() / 4), n));
    }
    std::vector<uint32_t> out(static_cast<size_t>(n));
    // Ids are stored low byte first, whatever the host's byte order: 01 00 00 80 becomes
    // 0x80000001, high bits kept.
    for (size_t k = 0; k < out.size(); k++)
        out[k] = uint32_t(bytes[4 * k]) | uint32_t(bytes[4 * k + 1]) << 8 | uint32_t(bytes[4 * k + 2]) << 16 |
                 uint32_t(bytes[4 * k + 3]) << 24;
    return out;
}

// Takes RRGGBB or AARRGGBB in either case, with or without '#'. On failure out is left untouched.
bool ParseColour(const std::string& s, Pixel& out) {
    std::string h = !s.empty() && s[0] == '#' ? s.substr(1) : s;
    if (h.size() != 6 && h.size() != 8) return false;
    uint32_t v = 0;
    for (char c : h) {
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) return false;
        v = v << 4 | uint32_t(d);
    }
    // Six digits leave the top byte of v at 0, which would read as fully transparent, so alpha is
    // set to 255.
    const uint8_t a = h.size() == 8 ? uint8_t(v >> 24) : 255;
    out = Pixel(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), a);
    return true;
}

// Colours come out as lower-case "#aarrggbb", so "FF0000" becomes "#ffff0000"; an empty or
// unparsable one is returned unchanged. A bool is true only for exactly "true" or "1".
std::string NormaliseProperty(const std::string& type, const std::string& value) {
    if (type == "color") {
        Pixel p;
        if (value.empty() || !ParseColour(value, p)) return value;
        static const char* hex = "0123456789abcdef";
        std::string o = "#";
        for (uint8_t c : {p.a, p.r, p.g, p.b}) {
            o += hex[c >> 4];
            o += hex[c & 15];
        }
        return o;
    }
    if (type == "bool") return value == "true" || value == "1" ? "true" : "false";
    return value;
}

// Works on the text of the path alone, so it also suits names inside a pack: folder "maps" with
// "../tiles/a.png" gives "tiles/a.png". An absolute path ignores the folder.
std::string MapFiles::Resolve(const std::string& folder, const std::string& rel) {
    std::filesystem::path p(rel);
    if (!p.is_absolute() && !folder.empty()) p = std::filesystem::path(folder) / p;
    std::string s = p.lexically_normal().generic_string();
    return s.empty() ? rel : s;
}

// The path and folder are filled in before anything is read, so they are set even on failure. A
// bare file name has an empty folder.
bool MapFiles::Read(const std::string& path, MapSource& out) const {
    out.path = path;
    out.folder = std::filesystem::path(path).parent_path().generic_string();
    if (pack != nullptr) {
        if (pack->mapEntries.find(path) == pack->mapEntries.end()) {
            SetFileError("cannot load map", path, "not in the resource pack");
            return false;
        }
        out.bytes = pack->GetFileBuffer(path).vBytes;
        return true;
    }
    if (!FileReadable("cannot load map", path)) return false;
    // Opened at its end so that tellg gives the size; the seek back to 0 must come before the
    // read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    if (size > 0) {
        out.bytes.resize(size_t(size));
        in.seekg(0);
        in.read(out.bytes.data(), size);
        // Trims the buffer to what arrived, in case the file became shorter after it was measured.
        out.bytes.resize(size_t(std::max<std::streamsize>(0, in.gcount())));
    }
    if (in.bad()) {
        SetFileError("cannot load map", path, "unreadable (read failed)");
        return false;
    }
    return true;
}

} // namespace quor
