#pragma once

// What both OpenGL renderers share. No GL header here: the fixed-function
// renderer builds against <GL/gl.h>, the shader one against the core or ES
// headers, and the two cannot meet in one file. The values are GL's own.

#include <algorithm>
#include <cstddef>
#include <iostream>

#include "quor/decal.h"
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

constexpr unsigned int kLineLoop = 0x0002, kLineStrip = 0x0003, kTriangles = 0x0004, kTriangleStrip = 0x0005,
                       kTriangleFan = 0x0006;

// The values above are GL's own. Each renderer checks them against the GL
// header it builds with, in its own source, where that header is included.
#define QUOR_GLSHARED_CHECK_AGAINST_GL_HEADER()                                                                        \
    static_assert(quor::glshared::kSrcAlpha == GL_SRC_ALPHA &&                                                         \
                  quor::glshared::kOneMinusSrcAlpha == GL_ONE_MINUS_SRC_ALPHA &&                                       \
                  quor::glshared::kDstColor == GL_DST_COLOR && quor::glshared::kOne == GL_ONE &&                       \
                  quor::glshared::kZero == GL_ZERO);                                                                   \
    static_assert(quor::glshared::kLineLoop == GL_LINE_LOOP && quor::glshared::kLineStrip == GL_LINE_STRIP &&          \
                  quor::glshared::kTriangles == GL_TRIANGLES && quor::glshared::kTriangleStrip == GL_TRIANGLE_STRIP && \
                  quor::glshared::kTriangleFan == GL_TRIANGLE_FAN)

// The primitive a decal instance is drawn as: wireframe outlines any shape.
// Vertices outside glBegin/glEnd are a GL error; a line strip is what a caller
// asking for lines most plausibly wants.
inline unsigned int DecalPrimitive(DecalMode mode, DecalStructure structure) {
    if (mode == DecalMode::WIREFRAME) return kLineLoop;
    switch (structure) {
    case DecalStructure::FAN: return kTriangleFan;
    case DecalStructure::STRIP: return kTriangleStrip;
    case DecalStructure::LIST: return kTriangles;
    case DecalStructure::LINE: return kLineStrip;
    }
    return kTriangleFan;
}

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

// A new context draws into the whole window until the engine gives it its
// viewport. getSize is the context's window-size call, viewport GL's.
template <class GetWindowSize, class SetViewport>
void ViewportToWindow(GetWindowSize getSize, SetViewport viewport, void* display, unsigned long window) {
    int width = 0, height = 0;
    getSize(display, window, &width, &height);
    viewport(0, 0, width, height);
}

} // namespace quor::glshared
