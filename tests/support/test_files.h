#pragma once

// Helpers for the resource tests: a private temporary directory, raw file
// access and PNG files of every colour type written with libpng directly,
// independent of the loader under test.

#include <gtest/gtest.h>
#if __has_include(<png.h>) // not in the Windows cross build
#include <png.h>
#define LF_TEST_HAVE_LIBPNG 1
#else
// PNG's own value, for the hand-made headers below.
#define PNG_COLOR_TYPE_RGB_ALPHA 6
#endif
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lftest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A fresh directory per test, removed afterwards.
class TempDir : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() / ("lf_res_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
};

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream ofs(path, std::ios::binary | std::ios::trunc);
    ofs.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream ifs(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(ifs), std::istreambuf_iterator<char>());
}

#ifdef LF_TEST_HAVE_LIBPNG
// Description of a PNG to write: rows are in the file's own sample layout
// (packed bits for depths below 8, big-endian pairs for 16 bits).
struct PngSpec {
    uint32_t width = 0;
    uint32_t height = 0;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    Bytes trnsAlpha;           // palette alpha table
    png_color_16 trnsColour{}; // grey or RGB colour key
    bool hasTrnsColour = false;
    std::vector<Bytes> rows;
};

inline bool WritePng(const std::string& path, const PngSpec& s) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    for (const Bytes& r : s.rows) rows.push_back(const_cast<png_bytep>(r.data()));
    bool ok = false;
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, fp);
        png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colourType,
                     s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
        if (!s.trnsAlpha.empty()) png_set_tRNS(png, info, s.trnsAlpha.data(), int(s.trnsAlpha.size()), nullptr);
        if (s.hasTrnsColour) png_set_tRNS(png, info, nullptr, 0, &s.trnsColour);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return ok;
}
#endif

inline uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

inline void PutBE(Bytes& out, uint32_t v) {
    for (int i = 3; i >= 0; i--) out.push_back(uint8_t(v >> (8 * i)));
}

inline void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBE(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBE(out, Crc32(out.data() + start, out.size() - start));
}

// A well-formed signature and IHDR (8-bit RGBA) claiming the given size,
// followed by a tiny IDAT and IEND: valid chunk by chunk, but with far too
// little image data for the size it claims.
inline Bytes HostileHeader(uint32_t width, uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBE(ihdr, width);
    PutBE(ihdr, height);
    ihdr.insert(ihdr.end(), {8, PNG_COLOR_TYPE_RGB_ALPHA, 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    PutChunk(out, "IDAT", Bytes{0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    PutChunk(out, "IEND", Bytes{});
    return out;
}

} // namespace lftest
