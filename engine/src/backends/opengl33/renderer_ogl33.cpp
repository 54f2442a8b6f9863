#include "backends/opengl33/renderer_ogl33.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

#include "backends/gl_shared.h"
#include "backends/opengl33/gl_api.h"
#include "quor/sprite.h"

namespace quor {

namespace {

using ogl33::api;
using ogl33::context;

constexpr uint32_t kRestart = 0xFFFFFFFFu;
// Each upload stream's first storage: room for about 20,000 quad decals.
constexpr size_t kStreamBytes = size_t(1) << 20;

// The blend functions of the decal modes.
constexpr const glshared::BlendFactors* kBlend = glshared::kDecalBlend;
constexpr int kBlendModes = glshared::kDecalModes;
QUOR_GLSHARED_CHECK_AGAINST_GL_HEADER();

// The vertex and fragment shaders after their version line; the same text is
// GLSL 3.30 and GLSL ES 3.00. The texture coordinate carries the decal's w as
// its third component and is divided per fragment, as the fixed-function q is;
// with AFFINE (every q of the batch is 1) the divide is left out.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aTex;
layout(location = 2) in vec4 aTint;
#ifdef AFFINE
out vec2 vTex;
#else
out vec3 vTex;
#endif
out vec4 vTint;
void main() {
#ifdef AFFINE
    vTex = aTex.xy;
#else
    vTex = aTex;
#endif
    vTint = aTint;
    gl_Position = vec4(aPos, 1.0);
}
)";

// The quad records: six vertices an instance, the fan's triangles (0, 1, 2)
// and (0, 2, 3), each corner's values taken as they are, so the picture is
// the one the same fan of vertices gives.
constexpr const char* kQuadVertexShader = R"(
layout(location = 0) in vec4 aCorners01;
layout(location = 1) in vec4 aCorners23;
layout(location = 2) in vec4 aTexRect;
layout(location = 3) in vec4 aTint;
out vec2 vTex;
out vec4 vTint;
void main() {
    int k = gl_VertexID;
    int c = k < 3 ? k : k == 3 ? 0 : k - 2;
    vec2 p = c == 0 ? aCorners01.xy : c == 1 ? aCorners01.zw : c == 2 ? aCorners23.xy : aCorners23.zw;
    vTex = vec2(c < 2 ? aTexRect.x : aTexRect.z, (c == 1 || c == 2) ? aTexRect.w : aTexRect.y);
    vTint = aTint;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Built for each vertex shader twice: the second with CLAMP_COORDS defined,
// standing in for the fixed-function GL_CLAMP on filtered textures:
// coordinates held to the texture, the border blended in at its edge.
// Separate programs rather than a uniform branch, which a software rasteriser
// may run both sides of.
constexpr const char* kFragmentShader = R"(
precision highp float;
uniform sampler2D uTexture;
#ifdef AFFINE
in vec2 vTex;
#else
in vec3 vTex;
#endif
in vec4 vTint;
out vec4 oColour;
void main() {
#if defined(AFFINE) && defined(CLAMP_COORDS)
    vec4 texel = texture(uTexture, clamp(vTex, 0.0, 1.0));
#elif defined(AFFINE)
    vec4 texel = texture(uTexture, vTex);
#elif defined(CLAMP_COORDS)
    vec4 texel = texture(uTexture, clamp(vTex.xy / vTex.z, 0.0, 1.0));
#else
    vec4 texel = textureProj(uTexture, vTex);
#endif
#ifdef UNTINTED
    oColour = texel;
#else
    oColour = texel * vTint;
#endif
}
)";

GLuint Compile(GLenum type, const char* defines, const char* body) {
    const GLuint shader = api.CreateShader(type);
    const char* parts[] = {context.sShaderVersion, defines, body};
    api.ShaderSource(shader, 3, parts, nullptr);
    api.CompileShader(shader);
    GLint ok = GL_FALSE;
    api.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_FALSE) {
        char log[512] = {};
        api.GetShaderInfoLog(shader, int(sizeof(log)), nullptr, log);
        std::cerr << "Lumenforge: shader did not compile: " << log << '\n';
        api.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Whether quads go up as records: not where the GL is a software
// rasteriser, unless LUMENFORGE_GL33_QUADS says otherwise.
bool QuadRecordsSuit() {
    if (const char* v = std::getenv("LUMENFORGE_GL33_QUADS")) {
        if (std::strcmp(v, "records") == 0) return true;
        if (std::strcmp(v, "indices") == 0) return false;
    }
    const unsigned char* name = api.GetString != nullptr ? api.GetString(GL_RENDERER) : nullptr;
    if (name == nullptr) return true;
    const char* s = reinterpret_cast<const char*>(name);
    return std::strstr(s, "llvmpipe") == nullptr && std::strstr(s, "softpipe") == nullptr;
}

bool AllOpaque(const Pixel* data, size_t count) {
    uint8_t all = 255;
    for (size_t i = 0; i < count; ++i) all &= data[i].a;
    return all == 255;
}

} // namespace

void Renderer_OGL33::PrepareDevice() {}

// A context that lacks an entry point would crash on its first call: say
// which one, and let the back-end table fall back instead.
bool Renderer_OGL33::LoadApi() {
    const bool loaded = context.LoadApi(api);
    if (const char* missing = MissingEntryPoint(api)) {
        std::cerr << "Lumenforge: the OpenGL 3.3 context offers no " << missing << '\n';
        return false;
    }
    return loaded;
}

ResultCode Renderer_OGL33::CreateDevice(std::vector<void*> params, bool /*bFullScreen*/, bool bVSYNC) {
    if (params.size() < 3 || params[0] == nullptr || params[1] == nullptr) return FAIL;
    ptrDisplay = params[0];
    ptrWindow = static_cast<const unsigned long*>(params[1]);
    ptrVisualInfo = params[2];

    glContext = context.Create(ptrDisplay, ptrVisualInfo);
    if (glContext == nullptr) return FAIL;
    if (!context.MakeCurrent(ptrDisplay, *ptrWindow, glContext) || !LoadApi() || !BuildPrograms()) {
        for (auto& row : nPrograms)
            for (uint32_t& program : row)
                if (program != 0) api.DeleteProgram(program);
        std::memset(nPrograms, 0, sizeof(nPrograms));
        (void)context.MakeCurrent(ptrDisplay, 0, nullptr);
        context.Destroy(ptrDisplay, glContext);
        glContext = nullptr;
        return FAIL;
    }

    bQuadRecords = QuadRecordsSuit();

    glshared::ViewportToWindow(context.GetWindowSize, api.Viewport, ptrDisplay, *ptrWindow);

    if (!bVSYNC && !context.SetSwapInterval(ptrDisplay, *ptrWindow, 0)) glshared::NoteSwapIntervalMissing();

    // Vertices and indices; the attributes point into the buffers at each
    // batch's offset when it is drawn.
    api.GenVertexArrays(1, &nVertexArray);
    api.BindVertexArray(nVertexArray);
    api.GenBuffers(1, &sVertices.buffer);
    api.BindBuffer(GL_ARRAY_BUFFER, sVertices.buffer);
    api.GenBuffers(1, &sIndices.buffer);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, sIndices.buffer);
    for (GLuint i = 0; i < 3; ++i) api.EnableVertexAttribArray(i);
    // Quad records, one an instance.
    api.GenVertexArrays(1, &nQuadArray);
    api.BindVertexArray(nQuadArray);
    api.GenBuffers(1, &sQuads.buffer);
    for (GLuint i = 0; i < 4; ++i) {
        api.EnableVertexAttribArray(i);
        api.VertexAttribDivisor(i, 1);
    }
    api.BindVertexArray(nVertexArray);
    nGLArray = nVertexArray;
#if defined(GL_PRIMITIVE_RESTART)
    // Set once, enabled only for the batches of lines that use it (see Flush).
    if (api.PrimitiveRestartIndex != nullptr) {
        api.PrimitiveRestartIndex(kRestart);
    }
#endif

