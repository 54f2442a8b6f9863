#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <tuple>
#include <vector>

#include "quor/decal.h"
#include "quor/gamepad.h"
#include "quor/input.h"
#include "quor/key.h"
#include "quor/layer.h"
#include "quor/lmfx.h"
#include "quor/pixel.h"
#include "quor/replay.h"
#include "quor/result_code.h"
#include "quor/sound.h"
#include "quor/sprite.h"
#include "quor/v_2d.h"

namespace quor {

class Font;
class Session;
class PixelSink;
class TileMap;
class SoundSystem;
class GamepadSystem;
class WindowRequests;
class FramePacer;
class ScreenshotRequest;
namespace reload {
class Reloader;
}

/// A tab advances this many cells of the built-in font.
constexpr int32_t nTabSizeInSpaces = 4;

/// The engine. An application derives from it, sets sAppName in its
/// constructor, overrides OnUserCreate and OnUserUpdate, then calls Construct and
/// Start on one thread (typically main). Start runs everything else on its own
/// engine thread: the callbacks, every frame and all drawing. Unless a call says
/// otherwise, call members from the callbacks, on the engine thread. Positions
/// are logical screen pixels (x right, y down from the top-left of the screen)
/// unless a call says window pixels. ResultCode results are checked with
/// `!= quor::OK`: NO_FILE is negative, so `!result` would miss it.
//
// Below: the calls a game makes; then the state derived classes read
// (protected); then, marked, the engine internals that the platform and the
// engine's own subsystems call. Where each member is implemented:
// docs/layout.md, "The engine class".
class Lumenforge {
public:
    /// Installs the back ends (X11 window, OpenGL renderer, PNG loader) and
    /// points them at this engine. Opens no window: that is Start's job.
    Lumenforge();
    /// Releases layers and font; the back ends stay until the process ends.
    virtual ~Lumenforge();

    Lumenforge(const Lumenforge&) = delete;
    Lumenforge& operator=(const Lumenforge&) = delete;

    // ---- Application callbacks (virtual slots in this order; the last slot,
    // quor_ConfigureSystem, is with the engine internals below) ----
    /// Called once on the engine thread after the window and layer 0 exist,
    /// before the first frame: load sprites and decals here. Return false to stop
    /// at once (no frame runs, OnUserDestroy is not called). The default returns
    /// false, so every application overrides it.
    virtual bool OnUserCreate();
    /// Called every frame with the seconds since the previous frame (0 while a
    /// console that suspends time shows). Read input and draw here; return false to
    /// stop after this frame. The default returns false.
    virtual bool OnUserUpdate(float fElapsedTime);
    /// Called when the engine is about to stop (OnUserUpdate returned false or
    /// the window was closed). Return true to stop, false to keep running. The
    /// default returns true.
    virtual bool OnUserDestroy();
    /// Called when Enter ends text entry (outside the console), with the text
    /// entered. The default does nothing.
    virtual void OnTextEntryComplete(const std::string& sText);
    /// Called for each line entered in the console. Return true to keep the
    /// line in the command history. The default returns false.
    virtual bool OnConsoleCommand(const std::string& sCommand);
    /// Plots one pixel into the draw target at (x, y), in the draw target's
    /// pixels, obeying the pixel mode. Every software primitive, blit and text call
    /// plots through it, so an override sees every pixel. Returns true when a pixel
    /// was stored; false off the target, with no target, or when MASK skipped it.
    virtual bool Draw(int32_t x, int32_t y, Pixel p = WHITE);

    // ---- Lifecycle ----
    /// Sets the logical screen (screen_w x screen_h pixels), the size of one
    /// screen pixel in window pixels, full screen, vertical sync, whole-number
    /// scaling of the drawn area and, with screen_follows_window, a screen that
    /// takes the window's size at one window pixel per screen pixel. Call before
    /// Start, on the starting thread. FAIL when a size is zero or negative; do not
    /// call Start then.
    [[nodiscard]] ResultCode Construct(int32_t screen_w, int32_t screen_h, int32_t pixel_w, int32_t pixel_h,
                                       bool full_screen = false, bool vsync = false, bool integer_scaling = false,
                                       bool screen_follows_window = false);
    /// Opens the window, runs the engine thread (OnUserCreate, then frames until
    /// something stops the engine) and returns when it has stopped and the window
    /// is gone; call it from the thread that called Construct. OK after a normal
    /// run, also when OnUserCreate returned false. FAIL when there is no display,
    /// no graphics device, the window could not be cleaned up, or a recording or
    /// replay could not be completed; the reason is printed on stderr.
    [[nodiscard]] ResultCode Start();
    /// Asks the engine to stop after the current frame, for code outside
    /// OnUserUpdate (an extension, another thread); inside it, returning false
    /// stays the way to stop. OnUserDestroy is then asked as for any stop. Any
    /// thread; does nothing before Start.
    void RequestStop();
    /// Resizes the logical screen at run time: every layer is re-made at w x h
    /// (their pictures are lost) and the draw target goes back to layer 0. Engine
    /// thread only.
    void SetScreenSize(int32_t w, int32_t h);

