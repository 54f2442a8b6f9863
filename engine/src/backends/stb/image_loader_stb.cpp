/*
 * Turns PNG bytes into sprite pixels and sprite pixels into a PNG file. Loading first gathers the
 * whole image in memory, from disk or from a resource pack; either way Decode then checks the
 * signature and header before stb allocates pixels. Saving passes the encoder's output through
 * WriteToFile into an open stream. Failures leave their cause through SetFileError and come back
 * as a result code, and a failed load leaves the sprite empty with zero size.
 */
#include "backends/stb/image_loader_stb.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "quor/resource_pack.h"
#include "quor/sprite.h"
#include "resources/file_error.h"

// Only PNG is wanted; the other decoders would only add code.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace quor {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The same longest side as the libpng loader's.
constexpr uint32_t kMaxSide = 1u << 15;

// Decodes a whole PNG held in memory; on failure leaves the reason with
// `what` and `name`.
ResultCode Decode(Sprite* spr, const std::vector<unsigned char>& bytes, const char* what, const std::string& name) {
    auto fail = [&](const std::string& cause) {
        SetFileError(what, name, cause);
        return FAIL;
    };
    // The size test comes first so that memcmp never reads past a short buffer.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return fail(bytes.empty() ? "not a PNG (empty)" : "not a PNG");
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > size_t(std::numeric_limits<int>::max())) return fail("too large (over 2 GiB)");

    // The size from the header first, read here since stb refuses large
    // images without saying why: no pixel memory before it is known to be sane.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return fail("corrupt (no header)");
    // PNG integers are big-endian: 00 00 01 00 gives 256. The 24-byte check above covers the last
    // byte read here, at 20 + 3.
    auto be32 = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    const uint32_t headerW = be32(16), headerH = be32(20);
    // Multiplied in 64 bits, as 65536 x 65536 would wrap to 0 in 32.
    const uint64_t count = uint64_t(headerW) * headerH;
    if (count == 0) return fail("corrupt (no pixels)");
    // The count needs its own limit: 32768 x 32768 passes both side tests yet holds 2^30 pixels.
    if (headerW > kMaxSide || headerH > kMaxSide || count > ImageLoader::GetMaxImagePixels())
        return fail("too large (" + std::to_string(headerW) + " x " + std::to_string(headerH) +
                    " pixels, the limit is " + std::to_string(ImageLoader::GetMaxImagePixels()) + ")");

    // The 4 in the call asks for RGBA whatever the file holds; `channels` only receives the file's
    // own count.
    int w = 0, h = 0, channels = 0;
    const int length = int(bytes.size());
    // 16-bit samples come back as their high bytes, as libpng's strip does.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (data == nullptr) {
        const std::string reason = stbi_failure_reason();
        if (reason == "outofmem") return fail("too large (out of memory)");
        return fail("corrupt (" + reason + ")");
    }
    spr->width = w;
    spr->height = h;
    // The copy below needs Pixel to be four bytes in R, G, B, A order, as stb delivers them.
    const size_t decoded = size_t(w) * size_t(h);
    spr->pixels.resize(decoded);
    std::memcpy(spr->pixels.data(), data, decoded * sizeof(Pixel));
    stbi_image_free(data);
    return OK;
}

// `context` is the stream SaveImageResource passed in. A failed write is not reported here but
// stays in the stream's state, which is tested after encoding.
void WriteToFile(void* context, void* data, int size) {
    auto* out = static_cast<std::ofstream*>(context);
    out->write(static_cast<const char*>(data), size);
}

} // namespace

// A null pack means the disk. NO_FILE is returned only when the file cannot be opened; read
// errors, names not in the pack and bad data give FAIL.
ResultCode ImageLoader_STB::LoadImageResource(Sprite* spr, const std::string& sImageFile, ResourcePack* pack) {
    spr->pixels.clear();
    ResultCode result = FAIL;
    std::vector<unsigned char> bytes;
    if (pack == nullptr) {
        // Cleared so that an older error is not reported as the cause.
        errno = 0;
        FILE* file = std::fopen(sImageFile.c_str(), "rb");
        if (file == nullptr) {
            SetFileError("cannot load image", sImageFile, ReadCause(errno));
            spr->width = spr->height = 0;
            return NO_FILE;
        }
        unsigned char chunk[1 << 14];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        // fread gives 0 both at the end and on an error; only this flag tells them apart. It and
        // errno are taken before fclose, which ends the stream and may change errno.
        const bool readError = std::ferror(file) != 0;
        const int err = errno;
        std::fclose(file);
        if (readError)
            SetFileError("cannot load image", sImageFile, ReadCause(err));
        else
            result = Decode(spr, bytes, "cannot load image", sImageFile);
    } else if (pack->mapEntries.count(sImageFile) == 0) {
        SetFileError("cannot load image", sImageFile, "not in the resource pack");
    } else {
        ResourceBuffer buffer = pack->GetFileBuffer(sImageFile);
        bytes.assign(buffer.vBytes.begin(), buffer.vBytes.end());
        result = Decode(spr, bytes, "cannot load image from pack", sImageFile);
    }

    if (result != OK) {
        spr->width = spr->height = 0;
        spr->pixels.clear();
        // clear alone keeps the allocation; this asks for its release.
        spr->pixels.shrink_to_fit();
    }
    return result;
}

ResultCode ImageLoader_STB::SaveImageResource(Sprite* spr, const std::string& sImageFile) {
    // The encoder reads width x height pixels from the buffer, so a buffer of another size must
    // not reach it.
    if (spr == nullptr || spr->width <= 0 || spr->height <= 0 ||
        spr->pixels.size() != size_t(spr->width) * size_t(spr->height)) {
        SetFileError("cannot save image", sImageFile, spr == nullptr ? "no sprite" : "the sprite holds no image");
        return FAIL;
    }
    errno = 0;
    // Truncation empties an existing picture at once, so a failed save does not keep the old one.
    std::ofstream out(sImageFile, std::ios::binary | std::ios::trunc);
    if (!out) {
        SetFileError("cannot save image", sImageFile, WriteCause(errno));
        return FAIL;
    }
    const bool encoded = stbi_write_png_to_func(WriteToFile, &out, spr->width, spr->height, 4, spr->pixels.data(),
                                                spr->width * int(sizeof(Pixel))) != 0;
    // Pushes buffered bytes out so that a full disk shows in the state tested next; errno is saved
    // before close can change it.
    out.flush();
    const bool written = encoded && out.good();
    const int err = errno;
    out.close();
    if (!written || out.fail()) {
        // No half-written picture under the requested name, and only a plain file is removed.
        std::error_code ec;
        // symlink_status does not follow links, so a link or a device under this name is left in
        // place.
        if (std::filesystem::symlink_status(sImageFile, ec).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(sImageFile, ec);
        SetFileError("cannot save image", sImageFile, encoded ? WriteCause(err) : "out of memory");
        return FAIL;
    }
    return OK;
}

} // namespace quor
