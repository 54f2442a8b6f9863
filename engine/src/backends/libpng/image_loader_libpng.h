#pragma once

#include <cstddef>
#include <cstdint>

#include <png.h>

namespace quor {

// libpng read callback for pack entries: the I/O pointer is a std::istream.
// A short read is a libpng error, so a cut-off entry fails instead of
// decoding whatever happened to be in the buffer.
void pngReadStream(png_structp png, png_bytep data, png_size_t length);

// Limits checked before any pixel memory is allocated, so that a hostile
// header cannot ask for more memory than any sprite of ours would need.
inline constexpr uint32_t nPngMaxSide = 1u << 15;
inline constexpr uint64_t nPngMaxPixels = uint64_t(1) << 26;

} // namespace quor