    // Texture 0 draws the vertex colours alone, as an unbound texture does in
    // the fixed-function pipeline: a white texel multiplies them by one.
    const uint32_t white = 0xFFFFFFFFu;
    nWhite = CreateTexture(1, 1, false, true);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    Info(nWhite)->width = Info(nWhite)->height = 1;
    Info(nWhite)->opaque = true;
    nApplied = 0;
    return OK;
}

bool Renderer_OGL33::BuildPrograms() {
    const char* vertexDefines[] = {"", "#define AFFINE 1\n", "", "#define AFFINE 1\n"};
    const char* fragmentDefines[4][2] = {
        {"", "#define CLAMP_COORDS 1\n"},
        {"#define AFFINE 1\n", "#define AFFINE 1\n#define CLAMP_COORDS 1\n"},
        {"#define AFFINE 1\n", "#define AFFINE 1\n#define CLAMP_COORDS 1\n"},
        {"#define AFFINE 1\n#define UNTINTED 1\n", "#define AFFINE 1\n#define UNTINTED 1\n#define CLAMP_COORDS 1\n"}};
    for (int kind = 0; kind < 4; ++kind) {
        for (int clamp = 0; clamp < 2; ++clamp) {
            const GLuint vs =
                Compile(GL_VERTEX_SHADER, vertexDefines[kind], kind == 2 ? kQuadVertexShader : kVertexShader);
            const GLuint fs = vs != 0 ? Compile(GL_FRAGMENT_SHADER, fragmentDefines[kind][clamp], kFragmentShader) : 0;
            if (fs == 0) {
                if (vs != 0) api.DeleteShader(vs);
                return false;
            }
            const GLuint program = api.CreateProgram();
            api.AttachShader(program, vs);
            api.AttachShader(program, fs);
            api.LinkProgram(program);
            api.DeleteShader(vs);
            api.DeleteShader(fs);
            GLint ok = GL_FALSE;
            api.GetProgramiv(program, GL_LINK_STATUS, &ok);
            if (ok == GL_FALSE) {
                char log[512] = {};
                api.GetProgramInfoLog(program, int(sizeof(log)), nullptr, log);
                std::cerr << "Lumenforge: shaders did not link: " << log << '\n';
                api.DeleteProgram(program);
                return false;
            }
            nPrograms[kind][clamp] = program;
            api.UseProgram(program);
            api.Uniform1i(api.GetUniformLocation(program, "uTexture"), 0);
        }
    }
    api.UseProgram(nPrograms[0][0]);
    nProgram = nPrograms[0][0];
    return true;
}