    // ---- Input, window and viewport queries ----
    /// The state of key k in this frame (pressed, released, held); the same
    /// for the whole frame.
    HWButton GetKey(Key k) const;
    /// The state of mouse button b (Mouse::LEFT, RIGHT or MIDDLE; below
    /// nMouseButtons) in this frame.
    HWButton GetMouse(uint32_t b) const;
    /// The mouse's x in screen pixels, clamped to the screen; fixed for the frame.
    int32_t GetMouseX() const;
    /// The mouse's y in screen pixels, clamped to the screen; fixed for the frame.
    int32_t GetMouseY() const;
    /// The mouse position in screen pixels, clamped to the screen; fixed for
    /// the frame. It keeps its last value while the mouse is outside the window.
    const v_2d<int>& GetMousePos() const;
    /// Wheel movement in this frame only: +120 per notch away from the user,
    /// -120 towards; 0 when the wheel did not move.
    int32_t GetMouseWheel() const;
    /// The mouse position in window pixels, as last reported, not clamped.
    const v_2d<int>& GetWindowMouse() const;
    /// The window has the keyboard focus.
    bool IsFocused() const;
    /// Width of the logical screen in screen pixels.
    int32_t ScreenWidth() const;
    /// Height of the logical screen in screen pixels.
    int32_t ScreenHeight() const;
    /// The logical screen size in screen pixels.
    const v_2d<int>& GetScreenSize() const;
    /// Window pixels per screen pixel, as given to Construct ((1, 1) when the
    /// screen follows the window).
    const v_2d<int>& GetPixelSize() const;
    /// Whole window pixels per screen pixel of the drawn area; kept up to date
    /// only with integer scaling.
    const v_2d<int>& GetScreenPixelSize() const;
    /// The window's client size in window pixels.
    const v_2d<int>& GetWindowSize() const;
    /// The window's position as the platform reports it; always (0, 0) on Linux.
    const v_2d<int>& GetWindowPos() const;
    /// Frames counted in the last full second.
    uint32_t GetFPS() const;
    /// The measured duration of the last frame in seconds (not changed by the
    /// console or extensions, unlike OnUserUpdate's argument).
    float GetElapsedTime() const;
    /// Files dropped on the window in this frame; always empty on Linux.
    const std::vector<std::string>& GetDroppedFiles() const;
    /// Where the files of GetDroppedFiles were dropped, in screen pixels.
    const v_2d<int>& GetDroppedFilesPoint() const;
    /// Asks the platform to move and resize the window (window pixels).
    /// Accepted and ignored on Linux: OK, nothing changes. FAIL with no platform.
    [[nodiscard]] ResultCode SetWindowSize(const v_2d<int>& vPos, const v_2d<int>& vSize);
    /// Asks the platform to show or hide the window frame. Accepted and ignored
    /// on Linux: OK, nothing changes. FAIL with no platform.
    [[nodiscard]] ResultCode ShowWindowFrame(bool bShowFrame = true);
    /// Sets the window title to sTitle, in place of the engine's name and
    /// sAppName. The frame rate still follows it (" - FPS: 60") unless
    /// ShowFrameRateInTitle(false). Before Start it is shown when the window
    /// opens; after, at once. Engine thread once started.
    void SetWindowTitle(const std::string& sTitle);
    /// Ends the window title with the frame rate (true, the default) or not.
    /// Shown with the next title change or the next once-a-second report.
    void ShowFrameRateInTitle(bool bShow);
    /// Gives the window an icon: a copy of the sprite's pixels (transparent
    /// ones stay transparent; the desktop scales it, 32 x 32 or 64 x 64 suit
    /// most). Before Start it is given when the window opens. FAIL for an empty
    /// sprite, or when the window system refuses it; headless runs accept and
    /// ignore it.
    [[nodiscard]] ResultCode SetWindowIcon(const Sprite& icon);
    /// Switches between a window and full screen while the program runs (before
    /// Start, as Construct's full_screen). The new window size arrives as a
    /// resize, and the screen keeps its letterboxed fit (or, with
    /// screen_follows_window, takes the new size). With a window manager it is
    /// asked to do it; without one the window covers the screen itself. FAIL
    /// when the window system cannot; headless runs accept and ignore it.
    [[nodiscard]] ResultCode SetFullScreen(bool bFullScreen);
    /// The window is full screen, as last asked for by Construct or SetFullScreen.
    bool IsFullScreen() const;
    /// Keeps the shape of a screen pixel (the pixel size given to Construct)
    /// at every window size, full screen too. With integer scaling each screen
    /// pixel becomes k x (pixel width, pixel height) window pixels, k the
    /// largest whole number at which the screen fits both ways; without it the
    /// factor may be fractional. The rest of the window is black bars. Off by
    /// default: integer scaling then scales the two axes independently.
    /// Before Start or at run time.
    void SetKeepPixelShape(bool bKeep);
    /// True while SetKeepPixelShape(true) is in force.
    bool IsKeepingPixelShape() const;

    // ---- Gamepads (pads numbered 0 to nGamepads - 1) ----
    /// Pad n is connected. A pad keeps its number while it stays connected; a
    /// new pad takes the lowest free number, and a fifth waits for one to free.
    /// Every gamepad call is safe at any time (before Start, after it returns,
    /// with no pads, with any n): it then reports no pad.
    bool IsGamepadConnected(int n) const;
    /// Pad n's name as its back end knows it; empty when there is no pad n.
    std::string GetGamepadName(int n) const;
    /// Button b of pad n in this frame (pressed, released, held), as GetKey
    /// gives a key. A pad that goes away releases every button.
    HWButton GetGamepadButton(int n, GamepadButton b) const;
    /// Axis a of pad n in this frame, after the dead zone: sticks -1 to 1
    /// (x right, y down), triggers 0 to 1; 0 at rest and with no pad.
    float GetGamepadAxis(int n, GamepadAxis a) const;
    /// The dead zone, 0 to 0.99 (default 0.15): a stick whose distance from
    /// the centre is within it reads 0 on both axes, and beyond it the
    /// distance is rescaled to start at 0 and reach 1 at the rim, keeping the
    /// direction; a trigger is treated the same on its own.
    void SetGamepadDeadZone(float fDeadZone);
    /// The dead zone in use.
    float GetGamepadDeadZone() const;
    /// Runs pad n's motors: low- and high-frequency strengths 0 to 1, for
    /// fSeconds (0 stops them). Does nothing when the pad has no motors.
    void SetGamepadRumble(int n, float fLow, float fHigh, float fSeconds);
    /// Adds mapping lines in SDL's controller-mapping format
    /// ("guid,name,a:b0,b:b1,...", one pad a line), for pads the built-in
    /// database does not know. Any time; lines loaded before Start apply from
    /// Start. NO_FILE when the file cannot be read, FAIL when it holds no
    /// mapping or the back end refused them all.
    [[nodiscard]] ResultCode LoadGamepadMappings(const std::string& sFile);

    // ---- Layers and draw targets ----
    /// Adds a screen-sized layer, hidden and not dirty, and returns its index.
    /// Layers beneath others have higher indices; layer 0 is on top. Layers are
    /// never removed. Engine thread, from OnUserCreate on.
    uint32_t CreateLayer();
    /// The layers, for direct changes; owned by the engine. Engine thread only.
    std::vector<LayerDesc>& GetLayers();
    /// Makes software drawing go into target (borrowed: keep it alive while it
    /// is the target). Null goes back to layer 0. Decals keep going to the current
    /// target layer.
    void SetDrawTarget(Sprite* target);
    /// Makes software drawing and decals go to a layer. bDirty true marks it for
    /// upload, which the picture needs to change on screen (layer 0 is uploaded
    /// every frame anyway); false also clears a pending upload. A layer index
    /// that does not exist changes nothing.
    void SetDrawTarget(uint8_t layer, bool bDirty = false);
    /// The sprite software drawing goes into; null before layer 0 exists.
    Sprite* GetDrawTarget() const;
    /// Width of the draw target, or 0 when there is none.
    int32_t GetDrawTargetWidth() const;
    /// Height of the draw target, or 0 when there is none.
    int32_t GetDrawTargetHeight() const;
    /// Shows or hides a layer (layer 0 is always shown). Unknown indices are ignored.
    void EnableLayer(uint8_t layer, bool b);
    /// Shifts a layer's picture, in texture units: 1 is the whole width or
    /// height of the layer. Unknown indices are ignored.
    void SetLayerOffset(uint8_t layer, const v_2d<float>& offset);
    /// Same as the v_2d form, with the offset given as x and y.
    void SetLayerOffset(uint8_t layer, float x, float y);
    /// Sets the part of a layer's texture that fills the screen: 1 all of it,
    /// 0.5 half of it shown twice as large. Unknown indices are ignored.
    void SetLayerScale(uint8_t layer, const v_2d<float>& scale);
    /// Same as the v_2d form, with the scale given as x and y.
    void SetLayerScale(uint8_t layer, float x, float y);
    /// Multiplies a layer's picture by tint when it is drawn. Unknown indices
    /// are ignored.
    void SetLayerTint(uint8_t layer, const Pixel& tint);
    /// Draws a layer by calling f (on the engine thread) instead of the engine's
    /// own drawing; an empty f switches back. Unknown indices are ignored.
    void SetLayerCustomRenderFunction(uint8_t layer, std::function<void()> f);

