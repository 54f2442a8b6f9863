#include "backends/libpng/image_loader_libpng.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <istream>
#include <new>
#include <string_view>
#include <vector>

#include <png.h>

#include "quor/resource_pack.h"
#include "quor/sprite.h"
#include "resources/file_error.h"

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

// Longest side a header may claim; the pixel count is limited by
// ImageLoader::GetMaxImagePixels. Both are checked before any pixel memory is
// allocated, so that a hostile header cannot ask for more memory than any
// sprite of ours would need.
constexpr uint32_t nPngMaxSide = 1u << 15;

constexpr png_byte kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Deflate turns at most 1032 bytes into one: a 258-byte match costs at least
// two bits. A stream shorter than its image data divided by this is cut short.
constexpr uint64_t kMaxInflateRatio = 1032;

// Rows of pixel memory given to a non-interlaced image before its data shows
// that more will come.
constexpr uint64_t kFirstPixels = uint64_t(1) << 16;

// libpng reports errors by longjmp. Everything a jump could skip lives in
// these plain records, and the functions that call setjmp hold no C++ objects
// with destructors; the callers release the records on every path.
struct PngReadJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;           // source on disk, or
    std::istream* stream = nullptr; // source in memory (pack entry)
    uint64_t sourceBytes = 0;       // length of the whole source
    Sprite* sprite = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    uint64_t dataBits = 0; // image data as stored: width x height x bits per pixel
    bool interlaced = false;
    size_t rowBytes = 0;
    png_uint_32 rowsRead = 0;
    char message[160] = {};     // libpng's last error, kept for the reason
    bool sideOverLimit = false; // libpng warned that the header's side is over its limit
};

struct PngWriteJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    char message[160] = {};
};

// Our own handlers instead of libpng's, which print to stderr: the error is
// kept for the file's reason, warnings about ancillary data are dropped.
template <class Job>
[[noreturn]] void OnPngError(png_structp png, png_const_charp msg) {
    auto* job = static_cast<Job*>(png_get_error_ptr(png));
    if (job != nullptr) {
        std::strncpy(job->message, msg != nullptr ? msg : "", sizeof(job->message) - 1);
        job->message[sizeof(job->message) - 1] = '\0';
    }
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng refuses a header it finds too large with a general "Invalid IHDR
// data" error; the warning before it says which limit was passed.
void OnPngReadWarning(png_structp png, png_const_charp msg) {
    auto* job = static_cast<PngReadJob*>(png_get_error_ptr(png));
    const std::string_view m = msg != nullptr ? msg : "";
    if (job != nullptr && (m.find("exceeds user limit") != m.npos || m.find("too large") != m.npos))
        job->sideOverLimit = true;
}

bool SourceAtEnd(const PngReadJob& job) {
    if (job.file != nullptr) return std::feof(job.file) != 0;
    return job.stream != nullptr && job.stream->eof();
}

// Reads and checks the eight signature bytes before libpng sees the source,
// so that "not a PNG" is told apart from a damaged one.
bool SignatureOk(PngReadJob& job) {
    png_byte head[8] = {};
    size_t got = 0;
    if (job.file != nullptr)
        got = std::fread(head, 1, 8, job.file);
    else if (job.stream->read(reinterpret_cast<char*>(head), 8))
        got = 8;
    return got == 8 && std::memcmp(head, kSignature, 8) == 0;
}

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
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, nPngMaxSide, nPngMaxSide);
    // Only IHDR, PLTE, tRNS, IDAT and IEND make the picture; every other
    // chunk is skipped unread, so a text or profile chunk cannot make libpng
    // allocate whatever its length field claims.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);

    png_read_info(png, info);
    job->width = png_get_image_width(png, info);
    job->height = png_get_image_height(png, info);

    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    job->dataBits = uint64_t(job->width) * job->height * png_get_channels(png, info) * uint64_t(bitDepth);
    job->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // The row reader expects this for interlaced files.
    png_set_interlace_handling(png);

    png_read_update_info(png, info);
    job->rowBytes = png_get_rowbytes(png, info);
    return true;
}