void Renderer_OGL33::ReleaseObjects() {
    for (Stream* stream : {&sVertices, &sIndices, &sQuads}) {
        api.DeleteBuffers(1, &stream->buffer);
        *stream = Stream{};
    }
    api.DeleteVertexArrays(1, &nVertexArray);
    api.DeleteVertexArrays(1, &nQuadArray);
    for (auto& row : nPrograms)
        for (uint32_t& program : row) {
            api.DeleteProgram(program);
            program = 0;
        }
    nVertexArray = nQuadArray = nGLArray = nProgram = 0;
}

ResultCode Renderer_OGL33::DestroyDevice() {
    if (glContext == nullptr) return OK;
    ReleaseObjects();
    (void)context.MakeCurrent(ptrDisplay, 0, nullptr);
    context.Destroy(ptrDisplay, glContext);
    glContext = nullptr;
    // A new context starts with GL's defaults, and without our textures.
    vVertices.clear();
    vIndices.clear();
    vQuads.clear();
    vTextures.clear();
    nActiveDecalMode = DecalMode(-1);
    nBlend = -1;
    nGLBlend = -2;
    bBlending = bGLBlendOn = bGLDepthTest = bGLRestart = bProjective = false;
    nApplied = nGLTexture = nWhite = 0;
    return OK;
}

void Renderer_OGL33::DisplayFrame() {
    if (glContext == nullptr) return;
    Flush();
    context.SwapBuffers(ptrDisplay, *ptrWindow);
}

void Renderer_OGL33::PrepareDrawing() {
    bBlending = true;
    nActiveDecalMode = DecalMode::NORMAL;
    nBlend = int32_t(DecalMode::NORMAL);
}

void Renderer_OGL33::SetDecalMode(const DecalMode& mode) {
    if (mode == nActiveDecalMode) return;
    const int m = int(mode);
    if (m >= 0 && m < kBlendModes) nBlend = m;
    nActiveDecalMode = mode;
}