    // ---- Software drawing ----
    /// Plots one pixel at pos through the virtual Draw.
    bool Draw(const v_2d<int>& pos, Pixel p = WHITE);
    /// Sets how Draw writes pixels: NORMAL, MASK or ALPHA (CUSTOM reuses the
    /// function last given).
    void SetPixelMode(Pixel::Mode m);
    /// Switches to CUSTOM mode: Draw stores pixelMode(x, y, new pixel, pixel in
    /// the target). The function is called on the engine thread for every pixel,
    /// also off the target.
    void SetPixelMode(std::function<Pixel(int x, int y, const Pixel& pSource, const Pixel& pDest)> pixelMode);
    /// The current pixel mode.
    Pixel::Mode GetPixelMode();
    /// Sets the extra opacity of ALPHA mode, clamped to 0..1 (1 by default).
    void SetPixelBlend(float fBlend);
    /// Fills the whole draw target with p, bypassing Draw and the pixel mode.
    void Clear(Pixel p);
    /// Clears the window's frame buffer (not a sprite) to p, and its depth
    /// buffer when bDepth is set. For manual rendering.
    void ClearBuffer(Pixel p, bool bDepth = true);
    /// With enable false, changed layer pictures are no longer uploaded to
    /// their textures (what is on screen stays); true resumes uploading.
    void EnablePixelTransfer(bool enable = true);
    /// The built-in font's 128 x 48 sprite (borrowed). Decal text shows a change
    /// only after the font decal's Update.
    Sprite* GetFontSprite();

