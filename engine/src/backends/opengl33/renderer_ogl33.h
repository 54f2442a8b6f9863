#pragma once

#include <cstdint>
#include <vector>

#include "quor/renderer.h"

namespace quor {

// Shader renderer on an OpenGL 3.3 core context (or OpenGL ES 3 / WebGL 2:
// the source compiles against either, see gl_api.h). It draws the pictures the
// fixed-function renderer draws, pixel for pixel, but batched: consecutive
// decal instances with the same texture, blend state, kind of primitive
// (triangles or a line kind) and depth flag share one vertex buffer upload
// and one draw call. Fans, strips and lists are drawn as the triangles GL
// makes of them; lines keep their primitive, one per instance through
// primitive restart. Anything that changes GL state, reads
// the frame or presents it draws the pending batch first.
//
// Most decals are quads: four corners, a texture rectangle, one tint and q 1.
// Such a decal goes to the GPU as one 52-byte record, and the vertex shader
// makes the two triangles of the fan from it (an instanced draw); batches
// whose q are all 1 are drawn by shaders without the projective divide.
// Uploads go into buffers made once, each batch at the next free range.
// Where the vertex stage runs on the CPU (Mesa's software rasterisers),
// an instanced quad costs six vertex shader runs against the indexed fan's
// four, more than the records save: there quads go up as vertices and
// indices. LUMENFORGE_GL33_QUADS=records or =indices overrides the choice.
//
// It also leaves out work whose result cannot be seen: a layer quad of a fully
// opaque, unfiltered texture with an opaque tint is drawn without blending
// (blending it in the normal mode gives the source exactly), the depth buffer
// is cleared only when a depth-tested decal follows a clear that asked for it,
// and a texture updated at its size keeps its storage. A texture updated again
// gets a second GL texture, and updates alternate between the two: writing
// into the one the previous frame still reads would make the driver wait.
class Renderer_OGL33 : public Renderer {
public:
    void PrepareDevice() override;
    // FAIL without a message when no 3.3 context can be made: the back-end
    // table then says so once and falls back.
    ResultCode CreateDevice(std::vector<void*> params, bool bFullScreen, bool bVSYNC) override;
    ResultCode DestroyDevice() override;
    void DisplayFrame() override;
    void PrepareDrawing() override;
    void SetDecalMode(const DecalMode& mode) override;
    void DrawLayerQuad(const v_2d<float>& offset, const v_2d<float>& scale, const Pixel tint) override;
    void DrawDecal(const DecalInstance& decal) override;
    uint32_t CreateTexture(const uint32_t width, const uint32_t height, const bool filtered, const bool clamp) override;
    void UpdateTexture(uint32_t id, Sprite* spr) override;
    void ReadTexture(uint32_t id, Sprite* spr) override;
    ResultCode ReadFrame(const v_2d<int>& pos, const v_2d<int>& size, Sprite* spr) override;
    uint32_t DeleteTexture(const uint32_t id) override;
    void ApplyTexture(uint32_t id) override;
    void UpdateViewport(const v_2d<int>& pos, const v_2d<int>& size) override;
    void ClearBuffer(Pixel p, bool bDepth) override;
    bool HasDevice() const override { return glContext != nullptr; }

    // One vertex as the shaders read it.
    struct Vertex {
        float x, y, z;
        float s, t, q;
        uint32_t rgba; // the Pixel's bytes: r, g, b, a
    };

    // One quad decal as the instanced shader reads it: corners in fan order,
    // the texture coordinates of corners 0 and 2 (corner 1 takes u of 0 and v
    // of 2, corner 3 u of 2 and v of 0), and the tint.
    struct Quad {
        float corners[8];
        float tex[4];
        uint32_t rgba;
    };

    // What a batch shares. blend is an index into the blend table, -1 for none.
    struct BatchKey {
        uint32_t texture = 0;
        int32_t blend = -1;
        uint32_t primitive = 0;
        bool depth = false;
        bool quads = false;    // Quad records rather than vertices and indices
        bool untinted = false; // a layer quad with a white tint
        bool operator==(const BatchKey&) const = default;
    };

private:
    struct TextureInfo {
        int32_t width = 0, height = 0; // size of the last upload; 0 before the first
        bool filtered = false;
        bool clamp = false;
        bool clampCoords = false;       // filtered and clamped: sampled as the fixed-function GL_CLAMP does
        bool opaque = false;            // every texel of the last upload has alpha 255
        uint32_t second = 0;            // the other GL texture, once the texture was updated twice
        bool sized[2] = {false, false}; // each has storage of width x height
        bool onSecond = false;          // the last upload went into the other
    };

    BatchKey Key(uint32_t texture, uint32_t primitive, bool depth);
    // Room for an instance's points, with its indices queued.
    Vertex* Queue(BatchKey key, uint32_t points);
    void Flush();
    // Copies bytes into the stream's buffer past what earlier batches use
    // (from its start again, on fresh storage, when full); their offset.
    struct Stream {
        uint32_t buffer = 0;
        size_t capacity = 0;
        size_t offset = 0;
    };
    size_t Upload(Stream& stream, uint32_t target, const void* data, size_t bytes);
    void BindArray(uint32_t array);
    void ApplyState(const BatchKey& key);
    TextureInfo* Info(uint32_t id);
    uint32_t GLName(uint32_t id);
    void Bind(uint32_t name);
    void SetParameters(bool filtered, bool clamp);
    bool LoadApi();
    bool BuildPrograms();
    void ReleaseObjects();

    void* glContext = nullptr;
    void* ptrDisplay = nullptr;
    const unsigned long* ptrWindow = nullptr;
    void* ptrVisualInfo = nullptr;

    // What the engine asked for.
    DecalMode nActiveDecalMode = DecalMode(-1);
    int32_t nBlend = -1;    // blend table row last set by a known mode
    bool bBlending = false; // PrepareDrawing turns it on
    uint32_t nApplied = 0;  // texture bound by the engine (0: none)
    bool bDepthClearPending = false;

    // What GL has, so unchanged state is not set again.
    uint32_t nGLTexture = 0;
    int32_t nGLBlend = -2; // -2: unknown
    bool bGLBlendOn = false;
    bool bGLDepthTest = false;
    bool bGLRestart = false; // primitive restart on

    // Objects of the device.
    // [vertices with q | vertices with q 1 | quad records | untinted layer]
    //   [coordinates as they are | clamped first]
    uint32_t nPrograms[4][2] = {};
    uint32_t nProgram = 0; // the one in use
    uint32_t nVertexArray = 0, nQuadArray = 0, nGLArray = 0;
    Stream sVertices, sIndices, sQuads;
    uint32_t nWhite = 0; // a white texel: what texture 0 stands for

    // Quads as records (false: as vertices and indices, like other decals).
    bool bQuadRecords = true;

    // The pending batch; storage kept from frame to frame.
    BatchKey batch;
    bool bProjective = false; // a vertex of the batch has q other than 1
    std::vector<Vertex> vVertices;
    std::vector<Quad> vQuads;
    std::vector<uint32_t> vIndices;
    std::vector<TextureInfo> vTextures; // indexed by texture id
};

} // namespace quor