Renderer_OGL33::BatchKey Renderer_OGL33::Key(uint32_t texture, uint32_t primitive, bool depth) {
    // Texture 0, or an id that names no texture of ours, draws the colours alone.
    const TextureInfo* info = Info(texture);
    const bool known = texture != 0 && info != nullptr && info->width > 0;
    return BatchKey{known ? texture : nWhite, bBlending ? nBlend : -1, primitive, depth};
}

Renderer_OGL33::Vertex* Renderer_OGL33::Queue(BatchKey key, uint32_t points) {
    // Fans, strips and lists become the triangles GL would make of them, in
    // its order, so they share draws; lines keep their primitive, each
    // instance its own through primitive restart.
    const GLenum source = key.primitive;
    const bool triangles = source == GL_TRIANGLE_FAN || source == GL_TRIANGLE_STRIP || source == GL_TRIANGLES;
    if (triangles) key.primitive = GL_TRIANGLES;
    if ((!vIndices.empty() || !vQuads.empty()) && !(key == batch)) Flush();
    if (!vIndices.empty() && !triangles) vIndices.push_back(kRestart);
    batch = key;

    const uint32_t first = uint32_t(vVertices.size());
    vVertices.resize(first + points);
    size_t at = vIndices.size();
    const uint32_t tris = points < 3 ? 0 : source == GL_TRIANGLES ? points / 3 : points - 2;
    vIndices.resize(at + (triangles ? 3 * size_t(tris) : points));
    uint32_t* idx = vIndices.data() + at;
    if (source == GL_TRIANGLE_FAN) {
        for (uint32_t i = 0; i < tris; ++i, idx += 3) {
            idx[0] = first;
            idx[1] = first + i + 1;
            idx[2] = first + i + 2;
        }
    } else if (source == GL_TRIANGLE_STRIP) {
        for (uint32_t i = 0; i < tris; ++i, idx += 3) {
            idx[0] = first + i + (i & 1u);
            idx[1] = first + i + 1 - (i & 1u);
            idx[2] = first + i + 2;
        }
    } else {
        // Lists, and lines: the points in order (a list's leftover points are cut off above).
        const uint32_t n = triangles ? 3 * tris : points;
        for (uint32_t i = 0; i < n; ++i) idx[i] = first + i;
    }
    return vVertices.data() + first;
}

void Renderer_OGL33::DrawLayerQuad(const v_2d<float>& offset, const v_2d<float>& scale, const Pixel tint) {
    BatchKey key = Key(nApplied, GL_TRIANGLE_FAN, false);
    // Blending an opaque source in the normal mode gives the source exactly.
    const TextureInfo* info = Info(key.texture);
    if (key.blend >= 0 && kBlend[key.blend].src == GL_SRC_ALPHA && kBlend[key.blend].dst == GL_ONE_MINUS_SRC_ALPHA &&
        tint.a == 255 && info != nullptr && info->opaque && !info->filtered)
        key.blend = -1;
    // A white tint multiplies by one: the layer is drawn by a program that
    // samples and nothing more, which a software rasteriser can copy through.
    key.untinted = tint.n == WHITE.n;

    Vertex* v = Queue(key, 4);
    const float l = offset.x, r = offset.x + scale.x, t = offset.y, b = offset.y + scale.y;
    v[0] = {-1.0f, -1.0f, 0.0f, l, b, 1.0f, tint.n};
    v[1] = {-1.0f, 1.0f, 0.0f, l, t, 1.0f, tint.n};
    v[2] = {1.0f, 1.0f, 0.0f, r, t, 1.0f, tint.n};
    v[3] = {1.0f, -1.0f, 0.0f, r, b, 1.0f, tint.n};
}

namespace {

// Four corners with one tint, q 1 and a rectangle of texture coordinates in
// the order the decal calls write them: what a Quad record says exactly.
bool IsQuad(const DecalInstance& d) {
    const v_2d<float>* uv = d.uv.data();
    const float* w = d.w.data();
    const Pixel* tint = d.tint.data();
    return w[0] == 1.0f && w[1] == 1.0f && w[2] == 1.0f && w[3] == 1.0f && tint[1] == tint[0] && tint[2] == tint[0] &&
           tint[3] == tint[0] && uv[1].x == uv[0].x && uv[1].y == uv[2].y && uv[3].x == uv[2].x && uv[3].y == uv[0].y;
}

} // namespace