    /// Draws a line from (x1, y1) to (x2, y2), both ends included, clipped to
    /// the screen. pattern is a repeating 32-pixel on/off mask, highest bit first;
    /// 0xFFFFFFFF is solid.
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Pixel p = WHITE, uint32_t pattern = 0xFFFFFFFF);
    /// Draws a line from pos1 to pos2; see the integer form.
    void DrawLine(const v_2d<int>& pos1, const v_2d<int>& pos2, Pixel p = WHITE, uint32_t pattern = 0xFFFFFFFF);
    /// Clips a segment in place to the screen rectangle; false when none of it
    /// is on screen.
    bool ClipLineToScreen(v_2d<int>& in_p1, v_2d<int>& in_p2);
    /// Draws a circle outline around (x, y). Each bit of mask draws one eighth,
    /// clockwise from 12 o'clock (0x01 from 12 to half past 1); 0xFF is whole.
    void DrawCircle(int32_t x, int32_t y, int32_t radius, Pixel p = WHITE, uint8_t mask = 0xFF);
    /// Draws a circle outline around pos; see the integer form.
    void DrawCircle(const v_2d<int>& pos, int32_t radius, Pixel p = WHITE, uint8_t mask = 0xFF);
    /// Draws a filled circle around (x, y).
    void FillCircle(int32_t x, int32_t y, int32_t radius, Pixel p = WHITE);
    /// Draws a filled circle around pos.
    void FillCircle(const v_2d<int>& pos, int32_t radius, Pixel p = WHITE);
    /// Draws a rectangle outline covering columns x to x + w and rows y to y + h,
    /// both included: (w + 1) x (h + 1) pixels.
    void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h, Pixel p = WHITE);
    /// Draws a rectangle outline from pos to pos + size, both included.
    void DrawRect(const v_2d<int>& pos, const v_2d<int>& size, Pixel p = WHITE);
    /// Fills the w x h block whose top-left is (x, y), clipped to the draw target.
    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, Pixel p = WHITE);
    /// Fills the size block whose top-left is pos, clipped to the draw target.
    void FillRect(const v_2d<int>& pos, const v_2d<int>& size, Pixel p = WHITE);
    /// Draws a triangle outline: the three sides between (x1, y1), (x2, y2)
    /// and (x3, y3), each as DrawLine draws it.
    void DrawTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, Pixel p = WHITE);
    /// Same as the integer form, with the corners given as pos1, pos2 and pos3.
    void DrawTriangle(const v_2d<int>& pos1, const v_2d<int>& pos2, const v_2d<int>& pos3, Pixel p = WHITE);
    /// Draws a filled triangle with corners (x1, y1), (x2, y2) and (x3, y3).
    void FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, Pixel p = WHITE);
    /// Same as the integer form, with the corners given as pos1, pos2 and pos3.
    void FillTriangle(const v_2d<int>& pos1, const v_2d<int>& pos2, const v_2d<int>& pos3, Pixel p = WHITE);

    // ---- Sprite blitting ----
    /// Draws a whole sprite with its top-left at (x, y), each pixel enlarged to
    /// a scale x scale block (0 and 1 draw it as is) and mirrored by flip
    /// (Sprite::HORIZONTAL | Sprite::VERTICAL). Every pixel goes through Draw, so
    /// the pixel mode applies: MASK leaves transparent pixels out. A null sprite
    /// draws nothing.
    void DrawSprite(int32_t x, int32_t y, Sprite* sprite, uint32_t scale = 1, uint8_t flip = Sprite::NONE);
    /// Draws a whole sprite with its top-left at pos; see the integer form.
    void DrawSprite(const v_2d<int>& pos, Sprite* sprite, uint32_t scale = 1, uint8_t flip = Sprite::NONE);
    /// Draws the w x h part of a sprite whose top-left is (ox, oy) in the
    /// sprite (a cell of a sheet) with its top-left at (x, y); scale and flip as
    /// for DrawSprite. Parts outside the sprite read as its sample mode says.
    void DrawPartialSprite(int32_t x, int32_t y, Sprite* sprite, int32_t ox, int32_t oy, int32_t w, int32_t h,
                           uint32_t scale = 1, uint8_t flip = Sprite::NONE);
    /// Draws the size part of a sprite from sourcepos with its top-left at pos;
    /// see the integer form.
    void DrawPartialSprite(const v_2d<int>& pos, Sprite* sprite, const v_2d<int>& sourcepos, const v_2d<int>& size,
                           uint32_t scale = 1, uint8_t flip = Sprite::NONE);

    // ---- Tile maps (quor/tilemap.h) ----
    /// Draws every visible tile layer of map, bottom first, into the draw
    /// target with the map's top-left at pos - scroll (each layer moved by its
    /// offset), visiting only the cells that reach the target. Opaque tiles
    /// draw as in MASK mode, translucent tiles and layers below full opacity
    /// blend as in ALPHA mode, whatever the pixel mode; it is left as it was.
    void DrawTileMap(const TileMap& map, const v_2d<int>& pos, const v_2d<int>& scroll = {0, 0});
    /// Draws one layer of map (an index into map.GetLayers()), also a hidden
    /// one, as DrawTileMap draws it; a layer without tiles draws nothing.
    void DrawTileMapLayer(const TileMap& map, size_t nLayer, const v_2d<int>& pos, const v_2d<int>& scroll = {0, 0});
    /// Queues the visible tile layers as decals on the target layer, one per
    /// cell on screen, each layer's opacity as the tint's alpha. The map makes
    /// its textures on first use, so draw and destroy it on the engine thread.
    void DrawTileMapDecal(const TileMap& map, const v_2d<float>& pos, const v_2d<float>& scroll = {0.0f, 0.0f});

    // ---- Textured triangles and polygons ----
    /// Draws a triangle in software with colours blended between its vertices
    /// and, when sprTex is not null, multiplied by the texture at the blended
    /// texture coordinates (0 to 1 across the sprite). Uses entries 0 to 2 of each
    /// list; positions in screen pixels.
    void FillTexturedTriangle(std::vector<v_2d<float>> vPoints, std::vector<v_2d<float>> vTex,
                              std::vector<Pixel> vColour, Sprite* sprTex);
    /// Draws the triangles of a vertex list in software, cut by structure (LIST,
    /// STRIP or FAN; LINE draws nothing), each as FillTexturedTriangle does. Draws
    /// nothing with fewer than three entries in any list.
    void FillTexturedPolygon(const std::vector<v_2d<float>>& vPoints, const std::vector<v_2d<float>>& vTex,
                             const std::vector<Pixel>& vColour, Sprite* sprTex,
                             DecalStructure structure = DecalStructure::LIST);

    // ---- Decals ----
    /// Sets the blend mode of decals queued from now on.
    void SetDecalMode(const DecalMode& mode);
    /// Sets how the vertices of polygon decals queued from now on form triangles.
    void SetDecalStructure(const DecalStructure& structure);

    /// Queues a whole decal with its top-left at pos, scaled and tinted, on the
    /// target layer; it is drawn after the layer's picture at the end of the
    /// frame. The decal (borrowed) must mirror a sprite and live until then.
    void DrawDecal(const v_2d<float>& pos, Decal* decal, const v_2d<float>& scale = {1.0f, 1.0f},
                   const Pixel& tint = WHITE);
    /// Queues the source_size part of a decal from source_pos (sprite pixels)
    /// with its top-left at pos, scaled. Its edges snap to the window's pixel grid
    /// and the source is inset slightly, so neighbouring sheet cells do not bleed in.
    void DrawPartialDecal(const v_2d<float>& pos, Decal* decal, const v_2d<float>& source_pos,
                          const v_2d<float>& source_size, const v_2d<float>& scale = {1.0f, 1.0f},
                          const Pixel& tint = WHITE);
    /// Queues the source_size part of a decal from source_pos (sprite pixels)
    /// stretched to size (screen pixels) at pos; no snapping.
    void DrawPartialDecal(const v_2d<float>& pos, const v_2d<float>& size, Decal* decal, const v_2d<float>& source_pos,
                          const v_2d<float>& source_size, const Pixel& tint = WHITE);
    /// Queues a polygon of elements vertices: positions in screen pixels,
    /// texture coordinates 0 to 1, one colour each; joined as the decal structure
    /// says. decal may be null for plain colours. Each array needs elements entries.
    void DrawExplicitDecal(Decal* decal, const v_2d<float>* pos, const v_2d<float>* uv, const Pixel* col,
                           uint32_t elements = 4);
    /// Queues a polygon (as DrawExplicitDecal) with one tint for all vertices;
    /// uv needs as many entries as pos.
    void DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<v_2d<float>>& uv,
                          const Pixel tint = WHITE);
    /// Queues a polygon with a tint per vertex; uv and tint need as many entries
    /// as pos.
    void DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<v_2d<float>>& uv,
                          const std::vector<Pixel>& tint);
    /// Queues a polygon with a colour per vertex, each multiplied by tint.
    void DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<v_2d<float>>& uv,
                          const std::vector<Pixel>& colours, const Pixel tint);
    /// Queues a polygon with a projective factor w per vertex (the texture is
    /// sampled at uv / w; pass uv already multiplied by w).
    void DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<float>& w,
                          const std::vector<v_2d<float>>& uv, const Pixel tint = WHITE);
    /// Queues a polygon with a projective factor and a colour per vertex, each
    /// colour multiplied by tint.
    void DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<float>& w,
                          const std::vector<v_2d<float>>& uv, const std::vector<Pixel>& colours, const Pixel tint);
    /// Queues a one-pixel line from pos1 to pos2.
    void DrawLineDecal(const v_2d<float>& pos1, const v_2d<float>& pos2, Pixel p = WHITE);
    /// Queues a rectangle outline from pos to pos + size.
    void DrawRectDecal(const v_2d<float>& pos, const v_2d<float>& size, const Pixel col = WHITE);
    /// Queues a filled rectangle from pos to pos + size.
    void FillRectDecal(const v_2d<float>& pos, const v_2d<float>& size, const Pixel col = WHITE);
    /// Queues a filled rectangle with a colour per corner (top-left,
    /// bottom-left, bottom-right, top-right), blended across.
    void GradientFillRectDecal(const v_2d<float>& pos, const v_2d<float>& size, const Pixel colTL, const Pixel colBL,
                               const Pixel colBR, const Pixel colTR);
    /// Queues a filled triangle.
    void FillTriangleDecal(const v_2d<float>& p0, const v_2d<float>& p1, const v_2d<float>& p2,
                           const Pixel col = WHITE);
    /// Queues a filled triangle with a colour per vertex, blended across.
    void GradientTriangleDecal(const v_2d<float>& p0, const v_2d<float>& p1, const v_2d<float>& p2, const Pixel c0,
                               const Pixel c1, const Pixel c2);
    /// Queues a whole decal turned by fAngle radians (clockwise on screen)
    /// about center (sprite pixels), which lands on pos; scaled and tinted. The
    /// decal must mirror a sprite.
    void DrawRotatedDecal(const v_2d<float>& pos, Decal* decal, float fAngle, const v_2d<float>& center = {0.0f, 0.0f},
                          const v_2d<float>& scale = {1.0f, 1.0f}, const Pixel& tint = WHITE);
    /// Queues the source_size part of a decal from source_pos, turned by fAngle
    /// radians about center (pixels of the part), which lands on pos.
    void DrawPartialRotatedDecal(const v_2d<float>& pos, Decal* decal, float fAngle, const v_2d<float>& center,
                                 const v_2d<float>& source_pos, const v_2d<float>& source_size,
                                 const v_2d<float>& scale = {1.0f, 1.0f}, const Pixel& tint = WHITE);
    /// Queues a whole decal mapped onto any four corners (top-left, bottom-left,
    /// bottom-right, top-right, screen pixels) in perspective. Corners whose
    /// diagonals are parallel queue nothing. A template only so that a const
    /// array, which the pointer form takes as well, is not an ambiguous call.
    template <size_t N>
        requires(N == 4)
    void DrawWarpedDecal(Decal* decal, const v_2d<float> (&pos)[N], const Pixel& tint = WHITE) {
        DrawWarpedDecal(decal, &pos[0], tint);
    }
    /// As the array form, with a pointer to four corners.
    void DrawWarpedDecal(Decal* decal, const v_2d<float>* pos, const Pixel& tint = WHITE);
    /// As the array form, with a std::array of four corners.
    void DrawWarpedDecal(Decal* decal, const std::array<v_2d<float>, 4>& pos, const Pixel& tint = WHITE);
    /// Queues the source_size part of a decal from source_pos mapped onto four
    /// corners, as DrawWarpedDecal does (a template for the same reason).
    template <size_t N>
        requires(N == 4)
    void DrawPartialWarpedDecal(Decal* decal, const v_2d<float> (&pos)[N], const v_2d<float>& source_pos,
                                const v_2d<float>& source_size, const Pixel& tint = WHITE) {
        DrawPartialWarpedDecal(decal, &pos[0], source_pos, source_size, tint);
    }
    /// As the array form, with a pointer to four corners.
    void DrawPartialWarpedDecal(Decal* decal, const v_2d<float>* pos, const v_2d<float>& source_pos,
                                const v_2d<float>& source_size, const Pixel& tint = WHITE);
    /// As the array form, with a std::array of four corners.
    void DrawPartialWarpedDecal(Decal* decal, const std::array<v_2d<float>, 4>& pos, const v_2d<float>& source_pos,
                                const v_2d<float>& source_size, const Pixel& tint = WHITE);

    // ---- Built-in font and text ----
    /// Width and height in pixels of s as DrawString draws it at scale 1
    /// (8 x 8 per character; a tab is 4 cells, a newline starts a line).
    v_2d<int> GetTextSize(const std::string& s);
    /// Width and height in pixels of s as DrawStringProp draws it at scale 1.
    v_2d<int> GetTextSizeProp(const std::string& s);
    /// Draws text in software with the built-in 8 x 8 font, top-left at (x, y),
    /// each font pixel a scale x scale block. Handles newline and tab; characters
    /// outside codes 32 to 127 draw nothing. Opaque colours draw in MASK mode,
    /// others in ALPHA, unless CUSTOM is set; the pixel mode is put back after.
    void DrawString(int32_t x, int32_t y, const std::string& sText, Pixel col = WHITE, uint32_t scale = 1);
    /// Draws text in software at pos; see the integer form.
    void DrawString(const v_2d<int>& pos, const std::string& sText, Pixel col = WHITE, uint32_t scale = 1);
    /// As DrawString, with each character as wide as its glyph (proportional).
    void DrawStringProp(int32_t x, int32_t y, const std::string& sText, Pixel col = WHITE, uint32_t scale = 1);
    /// As DrawString at pos, proportional.
    void DrawStringProp(const v_2d<int>& pos, const std::string& sText, Pixel col = WHITE, uint32_t scale = 1);
    /// Queues text as decals (one per character) with its top-left at pos,
    /// glyphs scaled by scale.
    void DrawStringDecal(const v_2d<float>& pos, const std::string& sText, const Pixel col = WHITE,
                         const v_2d<float>& scale = {1.0f, 1.0f});
    /// As DrawStringDecal, proportional.
    void DrawStringPropDecal(const v_2d<float>& pos, const std::string& sText, const Pixel col = WHITE,
                             const v_2d<float>& scale = {1.0f, 1.0f});
    /// Queues text as decals turned by fAngle radians about center (unscaled
    /// font pixels from the text's top-left), which lands on pos.
    void DrawRotatedStringDecal(const v_2d<float>& pos, const std::string& sText, const float fAngle,
                                const v_2d<float>& center = {0.0f, 0.0f}, const Pixel col = WHITE,
                                const v_2d<float>& scale = {1.0f, 1.0f});
    /// As DrawRotatedStringDecal, proportional.
    void DrawRotatedStringPropDecal(const v_2d<float>& pos, const std::string& sText, const float fAngle,
                                    const v_2d<float>& center = {0.0f, 0.0f}, const Pixel col = WHITE,
                                    const v_2d<float>& scale = {1.0f, 1.0f});

    // ---- Text with a loaded font (quor/font.h) ----
    /// As the calls above with font last: UTF-8 text in a loaded font, laid
    /// out by its advances, kerning and line height (scale 0 draws as 1). A
    /// null font is the built-in font, exactly as the call without it.
    /// Monochrome glyphs draw as the built-in font's do; anti-aliased ones in
    /// ALPHA mode (unless CUSTOM is set), their alpha scaled by the coverage.
    void DrawString(int32_t x, int32_t y, const std::string& utf8, Pixel col, uint32_t scale, const Font* font);
    /// Same as the call above, at a vector position.
    void DrawString(const v_2d<int>& pos, const std::string& utf8, Pixel col, uint32_t scale, const Font* font);
    /// Same as the call above, queued as decals at a fractional position and scale.
    void DrawStringDecal(const v_2d<float>& pos, const std::string& utf8, Pixel col, const v_2d<float>& scale,
                         const Font* font);
    /// The size in pixels of the text in that font (the built-in font's for null).
    v_2d<int> GetTextSize(const std::string& utf8, const Font* font);

    // ---- Text entry and console ----
    /// Starts text entry with sText and the cursor at its end, or stops it (the
    /// text stays readable). While on, key presses edit the line every frame
    /// (letters, digits, Left, Right, Backspace, Delete); Enter calls
    /// OnTextEntryComplete and stops it. Keys still reach GetKey as usual.
    void TextEntryEnable(bool bEnable, const std::string& sText = "");
    /// The text entered so far.
    std::string TextEntryGetString() const;
    /// The cursor's index into the text entered.
    int32_t TextEntryGetCursor() const;
    /// Text entry is on.
    bool IsTextEntryEnabled() const;
    /// Opens the console over layer 0: it shows ConsoleOut's text and an input
    /// line; each line entered goes to OnConsoleCommand. keyExit closes it. With
    /// bSuspendTime, OnUserUpdate gets 0 elapsed time while it shows.
    void ConsoleShow(const Key& keyExit, bool bSuspendTime = true);
    /// The console is open.
    bool IsConsoleShowing() const;
    /// Empties the console's text.
    void ConsoleClear();
    /// The stream the console shows; write to it like std::cout.
    std::stringstream& ConsoleOut();
    /// Sends std::cout to the console (true) or back to standard output (false).
    /// Pair every capture with one release.
    void ConsoleCaptureStdOut(bool bCapture);

    // ---- Screenshots and frame pacing ----
    /// Asks for a screenshot: once the current frame is composed (layers and
    /// decals, after OnUserUpdate and before it is shown), the frame loop reads
    /// the picture back from the graphics device and saves it as a PNG at
    /// sFile. The picture is the viewport (the logical screen at window
    /// resolution, without the letterbox bars), row 0 at the top. May be called
    /// from any callback on the engine thread; a second request in the same
    /// frame replaces the first. The outcome is GetScreenshotResult() once
    /// IsScreenshotPending() is false again.
    void SaveScreenshot(const std::string& sFile);
    /// True from SaveScreenshot until the frame loop has taken the picture.
    bool IsScreenshotPending() const;
    /// OK when the last screenshot was saved; FAIL when the renderer could not
    /// read the frame back or the file could not be written (and before any
    /// screenshot was asked for).
    [[nodiscard]] ResultCode GetScreenshotResult() const;
    /// Caps the frame rate: after presenting a frame the loop sleeps until
    /// 1 / fFramesPerSecond seconds have passed since the previous frame's
    /// deadline. 0 (the default) or less turns the cap off, and the loop runs
    /// as fast as the buffer swap allows. A frame that runs late is followed at
    /// once by the next, and is not made up for by later short ones. Rates below one frame an hour count as one
    /// frame an hour.
    void SetFrameRateLimit(float fFramesPerSecond);
    /// The cap set with SetFrameRateLimit; 0 when there is none.
    float GetFrameRateLimit() const;

    // ---- Sound (engine thread; also safe before Start and after it returns) ----
    /// Starts a voice playing sound and returns its handle. fVolume scales the
    /// samples (1 as they are, 0 silent, clamped to 0..4); fPitch scales speed
    /// and pitch together (2 an octave up and twice as fast, clamped to
    /// 1/64..8); fPan places a mono sound between left (-1) and right (+1) by
    /// the constant-power law (each side's gain is cos or sin of
    /// (fPan + 1) * 45 degrees, so the centre is 3 dB down on both sides;
    /// clamped to -1..1); a stereo sound plays its channels as they are and
    /// ignores fPan. With bLoop the voice repeats until stopped. Up to 64
    /// voices play at once; a 65th takes over the oldest voice that does not
    /// loop (that voice ends), and when all 64 loop the call returns a handle
    /// whose voice never plays. Handles are numbered in call order in every
    /// run alike. An empty sound, no audio device, or a call before Start or
    /// after shut-down plays nothing but still returns a fresh handle.
    Voice PlaySound(const Sound& sound, float fVolume = 1.0f, float fPitch = 1.0f, float fPan = 0.0f,
                    bool bLoop = false);
    /// Stops the voice at once; the handle then names no playing voice. An
    /// ended or empty handle is ignored.
    void StopVoice(Voice v);
    /// True while the voice is heard: started, not stopped or taken over, and
    /// not at the end of a sound that does not loop. False with no audio device.
    bool IsVoicePlaying(Voice v) const;
    /// Changes a playing voice's volume (as in PlaySound).
    void SetVoiceVolume(Voice v, float fVolume);
    /// Changes a playing voice's pitch (as in PlaySound).
    void SetVoicePitch(Voice v, float fPitch);
    /// Changes a playing voice's pan (as in PlaySound).
    void SetVoicePan(Voice v, float fPan);
    /// Makes a playing voice loop or, with false, end when its sound next ends.
    void SetVoiceLoop(Voice v, bool bLoop);
    /// Scales everything heard, voices and music (1 by default, clamped to
    /// 0..4). Kept across Start, so it may be set before.
    void SetMasterVolume(float fVolume);
    /// The master volume.
    float GetMasterVolume() const;
    /// Streams the music file sFile (the formats of Sound::LoadFromFile),
    /// decoded a piece at a time on a worker thread, never whole, in place of
    /// the music playing now. With bLoop it starts again at its end without a
    /// gap. With fCrossFadeSeconds above 0 the old piece fades out while the
    /// new one fades in over that time; otherwise the old one stops at once.
    /// NO_FILE when the file cannot be opened, FAIL when it cannot be decoded
    /// (GetLastFileError() says why); the music playing goes on then. With no
    /// audio device, before Start or after shut-down, OK for a file that
    /// decodes, and nothing plays.
    [[nodiscard]] ResultCode PlayMusic(const std::string& sFile, bool bLoop = true, float fCrossFadeSeconds = 0.0f);
    /// Pauses the music where it is.
    void PauseMusic();
    /// Resumes paused music where it was.
    void ResumeMusic();
    /// Stops the music (also a piece that is fading out).
    void StopMusic();
    /// Scales the music (1 by default, clamped to 0..4); kept across pieces.
    void SetMusicVolume(float fVolume);
    /// The music volume.
    float GetMusicVolume() const;
    /// True while a piece is playing and not paused. False with no audio device.
    bool IsMusicPlaying() const;

    // ---- Asset reload ----
    /// With bReload true, sprites loaded from files on disk (and the decals
    /// that mirror them) and sounds loaded from files load again when their
    /// file is written, replaced or deleted, at the start of the next frame on
    /// the engine thread. A file that does not load (caught half-written,
    /// damaged, deleted) leaves what was loaded before, with one line on
    /// stderr, and loads once it is whole again. Off by default; the
    /// environment variable LUMENFORGE_RELOAD=1 turns it on at Start for a
    /// program that does not call this. Never while a session is recorded or
    /// replayed (the replay must see the assets the recording saw). Watches
    /// through inotify on Linux; elsewhere nothing reloads. Any thread.
    void SetAssetReload(bool bReload);
    /// Asset reload is asked for (SetAssetReload or LUMENFORGE_RELOAD=1).
    bool IsAssetReloadOn() const;
    /// Calls fnReloaded on the engine thread with the absolute path of each
    /// file that loaded again, after its sprites and sounds have the new
    /// contents; an empty function stops it. Call before Start or on the engine thread.
    void SetAssetReloadCallback(std::function<void(const std::string& sFile)> fnReloaded);

    // ---- Headless runs, recording and replay (call before Start) ----
    /// Runs without a display: a platform with no window and a renderer with no
    /// GL device replace the usual ones. Frames, callbacks, layers and decal
    /// queues work as with a window; nothing is shown. Call before Start.
    void UseHeadlessBackend();
    /// Picks the renderer the window is drawn with: "gl10", the OpenGL 1.0
    /// fixed-function one (the default), or "gl33", the batched OpenGL 3.3
    /// shader one, which falls back to gl10 with a line on stderr where no
    /// 3.3 context can be made. The environment variable LUMENFORGE_RENDERER
    /// picks the same way for programs that do not call this. Call before
    /// Start. FAIL, changing nothing, for an unknown name (which stderr says,
    /// with the names there are), after
    /// UseHeadlessBackend, or while the device is up.
    [[nodiscard]] ResultCode UseRenderer(const std::string& sName);
    /// The renderer drawing the window: "gl10" or "gl33" (after a fallback,
    /// the one that took over; in the browser "gl33"), "headless" after
    /// UseHeadlessBackend, or empty when the program installed its own.
    std::string GetRendererName() const;
    /// Records the session into sFile: each frame's input, elapsed time and a
    /// hash of its picture. Call before Start, after the application name is set.
    /// FAIL when the file cannot be created; Start returns FAIL if the recording
    /// could not be completed.
    [[nodiscard]] ResultCode RecordTo(const std::string& sFile);
    /// Runs the recorded session again, the recorded input and frame times
    /// standing in for the platform's and the clock's, and compares each frame's
    /// picture hash. Call before Start, after the application name is set. FAIL,
    /// with the reason in GetReplayResult().sError, for a recording that is
    /// unreadable, damaged, truncated, newer than this engine or made by another
    /// program.
    [[nodiscard]] ResultCode ReplayFrom(const std::string& sFile);
    /// The outcome of ReplayFrom and, after Start returns, of the replay.
    const ReplayResult& GetReplayResult() const;

    // ---- Extensions and manual composition (for extensions, and programs
    // that compose the layers themselves) ----
    /// Registers an extension (borrowed; keep it alive until Start returns).
    /// Registering it again changes nothing.
    void lmfx_Register(LMFX* extension);
    /// With b true the frame loop stops setting the viewport, clearing and
    /// drawing layers; the application does that itself with the adv_ calls. The
    /// frame is still presented.
    void adv_ManualRenderEnable(bool b);
    /// Restricts the following drawing to a rectangle of the screen (screen
    /// pixels), optionally clearing it. With bScaleToScreen false, decal positions
    /// address the rectangle one to one; with true, the whole screen is squeezed
    /// into it. For manual rendering.
    void adv_HardwareClip(bool bScaleToScreen, const v_2d<int>& vClipPos, const v_2d<int>& vClipSize,
                          bool bClear = false);
    /// Draws one visible layer now (or calls its custom function), placing its
    /// picture by its offset (screen pixels) and scale. The index must exist. For
    /// manual rendering.
    void adv_FlushLayer(size_t layer);
    /// Draws one layer's queued decals now and empties its queue. The index must
    /// exist. For manual rendering.
    void adv_FlushLayerDecals(size_t layer);

