#pragma once

// What both OpenGL renderers share. No GL header here: the fixed-function
// renderer builds against <GL/gl.h>, the shader one against the core or ES
// headers, and the two cannot meet in one file. The values are GL's own.

#include <algorithm>
#include <cstddef>
#include <iostream>

#include "quor/pixel.h"

namespace quor::glshared {

struct BlendFactors {
    unsigned int src;
    unsigned int dst;
};

constexpr unsigned int kZero = 0, kOne = 1, kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303, kDstColor = 0x0306;

// Indexed by DecalMode value.
constexpr BlendFactors kDecalBlend[] = {
    {kSrcAlpha, kOneMinusSrcAlpha}, // NORMAL
    {kSrcAlpha, kOne},              // ADDITIVE
    {kDstColor, kOneMinusSrcAlpha}, // MULTIPLICATIVE
    {kZero, kSrcAlpha},             // STENCIL
    {kOneMinusSrcAlpha, kSrcAlpha}, // ILLUMINATE
    {kSrcAlpha, kOneMinusSrcAlpha}, // WIREFRAME
};
constexpr int kDecalModes = int(sizeof(kDecalBlend) / sizeof(kDecalBlend[0]));

// GL hands read rows over bottom first, and the window shows no
// transparency: top row first, every pixel opaque.
inline void FrameRowsTopFirst(Pixel* data, size_t width, size_t height) {
    for (size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(data + top * width, data + (top + 1) * width, data + bottom * width);
    for (size_t i = 0; i < width * height; ++i) data[i].a = 255;
}

// Said once at start when vsync was not asked for but cannot be turned off.
inline void NoteSwapIntervalMissing() {
    std::cout << "NOTE: Could not disable VSYNC, glXSwapIntervalEXT() was not found!\n"
              << "      Everything else works as usual; the frame rate is simply\n"
              << "      held to the monitor's refresh rate.\n"
              << std::flush;
}

} // namespace quor::glshared
