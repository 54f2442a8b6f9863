#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "quor/decal.h"
#include "quor/pixel.h"
#include "quor/result_code.h"
#include "quor/v_2d.h"

namespace quor {

class Lumenforge;
class Sprite;

/// The graphics device: textures, layer quads, decal instances and presenting.
/// Programs do not call it; the engine does, and a replacement back end derives
/// from it. All positions are normalised device coordinates (-1 to 1, +y up).
/// Every call except the constructor and destructor runs on the engine thread,
/// between CreateDevice and DestroyDevice, with the device current there.
class Renderer {
public:
    virtual ~Renderer() = default;
    /// Unused by the engine; kept for back ends that need an early set-up step.
    virtual void PrepareDevice() = 0;
    /// Creates the device for the window the platform made. params holds the
    /// platform's handles (for X11: the display, the address of the window id
    /// and the visual). bVSYNC false asks for no wait on the vertical retrace.
    /// FAIL, with a message on stderr, when no device can be made.
    [[nodiscard]] virtual ResultCode CreateDevice(std::vector<void*> params, bool bFullScreen, bool bVSYNC) = 0;
    /// Destroys the device; no other call may follow.
    [[nodiscard]] virtual ResultCode DestroyDevice() = 0;
    /// Presents the finished frame (swaps the buffers).
    virtual void DisplayFrame() = 0;
    /// Turns blending on and resets it to DecalMode::NORMAL before layers are drawn.
    virtual void PrepareDrawing() = 0;
    /// Sets the blend function for the mode; a repeat of the current mode changes nothing.
    virtual void SetDecalMode(const DecalMode& mode) = 0;
    /// Draws the bound texture over the whole viewport, the texture window
    /// from offset to offset + scale (texture units) filling it, multiplied by tint.
    virtual void DrawLayerQuad(const v_2d<float>& offset, const v_2d<float>& scale, const Pixel tint) = 0;
    /// Draws one queued decal instance in its own mode and structure.
    virtual void DrawDecal(const DecalInstance& decal) = 0;
    /// Makes a texture and leaves it bound; returns its id. filtered: bilinear
    /// rather than nearest sampling; clamp: clamp rather than repeat at the
    /// edges. Storage comes with the first UpdateTexture.
    virtual uint32_t CreateTexture(const uint32_t width, const uint32_t height, const bool filtered = false,
                                   const bool clamp = true) = 0;
    /// Uploads the whole sprite into the bound texture (bind it with ApplyTexture first).
    virtual void UpdateTexture(uint32_t id, Sprite* spr) = 0;
    /// Reads a block of the sprite's size from the lower-left corner of the
    /// frame buffer into the sprite, bottom row first.
    virtual void ReadTexture(uint32_t id, Sprite* spr) = 0;
    /// Deletes the texture and returns its id. Harmless once the device is gone.
    virtual uint32_t DeleteTexture(const uint32_t id) = 0;
    /// Binds the texture for the following calls.
    virtual void ApplyTexture(uint32_t id) = 0;
    /// Sets the drawn rectangle in window pixels. With OpenGL, pos.y counts from
    /// the window's bottom edge.
    virtual void UpdateViewport(const v_2d<int>& pos, const v_2d<int>& size) = 0;
    /// Clears the frame to p, and the depth buffer too when bDepth is set.
    virtual void ClearBuffer(Pixel p, bool bDepth) = 0;
    /// Whether textures can be made now. A decal made while this is false
    /// gets its texture when the engine brings the device up. Renderers that
    /// do not say are taken to have their device at all times.
    virtual bool HasDevice() const { return true; }

    /// Reads the rectangle at pos (window pixels, counted from the bottom-left
    /// corner as for UpdateViewport) of size size from the frame being composed
    /// into spr, which it resizes to size; row 0 of spr is the top row of the
    /// rectangle. The engine calls it for screenshots, after composition and
    /// before DisplayFrame. A renderer that cannot read its frame back keeps
    /// this default, which reports FAIL and leaves spr alone.
    [[nodiscard]] virtual ResultCode ReadFrame(const v_2d<int>& pos, const v_2d<int>& size, Sprite* spr) {
        (void)pos;
        (void)size;
        (void)spr;
        return FAIL;
    }

    /// The engine, set whenever back ends are installed; the OpenGL renderer does not use it.
    static Lumenforge* ptrLMF;
};

/// The installed renderer, owned here for the life of the process. The engine
/// constructor installs the OpenGL one (UseHeadlessBackend a headless one).
extern std::unique_ptr<Renderer> renderer;

} // namespace quor