protected:
    // ---- The engine's state, which derived classes read and write by these
    // names ----
    /// True while the frame loop is to keep running; the only state the
    /// starting thread and the engine thread share.
    static std::atomic<bool> bAtomActive;

    /// The application's name, shown in the window title; set it in your
    /// constructor.
    std::string sAppName;
    /// The sprite software drawing goes into (borrowed).
    Sprite* pDrawTarget = nullptr;
    /// The current pixel mode.
    Pixel::Mode nPixelMode = Pixel::NORMAL;
    /// Extra opacity of ALPHA mode, 0..1.
    float fBlendFactor = 1.0f;
    /// Logical screen size in screen pixels.
    v_2d<int> vScreenSize{256, 240};
    /// 1 / screen size; maps decal positions to the viewport.
    v_2d<float> vInvScreenSize{1.0f / 256.0f, 1.0f / 240.0f};
    /// What the platform reported up to now: the one record every platform
    /// callback writes, latched by the frame loop once a frame (quor_LatchInput).
    InputRecord input{.window = {.vPixelSize = {4, 4}, .vScreenPixelSize = {4, 4}}};
    // The references below are the record's fields under the names they have
    // always had here. Each is kept, with the type it has always had, because
    // derived classes may read it by that name; so are the four that nothing in
    // this tree reads any more (vMousePosPending, nMouseWheelPending,
    // vDroppedFilesPending, vDroppedFilesPointPending).
    /// Key states as last reported, by Key value (input.bKeys).
    bool (&bKeyNewState)[256] = *reinterpret_cast<bool (*)[256]>(input.bKeys.data());
    /// Mouse button states as last reported (input.bButtons).
    bool (&bMouseNewState)[nMouseButtons] = *reinterpret_cast<bool (*)[nMouseButtons]>(input.bButtons.data());
    /// Window pixels per screen pixel (input.window.vPixelSize).
    v_2d<int>& vPixelSize = input.window.vPixelSize;
    /// Whole window pixels per screen pixel, integer scaling (input.window.vScreenPixelSize).
    v_2d<int>& vScreenPixelSize = input.window.vScreenPixelSize;
    /// Mouse position in screen pixels for this frame.
    v_2d<int> vMousePos{0, 0};
    /// Wheel movement for this frame.
    int32_t nMouseWheel = 0;
    /// Mouse position in screen pixels as last reported (input.vMousePos).
    v_2d<int>& vMousePosPending = input.vMousePos;
    /// Mouse position in window pixels (input.vWindowMouse).
    v_2d<int>& vWindowMouse = input.vWindowMouse;
    /// Wheel movement since the last frame (input.nWheel).
    int32_t& nMouseWheelPending = input.nWheel;
    /// Window position (input.window.vWindowPos).
    v_2d<int>& vWindowPos = input.window.vWindowPos;
    /// Window client size in window pixels (input.window.vWindowSize).
    v_2d<int>& vWindowSize = input.window.vWindowSize;
    /// Top-left of the drawn rectangle inside the window, window pixels
    /// (input.window.vViewportPos).
    v_2d<int>& vViewportPos = input.window.vViewportPos;
    /// Size of the drawn rectangle, window pixels (input.window.vViewportSize).
    v_2d<int>& vViewportSize = input.window.vViewportSize;
    /// Full-screen window.
    bool bFullScreen = false;
    /// One screen pixel in normalised device units (2 / screen size).
    v_2d<float> vPixelNdc{1.0f, 1.0f};
    /// The window has the keyboard focus (input.bKeyFocus).
    bool& bKeyFocus = input.bKeyFocus;
    /// The pointer has been over the window (input.bMouseFocus).
    bool& bMouseFocus = input.bMouseFocus;
    /// Keep the driver's vertical sync.
    bool bVSync = false;
    /// The screen takes the window's size.
    bool bScreenFollowsWindow = false;
    /// The window was resized; the frame loop resizes the screen
    /// (input.bResizePending).
    bool& bResizePending = input.bResizePending;
    /// Seconds towards the next frame-rate report.
    float fFpsTimer = 1.0f;
    /// Measured duration of the last frame, seconds.
    float fElapsedTime = 0.0f;
    /// Frames since the last frame-rate report.
    int32_t nFrameCount = 0;
    /// Layer pictures are not uploaded while set.
    bool bTextureTransferSuspended = false;
    /// The built-in font's sprite and decal.
    Renderable fontRenderable;
    /// The layers; 0 is the primary one, drawn on top.
    std::vector<LayerDesc> vLayers;
    /// The layer that receives drawing and decals.
    uint8_t nTargetLayer = 0;
    /// Frames counted in the last full second.
    uint32_t nFPS = 0;
    /// The application composes the layers itself.
    bool bManualRender = false;
    /// The drawn area is a whole multiple of the screen size.
    bool bIntegerScaling = false;
    /// One scale factor for both axes (SetKeepPixelShape).
    bool bKeepPixelShape = false;
    /// Blend mode given to new decals.
    DecalMode nDecalMode = DecalMode::NORMAL;
    /// Structure given to new decals.
    DecalStructure nDecalStructure = DecalStructure::FAN;
    /// The CUSTOM pixel mode's function.
    std::function<Pixel(int x, int y, const Pixel& pSource, const Pixel& pDest)> fnPixelFunction;
    /// Start of the previous frame.
    std::chrono::time_point<std::chrono::system_clock> tpFramePrev;
    /// Start of the current frame.
    std::chrono::time_point<std::chrono::system_clock> tpFrameNow;
    /// Per character: first inked column and width, for proportional text.
    std::vector<v_2d<int>> vGlyphSpacing;
    /// Files dropped, latched for this frame.
    std::vector<std::string> vDroppedFiles;
    /// Files dropped since the last frame (input.vDroppedFiles).
    std::vector<std::string>& vDroppedFilesPending = input.vDroppedFiles;
    /// Where files were dropped, latched for this frame.
    v_2d<int> vDroppedFilesPoint{0, 0};
    /// Where files were dropped since the last frame (input.vDropPoint).
    v_2d<int>& vDroppedFilesPointPending = input.vDropPoint;
    /// The console is open.
    bool bConsoleShowing = false;
    /// The application gets zero elapsed time while the console shows.
    bool bConsoleSuspendTime = false;
    /// The key that closes the console.
    Key keyConsoleExit = Key::F1;
    /// Text waiting to be shown in the console.
    std::stringstream ssConsoleOutput;
    /// Standard output's own buffer while it is captured.
    std::streambuf* pSavedStdOutBuffer = nullptr;
    /// Console size in characters.
    v_2d<int> vConsoleSize{0, 0};
    /// Console output position, column and row.
    v_2d<int> vConsoleCursor{0, 0};
    /// Scale of the console's glyphs.
    v_2d<float> vConsoleCharScale{1.0f, 2.0f};
    /// The console's rows.
    std::vector<std::string> vConsoleLines;
    /// Accepted console commands, oldest first.
    std::list<std::string> lsCommandHistory;
    /// The history entry last recalled, or the end.
    std::list<std::string>::iterator itCommandHistory = lsCommandHistory.end();
    /// Text entry is on.
    bool bTextEntryEnabled = false;
    /// The text being entered.
    std::string sTextEntry;
    /// Cursor index into sTextEntry.
    int32_t nTextEntryCursor = 0;
    /// The text each key types, without and with Shift.
    std::vector<std::tuple<Key, std::string, std::string>> vKeyboardMap;
    /// Key states at the previous frame.
    bool bKeyOldState[256]{};
    /// Per-key states for this frame.
    HWButton keyboardState[256]{};
    /// Mouse button states at the previous frame.
    bool bMouseOldState[nMouseButtons]{};
    /// Per-button states for this frame.
    HWButton mouseState[nMouseButtons]{};
    /// Registered extensions (borrowed), in registration order.
    std::vector<LMFX*> vExtensions;

    /// How the frame cap (SetFrameRateLimit) waits; empty means
    /// std::this_thread::sleep_for. Tests replace it to see the wait asked for without waiting.
    std::function<void(std::chrono::nanoseconds)> fnFrameSleep;