void Renderer_OGL33::DrawDecal(const DecalInstance& decal) {
    SetDecalMode(decal.mode);
    nApplied = decal.decal != nullptr ? uint32_t(decal.decal->id) : 0u;

    const GLenum primitive = glshared::DecalPrimitive(nActiveDecalMode, decal.structure);

    const uint32_t n = decal.points;
    if (n == 0) return;
    if (n == 4 && primitive == GL_TRIANGLE_FAN && !decal.depth) {
        BatchKey key = Key(nApplied, GL_TRIANGLES, false);
        key.quads = bQuadRecords && IsQuad(decal);
        if ((!vIndices.empty() || !vQuads.empty()) && !(key == batch)) Flush();
        batch = key;
        const v_2d<float>* p = decal.pos.data();
        const v_2d<float>* uv = decal.uv.data();
        if (key.quads) {
            vQuads.push_back({{p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y},
                              {uv[0].x, uv[0].y, uv[2].x, uv[2].y},
                              decal.tint[0].n});
            return;
        }
        // The fan's two triangles, as Queue makes them, written straight in.
        const uint32_t first = uint32_t(vVertices.size());
        const uint32_t fan[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
        vIndices.insert(vIndices.end(), fan, fan + 6);
        vVertices.resize(first + 4);
        Vertex* v = vVertices.data() + first;
        const float* w = decal.w.data();
        const Pixel* tint = decal.tint.data();
        for (int i = 0; i < 4; ++i) v[i] = {p[i].x, p[i].y, 0.0f, uv[i].x, uv[i].y, w[i], tint[i].n};
        bProjective |= w[0] != 1.0f || w[1] != 1.0f || w[2] != 1.0f || w[3] != 1.0f;
        return;
    }
    Vertex* v = Queue(Key(nApplied, primitive, decal.depth), n);
    for (uint32_t i = 0; i < n; ++i) {
        v[i] = {decal.pos[i].x, decal.pos[i].y, decal.depth ? decal.z[i] : 0.0f, decal.uv[i].x, decal.uv[i].y,
                decal.w[i],     decal.tint[i].n};
        bProjective |= decal.w[i] != 1.0f;
    }
}

void Renderer_OGL33::Bind(uint32_t name) {
    if (nGLTexture == name) return;
    api.BindTexture(GL_TEXTURE_2D, name);
    nGLTexture = name;
}

uint32_t Renderer_OGL33::GLName(uint32_t id) {
    const TextureInfo* info = Info(id);
    return info != nullptr && info->onSecond ? info->second : id;
}

void Renderer_OGL33::ApplyState(const BatchKey& key) {
    Bind(GLName(key.texture));
    const TextureInfo* info = Info(key.texture);
    const bool clampCoords = info != nullptr && info->clampCoords;
    const int kind = key.quads ? 2 : key.untinted ? 3 : bProjective ? 0 : 1;
    const uint32_t program = nPrograms[kind][clampCoords ? 1 : 0];
    if (nProgram != program) {
        api.UseProgram(program);
        nProgram = program;
    }
    const bool blendOn = key.blend >= 0;
    if (bGLBlendOn != blendOn) {
        if (blendOn)
            api.Enable(GL_BLEND);
        else
            api.Disable(GL_BLEND);
        bGLBlendOn = blendOn;
    }
    if (blendOn && nGLBlend != key.blend &&
        (nGLBlend < 0 || kBlend[nGLBlend].src != kBlend[key.blend].src ||
         kBlend[nGLBlend].dst != kBlend[key.blend].dst)) {
        api.BlendFunc(kBlend[key.blend].src, kBlend[key.blend].dst);
        nGLBlend = key.blend;
    }
    if (key.depth && bDepthClearPending) {
        api.Clear(GL_DEPTH_BUFFER_BIT);
        bDepthClearPending = false;
    }
    if (bGLDepthTest != key.depth) {
        if (key.depth)
            api.Enable(GL_DEPTH_TEST);
        else
            api.Disable(GL_DEPTH_TEST);
        bGLDepthTest = key.depth;
    }
}

void Renderer_OGL33::BindArray(uint32_t array) {
    if (nGLArray == array) return;
    api.BindVertexArray(array);
    nGLArray = array;
}

size_t Renderer_OGL33::Upload(Stream& stream, uint32_t target, const void* data, size_t bytes) {
    api.BindBuffer(target, stream.buffer);
    bool wrapped = false;
    if (bytes > stream.capacity) {
        // Storage once, grown only for a batch larger than any before.
        stream.capacity = std::max({bytes, 2 * stream.capacity, kStreamBytes});
        api.BufferData(target, std::ptrdiff_t(stream.capacity), nullptr, GL_STREAM_DRAW);
        stream.offset = 0;
    } else if (stream.offset + bytes > stream.capacity) {
        stream.offset = 0;
        wrapped = true;
    }
    const size_t at = stream.offset;
    void* to = nullptr;
    if (api.MapBufferRange != nullptr) {
        // Earlier batches' ranges are not touched, so the driver need not
        // wait for them; starting over, the old contents are given up.
        const GLbitfield access =
            GL_MAP_WRITE_BIT |
            (wrapped ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
        to = api.MapBufferRange(target, std::ptrdiff_t(at), std::ptrdiff_t(bytes), access);
    }
    if (to != nullptr) {
        std::memcpy(to, data, bytes);
        (void)api.UnmapBuffer(target);
    } else {
        if (wrapped) api.BufferData(target, std::ptrdiff_t(stream.capacity), nullptr, GL_STREAM_DRAW);
        api.BufferSubData(target, std::ptrdiff_t(at), std::ptrdiff_t(bytes), data);
    }
    stream.offset = (at + bytes + 63) & ~size_t(63);
    return at;
}

void Renderer_OGL33::Flush() {
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    if (!vQuads.empty()) {
        ApplyState(batch);
        BindArray(nQuadArray);
        const size_t base = Upload(sQuads, GL_ARRAY_BUFFER, vQuads.data(), vQuads.size() * sizeof(Quad));
        const int stride = int(sizeof(Quad));
        api.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(Quad, corners)));
        api.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(Quad, corners) + 16));
        api.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(Quad, tex)));
        api.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(base + offsetof(Quad, rgba)));
        api.DrawArraysInstanced(GL_TRIANGLES, 0, 6, int(vQuads.size()));
        vQuads.clear();
        return;
    }
    if (vIndices.empty()) {
        vVertices.clear(); // points of instances too short to draw anything
        bProjective = false;
        return;
    }
    ApplyState(batch);
    BindArray(nVertexArray);
    const size_t base = Upload(sVertices, GL_ARRAY_BUFFER, vVertices.data(), vVertices.size() * sizeof(Vertex));
    const int stride = int(sizeof(Vertex));
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(Vertex, x)));
    api.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(Vertex, s)));
    api.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(base + offsetof(Vertex, rgba)));
    const size_t indices =
        Upload(sIndices, GL_ELEMENT_ARRAY_BUFFER, vIndices.data(), vIndices.size() * sizeof(uint32_t));