// Makes room for `rows` rows of the sprite, growing its storage by doubling
// (at most to the full image) so that memory follows the data that arrives.
bool GrowRows(PngReadJob* job, png_uint_32 rows) noexcept {
    std::vector<Pixel>& pixels = job->sprite->pixels;
    const size_t need = size_t(rows) * job->width;
    try {
        if (need > pixels.capacity()) {
            const size_t whole = size_t(job->height) * job->width;
            pixels.reserve(std::min(whole, std::max({need, pixels.capacity() * 2, size_t(kFirstPixels)})));
        }
        pixels.resize(need);
    } catch (const std::bad_alloc&) {
        std::strcpy(job->message, "out of memory");
        return false;
    }
    return true;
}

// A non-interlaced image is read one row at a time into the sprite, so a file
// that ends early has cost only the rows it held.
bool ReadRowByRow(PngReadJob* job) {
    png_structp png = job->png;
    if (setjmp(png_jmpbuf(png))) return false;
    for (; job->rowsRead < job->height; job->rowsRead++) {
        if (!GrowRows(job, job->rowsRead + 1)) return false;
        png_read_row(png, reinterpret_cast<png_bytep>(job->sprite->pixels.data() + size_t(job->rowsRead) * job->width),
                     nullptr);
    }
    return true;
}

// Interlaced passes each touch rows all over the image: libpng needs all of it.
bool ReadWholeImage(PngReadJob* job, png_bytepp rows) {
    png_structp png = job->png;
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

void Release(PngReadJob& job) {
    if (job.png != nullptr) png_destroy_read_struct(&job.png, job.info != nullptr ? &job.info : nullptr, nullptr);
    if (job.file != nullptr) std::fclose(job.file);
    job.png = nullptr;
    job.info = nullptr;
    job.file = nullptr;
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

std::string Dimensions(const PngReadJob& job) {
    return std::to_string(job.width) + " x " + std::to_string(job.height) + " pixels";
}

// The cause of a libpng error, in the words of the reason.
std::string DecodeCause(const PngReadJob& job) {
    const std::string msg = job.message;
    // The header's sides are kept before they are checked.
    const png_uint_32 w = png_get_image_width(job.png, job.info), h = png_get_image_height(job.png, job.info);
    if (job.sideOverLimit && w != 0 && h != 0)
        return "too large (" + std::to_string(w) + " x " + std::to_string(h) + " pixels, over " +
               std::to_string(nPngMaxSide) + " pixels a side)";
    if (msg.find("exceeds user limit") != std::string::npos ||
        msg.find("too large for this architecture") != std::string::npos)
        return "too large (over " + std::to_string(nPngMaxSide) + " pixels a side)";
    if (msg == "out of memory" || msg.find("Out of memory") != std::string::npos ||
        msg.find("out of memory") != std::string::npos)
        return "too large (out of memory)";
    if (SourceAtEnd(job)) return "truncated (the data ends early)";
    return "corrupt (" + (msg.empty() ? std::string("decoding failed") : msg) + ")";
}

// Decodes from the source set in `job`; on failure leaves the reason with
// `what` and `name`.
ResultCode Decode(Sprite* spr, PngReadJob& job, const char* what, const std::string& name) {
    auto fail = [&](const std::string& cause) {
        SetFileError(what, name, cause);
        return FAIL;
    };
    job.sprite = spr;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError<PngReadJob>, OnPngReadWarning);
    if (job.png == nullptr) return fail("out of memory");
    job.info = png_create_info_struct(job.png);
    if (job.info == nullptr) return fail("out of memory");

    if (!SignatureOk(job)) {
        if (job.file != nullptr && std::ferror(job.file)) return fail(ReadCause(errno));
        return fail(job.sourceBytes == 0 ? "not a PNG (empty)" : "not a PNG");
    }
    if (!ReadHeader(&job)) return fail(DecodeCause(job));

    const uint64_t count = uint64_t(job.width) * uint64_t(job.height);
    if (job.width == 0 || job.height == 0) return fail("corrupt (no pixels)");
    if (job.width > nPngMaxSide || job.height > nPngMaxSide || count > ImageLoader::GetMaxImagePixels())
        return fail("too large (" + Dimensions(job) + ", the limit is " +
                    std::to_string(ImageLoader::GetMaxImagePixels()) + ")");
    if (job.rowBytes != size_t(job.width) * sizeof(Pixel)) return fail("corrupt (unexpected row layout)");
    // Every row carries a filter byte besides its pixels; no deflate stream is
    // small enough to hold more than that at the best possible ratio.
    const uint64_t minStored = (job.height + job.dataBits / 8) / kMaxInflateRatio;
    if (job.sourceBytes < minStored)
        return fail("truncated (" + Dimensions(job) + " cannot fit in " + std::to_string(job.sourceBytes) + " bytes)");

    spr->width = int32_t(job.width);
    spr->height = int32_t(job.height);
    if (!job.interlaced) return ReadRowByRow(&job) ? OK : fail(DecodeCause(job));

    std::vector<png_bytep> rows;
    try {
        spr->pixels.resize(size_t(count));
        rows.resize(job.height);
    } catch (const std::bad_alloc&) {
        return fail("too large (out of memory)");
    }
    // Pixel is four bytes r, g, b, a, so libpng decodes straight into the sprite.
    for (png_uint_32 y = 0; y < job.height; y++)
        rows[y] = reinterpret_cast<png_bytep>(spr->pixels.data() + size_t(y) * job.width);
    return ReadWholeImage(&job, rows.data()) ? OK : fail(DecodeCause(job));
}

} // namespace