private:
    // ---- The engine's own subsystems, each in its folder of engine/src ----
    // Recording or replay in progress; null for an ordinary run (replay/).
    std::shared_ptr<Session> pSession;
    // Voices, music and the audio device; silent until Start opens the device (sound/).
    std::unique_ptr<SoundSystem> pSound;
    // Pads: their numbers, this frame's buttons and axes, the back end (gamepad/).
    std::unique_ptr<GamepadSystem> pGamepads;
    // The window's own title and icon, asked for before or after it opens (core/window.cpp).
    std::unique_ptr<WindowRequests> pWindow;
    // The frame cap (core/frame_pacing.cpp).
    std::unique_ptr<FramePacer> pPacer;
    // A screenshot asked for, and the outcome of the last one (core/screenshot.cpp).
    std::unique_ptr<ScreenshotRequest> pScreenshot;
    // Asset reload: asked for, the reloader made on the first frame that
    // needs it, the game's callback, and whether the session refusal was said.
    std::atomic<bool> bAssetReload{false};
    bool bAssetReloadRefused = false;
    std::unique_ptr<reload::Reloader> pReloader;
    std::function<void(const std::string&)> fnAssetReloaded;

    void quor_ReloadAssets();
    void quor_SessionStart();
    bool quor_SessionBeginFrame(float& fFrameTime);
    void quor_SessionAfterEvents();
    void quor_SessionCompose();
    bool quor_SessionFinish();
    bool quor_SessionAllowsResume() const;
    // False in a replay, which runs as fast as it can: the cap is pacing.
    bool quor_SessionPaces() const;

    // Builds the font sheet, the spacing table and the text-entry key map
    // without a texture, when text is first drawn before Start; start-up then
    // gives the sheet its texture. Does nothing once the sheet exists.
    void quor_PrepareFontSheet();
    void quor_BuildFontTables();

    // ---- Software fast paths ----
    // The entry of Draw in the engine's own virtual table, taken while the
    // engine part of the object is constructed (see draw_override.cpp).
    const void* pOwnDrawEntry = quor_DrawEntry();
    const void* quor_DrawEntry() const;
    // Where this primitive call's pixels go: the draw target's rows when Draw
    // is the engine's own and the pixel mode has a row form, else Draw.
    PixelSink quor_PixelSink();
    // Instances the frame loop has drawn, kept with their storage so that
    // queuing the next frame's decals need not allocate.
    std::vector<DecalInstance> vDecalPool;
    void quor_RecycleDecals(std::vector<DecalInstance>& queue);