#if defined(GL_PRIMITIVE_RESTART)
    // Triangles never hold the restart index; a software rasteriser scans
    // every index for it while restart is on.
    if (const bool restart = batch.primitive != GL_TRIANGLES;
        api.PrimitiveRestartIndex != nullptr && bGLRestart != restart) {
        if (restart)
            api.Enable(GL_PRIMITIVE_RESTART);
        else
            api.Disable(GL_PRIMITIVE_RESTART);
        bGLRestart = restart;
    }
#endif
    api.DrawElements(batch.primitive, int(vIndices.size()), GL_UNSIGNED_INT, at(indices));
    vVertices.clear();
    vIndices.clear();
    bProjective = false;
}

Renderer_OGL33::TextureInfo* Renderer_OGL33::Info(uint32_t id) {
    return id < vTextures.size() ? &vTextures[id] : nullptr;
}

uint32_t Renderer_OGL33::CreateTexture(const uint32_t /*width*/, const uint32_t /*height*/, const bool filtered,
                                       const bool clamp) {
    GLuint id = 0;
    api.GenTextures(1, &id);
    api.BindTexture(GL_TEXTURE_2D, id);
    nGLTexture = nApplied = id;
    SetParameters(filtered, clamp);
    if (id >= vTextures.size()) vTextures.resize(size_t(id) + 1);
    TextureInfo& info = vTextures[id];
    info = TextureInfo{};
    info.filtered = filtered;
    info.clamp = clamp;
#if defined(GL_CLAMP_TO_BORDER)
    info.clampCoords = clamp && filtered;
#endif
    return id;
}

