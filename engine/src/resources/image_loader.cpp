/*
 * Keeps one process-wide pixel limit, atomic so threads can share it.
 */
#include "quor/image_loader.h"

#include <atomic>

namespace quor {

namespace {
std::atomic<uint64_t> nImagePixelLimit{ImageLoader::nMaxImagePixels};
}

void ImageLoader::SetMaxImagePixels(uint64_t nPixels) {
    // Zero restores the built-in maximum; larger values are clamped to it.
    if (nPixels == 0 || nPixels > nMaxImagePixels) nPixels = nMaxImagePixels;
    // Relaxed suffices, as the limit publishes no other data.
    nImagePixelLimit.store(nPixels, std::memory_order_relaxed);
}

uint64_t ImageLoader::GetMaxImagePixels() { return nImagePixelLimit.load(std::memory_order_relaxed); }

} // namespace quor