public:
    // ==================== Engine internals: not for applications ====================
    // Public because the back ends and the engine's own subsystems call them:
    // the engine itself (EngineThread, the quor_* start-up and frame members,
    // UpdateTextEntry, UpdateConsole) and the platform from its event handling
    // (quor_Update*, quor_DropFiles, quor_Terminate). Tests drive frames through
    // them too.

    /// Engine-internal: installs the back ends; called by the constructor
    /// (which calls this class's own version, never an override).
    virtual void quor_ConfigureSystem();

    // ---- Start-up and the frame loop ----
    /// Engine-internal: the body of the engine thread that Start runs.
    void EngineThread();
    /// Engine-internal: creates the graphics device, the font and layer 0.
    void quor_PrepareEngine();
    /// Engine-internal: runs one frame.
    void quor_CoreUpdate();
    /// Engine-internal: after the event step, takes the input record into this
    /// frame's state (key and button edges, pointer, wheel, dropped files),
    /// once a frame; a recording stores the record first, a replay replaces it.
    void quor_LatchInput();
    /// Engine-internal: the sound calls made in this frame, one compact record
    /// each, appended by the sound subsystem. The frame loop empties it (keeping
    /// its storage) before the event step; a recording stores it and a replay
    /// compares it.
    std::vector<uint8_t> quor_vFrameSoundCalls;
    /// Engine-internal: voices, music and the audio device behind the sound
    /// calls; the tests and benchmarks reach the rendered samples through it.
    SoundSystem* quor_GetSoundSystem();
    /// Engine-internal: the pads' numbers, edges and back end.
    GamepadSystem* quor_GetGamepadSystem();
    /// Engine-internal: builds the font and the text-entry key table.
    void quor_ConstructFontSheet();
    /// Engine-internal: marks the engine running again.
    void quor_Reanimate();
    /// Asks the engine to stop after the current frame, as a close request in
    /// the input record; the platform calls it when the window is closed.
    /// OnUserDestroy is then asked as for any stop.
    void quor_Terminate();
    /// True while the frame loop is to keep running.
    bool quor_IsRunning();
    /// Engine-internal: true when this object's Draw is the engine's own (no
    /// class between it and the engine overrides it), so the software
    /// primitives may store into the draw target's rows instead of calling it.
    bool quor_DrawIsOwn() const;
    /// Engine-internal: applies this frame's key presses to the text entry line.
    void UpdateTextEntry();
    /// Engine-internal: draws the console for this frame.
    void UpdateConsole();

    // ---- Platform callbacks (engine thread) ----
    /// Engine-internal: recomputes the letterboxed rectangle the screen is
    /// drawn in, from the window size.
    void quor_UpdateViewport();
    /// Platform callback: the window moved to (x, y).
    void quor_UpdateWindowPos(int32_t x, int32_t y);
    /// Platform callback: the window's client area is now x by y window pixels.
    void quor_UpdateWindowSize(int32_t x, int32_t y);
    /// Platform callback: the wheel moved by delta (120 per notch, positive away
    /// from the user).
    void quor_UpdateMouseWheel(int32_t delta);
    /// Platform callback: the pointer moved to window pixel (x, y).
    void quor_UpdateMouse(int32_t x, int32_t y);
    /// Platform callback: mouse button (below nMouseButtons) went down (true) or up.
    void quor_UpdateMouseState(int32_t button, bool state);
    /// Platform callback: key (a Key value, below 256) went down (true) or up.
    void quor_UpdateKeyState(int32_t key, bool state);
    /// Platform callback: the pointer entered (true) or left the window.
    void quor_UpdateMouseFocus(bool state);
    /// Platform callback: the window gained (true) or lost the keyboard focus.
    void quor_UpdateKeyFocus(bool state);
    /// Platform callback: files were dropped at window pixel (x, y).
    void quor_DropFiles(int32_t x, int32_t y, const std::vector<std::string>& vFiles);
};

} // namespace quor