ResultCode ImageLoader_LibPNG::LoadImageResource(Sprite* spr, const std::string& sImageFile, ResourcePack* pack) {
    spr->pixels.clear();

    PngReadJob job;
    ResultCode result = FAIL;
    if (pack == nullptr) {
        job.file = std::fopen(sImageFile.c_str(), "rb");
        if (job.file == nullptr) {
            SetFileError("cannot load image", sImageFile, ReadCause(errno));
            spr->width = spr->height = 0;
            return NO_FILE;
        }
        struct stat st {};
        if (fstat(fileno(job.file), &st) == 0 && S_ISREG(st.st_mode))
            job.sourceBytes = uint64_t(st.st_size);
        else
            job.sourceBytes = UINT64_MAX; // a pipe or device: its length is not known up front
        result = Decode(spr, job, "cannot load image", sImageFile);
    } else if (pack->mapEntries.count(sImageFile) == 0) {
        SetFileError("cannot load image", sImageFile, "not in the resource pack");
    } else {
        ResourceBuffer buffer = pack->GetFileBuffer(sImageFile);
        std::istream stream(&buffer);
        job.stream = &stream;
        job.sourceBytes = buffer.vBytes.size();
        result = Decode(spr, job, "cannot load image from pack", sImageFile);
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
        spr->pixels.size() != size_t(spr->width) * size_t(spr->height)) {
        SetFileError("cannot save image", sImageFile, spr == nullptr ? "no sprite" : "the sprite holds no image");
        return FAIL;
    }

    std::vector<png_bytep> rows(size_t(spr->height));
    for (int32_t y = 0; y < spr->height; y++)
        rows[size_t(y)] = reinterpret_cast<png_bytep>(spr->pixels.data() + size_t(y) * size_t(spr->width));

    PngWriteJob job;
    job.width = png_uint_32(spr->width);
    job.height = png_uint_32(spr->height);
    job.file = std::fopen(sImageFile.c_str(), "wb");
    if (job.file == nullptr) {
        SetFileError("cannot save image", sImageFile, WriteCause(errno));
        return FAIL;
    }

    bool ok = false;
    std::string cause;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError<PngWriteJob>, OnPngWarning);
    if (job.png != nullptr) {
        job.info = png_create_info_struct(job.png);
        if (job.info != nullptr) ok = WriteImage(&job, rows.data());
        png_destroy_write_struct(&job.png, job.info != nullptr ? &job.info : nullptr);
    }
    if (!ok) cause = job.message[0] != '\0' ? std::string("unwritable (") + job.message + ")" : "out of memory";
    // A full disk shows up at flush or close, not in the writes.
    errno = 0;
    if (std::fflush(job.file) != 0 || std::ferror(job.file)) {
        if (ok || errno != 0) cause = WriteCause(errno);
        ok = false;
    }
    errno = 0;
    if (std::fclose(job.file) != 0) {
        if (ok) cause = WriteCause(errno);
        ok = false;
    }
    if (!ok) {
        // Never leave a half-written picture behind under the requested name,
        // but only ever delete a plain file: the path may name a device or a link.
        std::error_code ec;
        if (std::filesystem::symlink_status(sImageFile, ec).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(sImageFile, ec);
        SetFileError("cannot save image", sImageFile, cause);
        return FAIL;
    }
    return OK;
}

} // namespace quor