void Renderer_OGL33::SetParameters(bool filtered, bool clamp) {
    const GLint filter = filtered ? GL_LINEAR : GL_NEAREST;
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Unfiltered, clamping to the edge texel is what GL_CLAMP does. Filtered,
    // GL_CLAMP blends the edge with the (transparent) border: coordinates are
    // clamped in the shader and sampled against that border.
#if defined(GL_CLAMP_TO_BORDER)
    const GLint wrap = !clamp ? GL_REPEAT : filtered ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
#else
    const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
#endif
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void Renderer_OGL33::UpdateTexture(uint32_t /*id*/, Sprite* spr) {
    // The pending batch may sample the texture as it was.
    Flush();
    TextureInfo* info = Info(nApplied);
    if (info == nullptr) {
        Bind(nApplied);
        api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, spr->width, spr->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       spr->GetData());
        return;
    }
    if (info->width == spr->width && info->height == spr->height) {
        // Same size again: into the other texture, which the frame before does not read.
        if (info->second == 0) {
            api.GenTextures(1, &info->second);
            Bind(info->second);
            SetParameters(info->filtered, info->clamp);
        }
        info->onSecond = !info->onSecond;
    } else {
        // A new size: new storage for the one in use; the other has none of it.
        info->sized[0] = info->sized[1] = false;
        info->width = spr->width;
        info->height = spr->height;
    }
    Bind(GLName(nApplied));
    bool& sized = info->sized[info->onSecond ? 1 : 0];
    if (sized)
        api.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, spr->width, spr->height, GL_RGBA, GL_UNSIGNED_BYTE, spr->GetData());
    else
        api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, spr->width, spr->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       spr->GetData());
    sized = true;
    info->opaque = AllOpaque(spr->GetData(), size_t(spr->width) * size_t(spr->height));
}

void Renderer_OGL33::ReadTexture(uint32_t /*id*/, Sprite* spr) {
    Flush();
    api.ReadPixels(0, 0, spr->width, spr->height, GL_RGBA, GL_UNSIGNED_BYTE, spr->GetData());
}

ResultCode Renderer_OGL33::ReadFrame(const v_2d<int>& pos, const v_2d<int>& size, Sprite* spr) {
    if (spr == nullptr || glContext == nullptr || size.x <= 0 || size.y <= 0) return FAIL;
    spr->SetSize(size.x, size.y);
    if (spr->width != size.x || spr->height != size.y) return FAIL;
    Flush();
    api.ReadPixels(pos.x, pos.y, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, spr->GetData());

    glshared::FrameRowsTopFirst(spr->GetData(), size_t(size.x), size_t(size.y));
    return OK;
}

uint32_t Renderer_OGL33::DeleteTexture(const uint32_t id) {
    if (glContext == nullptr) return id;
    Flush();
    const GLuint name = id;
    api.DeleteTextures(1, &name);
    if (nGLTexture == id) nGLTexture = 0;
    if (TextureInfo* info = Info(id)) {
        if (info->second != 0) {
            api.DeleteTextures(1, &info->second);
            if (nGLTexture == info->second) nGLTexture = 0;
        }
        *info = TextureInfo{};
    }
    return id;
}

void Renderer_OGL33::ApplyTexture(uint32_t id) { nApplied = id; }

void Renderer_OGL33::UpdateViewport(const v_2d<int>& pos, const v_2d<int>& size) {
    Flush();
    api.Viewport(pos.x, pos.y, size.x, size.y);
}

void Renderer_OGL33::ClearBuffer(Pixel p, bool bDepth) {
    Flush();
    api.ClearColor(float(p.r) / 255.0f, float(p.g) / 255.0f, float(p.b) / 255.0f, float(p.a) / 255.0f);
    api.Clear(GL_COLOR_BUFFER_BIT);
    // Only depth-tested decals read the depth buffer: clear it just before the first.
    if (bDepth) bDepthClearPending = true;
}

} // namespace quor
