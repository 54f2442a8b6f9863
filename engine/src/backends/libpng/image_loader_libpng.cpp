#include "backends/libpng/image_loader_libpng.h"

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <new>
#include <vector>

#include <png.h>

#include "quor/resource_pack.h"
#include "quor/sprite.h"

namespace quor {
namespace {

// libpng read callback for pack entries: the I/O pointer is a std::istream.
// A short read is a libpng error, so a cut-off entry fails instead of
// decoding whatever happened to be in the buffer.
void pngReadStream(png_structp png, png_bytep data, png_size_t length) {
    auto* is = static_cast<std::istream*>(png_get_io_ptr(png));
    if (is == nullptr || !is->read(reinterpret_cast<char*>(data), std::streamsize(length)))
        png_error(png, "unexpected end of stream");
}

// Limits checked before any pixel memory is allocated, so that a hostile
// header cannot ask for more memory than any sprite of ours would need.
constexpr uint32_t nPngMaxSide = 1u << 15;
constexpr uint64_t nPngMaxPixels = uint64_t(1) << 26;

// libpng reports errors by longjmp. Everything a jump could skip lives in
// these plain records, and the functions that call setjmp hold no C++ objects
// with destructors; the callers release the records on every path.
struct PngReadJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;      // source on disk, or
    std::istream* stream = nullptr; // source in memory (pack entry)
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    size_t rowBytes = 0;
};

struct PngWriteJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
};

// Reads the header and sets up the transformations that turn every colour
// type and bit depth into 8-bit RGBA.
bool ReadHeader(PngReadJob* job) {
    png_structp png = job->png;
    png_infop info = job->info;
    if (setjmp(png_jmpbuf(png))) return false;

    if (job->file != nullptr)
        png_init_io(png, job->file);
    else
        png_set_read_fn(png, job->stream, pngReadStream);
    png_set_user_limits(png, nPngMaxSide, nPngMaxSide);

    png_read_info(png, info);
    job->width = png_get_image_width(png, info);
    job->height = png_get_image_height(png, info);

    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_GRAY ||
        colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // png_read_image expects this for interlaced files.
    png_set_interlace_handling(png);

    png_read_update_info(png, info);
    job->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool ReadRows(PngReadJob* job, png_bytepp rows) {
    png_structp png = job->png;
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

void Release(PngReadJob& job) {
    if (job.png != nullptr) png_destroy_read_struct(&job.png, job.info != nullptr ? &job.info : nullptr, nullptr);
    if (job.file != nullptr) std::fclose(job.file);
    job = PngReadJob{};
}

bool WriteImage(PngWriteJob* job, png_bytepp rows) {
    png_structp png = job->png;
    png_infop info = job->info;
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, job->file);
    png_set_IHDR(png, info, job->width, job->height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

ResultCode Decode(Sprite* spr, PngReadJob& job) {
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (job.png == nullptr) return FAIL;
    job.info = png_create_info_struct(job.png);
    if (job.info == nullptr) return FAIL;
    if (!ReadHeader(&job)) return FAIL;

    const uint64_t count = uint64_t(job.width) * uint64_t(job.height);
    if (job.width == 0 || job.height == 0 || job.width > nPngMaxSide || job.height > nPngMaxSide ||
        count > nPngMaxPixels || job.rowBytes != size_t(job.width) * sizeof(Pixel))
        return FAIL;

    spr->width = int32_t(job.width);
    spr->height = int32_t(job.height);
    std::vector<png_bytep> rows;
    try {
        spr->pixels.resize(size_t(count));
        rows.resize(job.height);
    } catch (const std::bad_alloc&) {
        return FAIL;
    }
    // Pixel is four bytes r, g, b, a, so libpng decodes straight into the sprite.
    for (png_uint_32 y = 0; y < job.height; y++)
        rows[y] = reinterpret_cast<png_bytep>(spr->pixels.data() + size_t(y) * job.width);
    return ReadRows(&job, rows.data()) ? OK : FAIL;
}

} // namespace

ResultCode ImageLoader_LibPNG::LoadImageResource(Sprite* spr, const std::string& sImageFile, ResourcePack* pack) {
    spr->pixels.clear();

    PngReadJob job;
    ResultCode result = FAIL;
    if (pack == nullptr) {
        job.file = std::fopen(sImageFile.c_str(), "rb");
        if (job.file == nullptr) {
            spr->width = spr->height = 0;
            return NO_FILE;
        }
        result = Decode(spr, job);
    } else {
        ResourceBuffer buffer = pack->GetFileBuffer(sImageFile);
        std::istream stream(&buffer);
        job.stream = &stream;
        result = Decode(spr, job);
    }
    Release(job);

    if (result != OK) {
        spr->width = spr->height = 0;
        spr->pixels.clear();
        spr->pixels.shrink_to_fit();
    }
    return result;
}

ResultCode ImageLoader_LibPNG::SaveImageResource(Sprite* spr, const std::string& sImageFile) {
    if (spr == nullptr || spr->width <= 0 || spr->height <= 0 ||
        spr->pixels.size() != size_t(spr->width) * size_t(spr->height))
        return FAIL;

    std::vector<png_bytep> rows(size_t(spr->height));
    for (int32_t y = 0; y < spr->height; y++)
        rows[size_t(y)] = reinterpret_cast<png_bytep>(spr->pixels.data() + size_t(y) * size_t(spr->width));

    PngWriteJob job;
    job.width = png_uint_32(spr->width);
    job.height = png_uint_32(spr->height);
    job.file = std::fopen(sImageFile.c_str(), "wb");
    if (job.file == nullptr) return FAIL;

    bool ok = false;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (job.png != nullptr) {
        job.info = png_create_info_struct(job.png);
        if (job.info != nullptr) ok = WriteImage(&job, rows.data());
        png_destroy_write_struct(&job.png, job.info != nullptr ? &job.info : nullptr);
    }
    // A full disk shows up at flush or close, not in the writes.
    if (std::ferror(job.file)) ok = false;
    if (std::fclose(job.file) != 0) ok = false;
    if (!ok) {
        // Never leave a half-written picture behind under the requested name,
        // but only ever delete a plain file: the path may name a device or a link.
        std::error_code ec;
        if (std::filesystem::symlink_status(sImageFile, ec).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(sImageFile, ec);
        return FAIL;
    }
    return OK;
}

} // namespace quor
