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
#include "quor/key.h"
#include "quor/layer.h"
#include "quor/lmfx.h"
#include "quor/pixel.h"
#include "quor/replay.h"
#include "quor/result_code.h"
#include "quor/sprite.h"
#include "quor/v_2d.h"

namespace quor {

class Session;

// A tab advances this many cells of the built-in font.
constexpr int32_t nTabSizeInSpaces = 4;

// The engine. An application derives from it, overrides OnUserCreate and
// OnUserUpdate, calls Construct and then Start.
//
// Where the members are implemented (under engine/src/):
//   constructor, Construct, Start, SetScreenSize, EngineThread,
//   quor_PrepareEngine, default callbacks ............... core/lifecycle.cpp
//   quor_CoreUpdate: one frame, events to present;
//   where a frame is composed (layers, then decals) ....... core/frame_loop.cpp
//   input, window and viewport queries; quor_Update*,
//   quor_DropFiles: where platform events become state .... core/input.cpp
//   layers, draw targets, adv_* ........................... core/layers.cpp
//   lmfx_Register ......................................... core/lmfx.cpp
//   Draw: where a pixel is plotted; pixel modes, lines,
//   circles, rectangles, triangles, Clear ................. software/draw.cpp
//   DrawSprite, DrawPartialSprite ......................... software/blit.cpp
//   FillTexturedTriangle, FillTexturedPolygon ............. software/textured.cpp
//   SetDecalMode, SetDecalStructure, every *Decal call .... decals/decal_draw.cpp
//   quor_ConstructFontSheet ............................... text/font.cpp
//   DrawString*, GetTextSize* ............................. text/text.cpp
//   text entry and console ................................ text/console.cpp
//   UseHeadlessBackend, RecordTo, ReplayFrom .............. replay/session.cpp
// Which back ends exist and which one is installed: backends/backends.cpp.
// A key press enters in backends/x11/platform_linux.cpp (HandleSystemEvent),
// is translated in backends/x11/x11_events.h (DispatchEvent, mapKeys), lands
// in quor_UpdateKeyState and becomes this frame's key state in quor_CoreUpdate.
class Lumenforge {
public:
    Lumenforge();
    virtual ~Lumenforge();

    Lumenforge(const Lumenforge&) = delete;
    Lumenforge& operator=(const Lumenforge&) = delete;

    // ---- Application callbacks (virtual slots in this order; the last slot,
    // quor_ConfigureSystem, is with the engine internals below) ----
    virtual bool OnUserCreate();
    virtual bool OnUserUpdate(float fElapsedTime);
    virtual bool OnUserDestroy();
    virtual void OnTextEntryComplete(const std::string& sText);
    virtual bool OnConsoleCommand(const std::string& sCommand);
    // The plotting primitive: every software primitive plots through it.
    virtual bool Draw(int32_t x, int32_t y, Pixel p = WHITE);

    // ---- Lifecycle ----
    ResultCode Construct(int32_t screen_w, int32_t screen_h, int32_t pixel_w, int32_t pixel_h,
                         bool full_screen = false, bool vsync = false, bool integer_scaling = false,
                         bool screen_follows_window = false);
    ResultCode Start();
    void SetScreenSize(int32_t w, int32_t h);

    // ---- Input, window and viewport queries ----
    HWButton GetKey(Key k) const;
    HWButton GetMouse(uint32_t b) const;
    int32_t GetMouseX() const;
    int32_t GetMouseY() const;
    const v_2d<int>& GetMousePos() const;
    int32_t GetMouseWheel() const;
    const v_2d<int>& GetWindowMouse() const;
    bool IsFocused() const;
    int32_t ScreenWidth() const;
    int32_t ScreenHeight() const;
    const v_2d<int>& GetScreenSize() const;
    const v_2d<int>& GetPixelSize() const;
    const v_2d<int>& GetScreenPixelSize() const;
    const v_2d<int>& GetWindowSize() const;
    const v_2d<int>& GetWindowPos() const;
    uint32_t GetFPS() const;
    float GetElapsedTime() const;
    const std::vector<std::string>& GetDroppedFiles() const;
    const v_2d<int>& GetDroppedFilesPoint() const;
    ResultCode SetWindowSize(const v_2d<int>& vPos, const v_2d<int>& vSize);
    ResultCode ShowWindowFrame(bool bShowFrame = true);

    // ---- Layers and draw targets ----
    uint32_t CreateLayer();
    std::vector<LayerDesc>& GetLayers();
    void SetDrawTarget(Sprite* target);
    void SetDrawTarget(uint8_t layer, bool bDirty = false);
    Sprite* GetDrawTarget() const;
    int32_t GetDrawTargetWidth() const;
    int32_t GetDrawTargetHeight() const;
    void EnableLayer(uint8_t layer, bool b);
    void SetLayerOffset(uint8_t layer, const v_2d<float>& offset);
    void SetLayerOffset(uint8_t layer, float x, float y);
    void SetLayerScale(uint8_t layer, const v_2d<float>& scale);
    void SetLayerScale(uint8_t layer, float x, float y);
    void SetLayerTint(uint8_t layer, const Pixel& tint);
    void SetLayerCustomRenderFunction(uint8_t layer, std::function<void()> f);

    // ---- Software drawing ----
    bool Draw(const v_2d<int>& pos, Pixel p = WHITE);
    void SetPixelMode(Pixel::Mode m);
    void SetPixelMode(std::function<Pixel(int x, int y, const Pixel& pSource, const Pixel& pDest)> pixelMode);
    Pixel::Mode GetPixelMode();
    void SetPixelBlend(float fBlend);
    void Clear(Pixel p);
    void ClearBuffer(Pixel p, bool bDepth = true);
    void EnablePixelTransfer(bool enable = true);
    Sprite* GetFontSprite();

    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Pixel p = WHITE, uint32_t pattern = 0xFFFFFFFF);
    void DrawLine(const v_2d<int>& pos1, const v_2d<int>& pos2, Pixel p = WHITE, uint32_t pattern = 0xFFFFFFFF);
    bool ClipLineToScreen(v_2d<int>& in_p1, v_2d<int>& in_p2);
    void DrawCircle(int32_t x, int32_t y, int32_t radius, Pixel p = WHITE, uint8_t mask = 0xFF);
    void DrawCircle(const v_2d<int>& pos, int32_t radius, Pixel p = WHITE, uint8_t mask = 0xFF);
    void FillCircle(int32_t x, int32_t y, int32_t radius, Pixel p = WHITE);
    void FillCircle(const v_2d<int>& pos, int32_t radius, Pixel p = WHITE);
    void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h, Pixel p = WHITE);
    void DrawRect(const v_2d<int>& pos, const v_2d<int>& size, Pixel p = WHITE);
    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, Pixel p = WHITE);
    void FillRect(const v_2d<int>& pos, const v_2d<int>& size, Pixel p = WHITE);
    void DrawTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, Pixel p = WHITE);
    void DrawTriangle(const v_2d<int>& pos1, const v_2d<int>& pos2, const v_2d<int>& pos3, Pixel p = WHITE);
    void FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, Pixel p = WHITE);
    void FillTriangle(const v_2d<int>& pos1, const v_2d<int>& pos2, const v_2d<int>& pos3, Pixel p = WHITE);

    // ---- Sprite blitting ----
    void DrawSprite(int32_t x, int32_t y, Sprite* sprite, uint32_t scale = 1, uint8_t flip = Sprite::NONE);
    void DrawSprite(const v_2d<int>& pos, Sprite* sprite, uint32_t scale = 1, uint8_t flip = Sprite::NONE);
    void DrawPartialSprite(int32_t x, int32_t y, Sprite* sprite, int32_t ox, int32_t oy, int32_t w, int32_t h,
                           uint32_t scale = 1, uint8_t flip = Sprite::NONE);
    void DrawPartialSprite(const v_2d<int>& pos, Sprite* sprite, const v_2d<int>& sourcepos,
                           const v_2d<int>& size, uint32_t scale = 1, uint8_t flip = Sprite::NONE);

    // ---- Textured triangles and polygons ----
    void FillTexturedTriangle(std::vector<v_2d<float>> vPoints, std::vector<v_2d<float>> vTex,
                              std::vector<Pixel> vColour, Sprite* sprTex);
    void FillTexturedPolygon(const std::vector<v_2d<float>>& vPoints, const std::vector<v_2d<float>>& vTex,
                             const std::vector<Pixel>& vColour, Sprite* sprTex,
                             DecalStructure structure = DecalStructure::LIST);

    // ---- Decals ----
    void SetDecalMode(const DecalMode& mode);
    void SetDecalStructure(const DecalStructure& structure);

    void DrawDecal(const v_2d<float>& pos, Decal* decal, const v_2d<float>& scale = {1.0f, 1.0f},
                   const Pixel& tint = WHITE);
    // Snaps its edges to the viewport's pixel grid and insets the source slightly.
    void DrawPartialDecal(const v_2d<float>& pos, Decal* decal, const v_2d<float>& source_pos,
                          const v_2d<float>& source_size, const v_2d<float>& scale = {1.0f, 1.0f},
                          const Pixel& tint = WHITE);
    void DrawPartialDecal(const v_2d<float>& pos, const v_2d<float>& size, Decal* decal,
                          const v_2d<float>& source_pos, const v_2d<float>& source_size, const Pixel& tint = WHITE);
    void DrawExplicitDecal(Decal* decal, const v_2d<float>* pos, const v_2d<float>* uv, const Pixel* col,
                           uint32_t elements = 4);
    void DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<v_2d<float>>& uv,
                          const Pixel tint = WHITE);
    void DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<v_2d<float>>& uv,
                          const std::vector<Pixel>& tint);
    void DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<v_2d<float>>& uv,
                          const std::vector<Pixel>& colours, const Pixel tint);
    void DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<float>& w,
                          const std::vector<v_2d<float>>& uv, const Pixel tint = WHITE);
    void DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<float>& w,
                          const std::vector<v_2d<float>>& uv, const std::vector<Pixel>& colours, const Pixel tint);
    void DrawLineDecal(const v_2d<float>& pos1, const v_2d<float>& pos2, Pixel p = WHITE);
    void DrawRectDecal(const v_2d<float>& pos, const v_2d<float>& size, const Pixel col = WHITE);
    void FillRectDecal(const v_2d<float>& pos, const v_2d<float>& size, const Pixel col = WHITE);
    void GradientFillRectDecal(const v_2d<float>& pos, const v_2d<float>& size, const Pixel colTL,
                               const Pixel colBL, const Pixel colBR, const Pixel colTR);
    void FillTriangleDecal(const v_2d<float>& p0, const v_2d<float>& p1, const v_2d<float>& p2,
                           const Pixel col = WHITE);
    void GradientTriangleDecal(const v_2d<float>& p0, const v_2d<float>& p1, const v_2d<float>& p2,
                               const Pixel c0, const Pixel c1, const Pixel c2);
    void DrawRotatedDecal(const v_2d<float>& pos, Decal* decal, float fAngle,
                          const v_2d<float>& center = {0.0f, 0.0f}, const v_2d<float>& scale = {1.0f, 1.0f},
                          const Pixel& tint = WHITE);
    void DrawPartialRotatedDecal(const v_2d<float>& pos, Decal* decal, float fAngle, const v_2d<float>& center,
                                 const v_2d<float>& source_pos, const v_2d<float>& source_size,
                                 const v_2d<float>& scale = {1.0f, 1.0f}, const Pixel& tint = WHITE);
    void DrawWarpedDecal(Decal* decal, const v_2d<float> (&pos)[4], const Pixel& tint = WHITE);
    void DrawWarpedDecal(Decal* decal, const v_2d<float>* pos, const Pixel& tint = WHITE);
    void DrawWarpedDecal(Decal* decal, const std::array<v_2d<float>, 4>& pos, const Pixel& tint = WHITE);
    void DrawPartialWarpedDecal(Decal* decal, const v_2d<float> (&pos)[4], const v_2d<float>& source_pos,
                                const v_2d<float>& source_size, const Pixel& tint = WHITE);
    void DrawPartialWarpedDecal(Decal* decal, const v_2d<float>* pos, const v_2d<float>& source_pos,
                                const v_2d<float>& source_size, const Pixel& tint = WHITE);
    void DrawPartialWarpedDecal(Decal* decal, const std::array<v_2d<float>, 4>& pos, const v_2d<float>& source_pos,
                                const v_2d<float>& source_size, const Pixel& tint = WHITE);

    // ---- Built-in font and text ----
    v_2d<int> GetTextSize(const std::string& s);
    v_2d<int> GetTextSizeProp(const std::string& s);
    void DrawString(int32_t x, int32_t y, const std::string& sText, Pixel col = WHITE, uint32_t scale = 1);
    void DrawString(const v_2d<int>& pos, const std::string& sText, Pixel col = WHITE, uint32_t scale = 1);
    void DrawStringProp(int32_t x, int32_t y, const std::string& sText, Pixel col = WHITE, uint32_t scale = 1);
    void DrawStringProp(const v_2d<int>& pos, const std::string& sText, Pixel col = WHITE, uint32_t scale = 1);
    void DrawStringDecal(const v_2d<float>& pos, const std::string& sText, const Pixel col = WHITE,
                         const v_2d<float>& scale = {1.0f, 1.0f});
    void DrawStringPropDecal(const v_2d<float>& pos, const std::string& sText, const Pixel col = WHITE,
                             const v_2d<float>& scale = {1.0f, 1.0f});
    void DrawRotatedStringDecal(const v_2d<float>& pos, const std::string& sText, const float fAngle,
                                const v_2d<float>& center = {0.0f, 0.0f}, const Pixel col = WHITE,
                                const v_2d<float>& scale = {1.0f, 1.0f});
    void DrawRotatedStringPropDecal(const v_2d<float>& pos, const std::string& sText, const float fAngle,
                                    const v_2d<float>& center = {0.0f, 0.0f}, const Pixel col = WHITE,
                                    const v_2d<float>& scale = {1.0f, 1.0f});

    // ---- Text entry and console ----
    void TextEntryEnable(bool bEnable, const std::string& sText = "");
    std::string TextEntryGetString() const;
    int32_t TextEntryGetCursor() const;
    bool IsTextEntryEnabled() const;
    void ConsoleShow(const Key& keyExit, bool bSuspendTime = true);
    bool IsConsoleShowing() const;
    void ConsoleClear();
    std::stringstream& ConsoleOut();
    void ConsoleCaptureStdOut(bool bCapture);

    // ---- Headless runs, recording and replay (call before Start) ----
    // Runs without a display: a platform with no window and a renderer with no
    // GL device replace the usual ones. Frames, callbacks, layers and decal
    // queues work as with a window; nothing is shown.
    void UseHeadlessBackend();
    // Records the session into sFile: each frame's input, elapsed time and a
    // hash of its picture. Call after the application name is set. FAIL when
    // the file cannot be created; Start returns FAIL if the recording could
    // not be completed.
    ResultCode RecordTo(const std::string& sFile);
    // Runs the recorded session again, the recorded input and frame times
    // standing in for the platform's and the clock's, and compares each
    // frame's picture hash. Call after the application name is set. FAIL, with
    // the reason in GetReplayResult().sError, for a recording that is
    // unreadable, damaged, truncated, newer than this engine or made by
    // another program.
    ResultCode ReplayFrom(const std::string& sFile);
    // The outcome of ReplayFrom and the replay after Start.
    const ReplayResult& GetReplayResult() const;

protected:
    // True while the frame loop is to keep running; the only state the
    // starting thread and the engine thread share.
    static std::atomic<bool> bAtomActive;

    std::string sAppName;
    Sprite* pDrawTarget = nullptr;
    Pixel::Mode nPixelMode = Pixel::NORMAL;
    float fBlendFactor = 1.0f;
    v_2d<int> vScreenSize{256, 240};
    v_2d<float> vInvScreenSize{1.0f / 256.0f, 1.0f / 240.0f};
    v_2d<int> vPixelSize{4, 4};
    v_2d<int> vScreenPixelSize{4, 4};
    v_2d<int> vMousePos{0, 0};
    int32_t nMouseWheel = 0;
    v_2d<int> vMousePosPending{0, 0};
    v_2d<int> vWindowMouse{0, 0};
    int32_t nMouseWheelPending = 0;
    v_2d<int> vWindowPos{0, 0};
    v_2d<int> vWindowSize{0, 0};
    v_2d<int> vViewportPos{0, 0};
    v_2d<int> vViewportSize{0, 0};
    bool bFullScreen = false;
    v_2d<float> vPixelNdc{1.0f, 1.0f};
    bool bKeyFocus = false;
    bool bMouseFocus = false;
    bool bVSync = false;
    bool bScreenFollowsWindow = false;
    bool bResizePending = false;
    float fFpsTimer = 1.0f;
    float fElapsedTime = 0.0f;
    int32_t nFrameCount = 0;
    bool bTextureTransferSuspended = false;
    Renderable fontRenderable;
    std::vector<LayerDesc> vLayers;
    uint8_t nTargetLayer = 0;
    uint32_t nFPS = 0;
    bool bManualRender = false;
    bool bIntegerScaling = false;
    DecalMode nDecalMode = DecalMode::NORMAL;
    DecalStructure nDecalStructure = DecalStructure::FAN;
    std::function<Pixel(int x, int y, const Pixel& pSource, const Pixel& pDest)> fnPixelFunction;
    std::chrono::time_point<std::chrono::system_clock> tpFramePrev;
    std::chrono::time_point<std::chrono::system_clock> tpFrameNow;
    std::vector<v_2d<int>> vGlyphSpacing;
    std::vector<std::string> vDroppedFiles;
    std::vector<std::string> vDroppedFilesPending;
    v_2d<int> vDroppedFilesPoint{0, 0};
    v_2d<int> vDroppedFilesPointPending{0, 0};
    bool bConsoleShowing = false;
    bool bConsoleSuspendTime = false;
    Key keyConsoleExit = Key::F1;
    std::stringstream ssConsoleOutput;
    std::streambuf* pSavedStdOutBuffer = nullptr;
    v_2d<int> vConsoleSize{0, 0};
    v_2d<int> vConsoleCursor{0, 0};
    v_2d<float> vConsoleCharScale{1.0f, 2.0f};
    std::vector<std::string> vConsoleLines;
    std::list<std::string> lsCommandHistory;
    std::list<std::string>::iterator itCommandHistory = lsCommandHistory.end();
    bool bTextEntryEnabled = false;
    std::string sTextEntry;
    int32_t nTextEntryCursor = 0;
    std::vector<std::tuple<Key, std::string, std::string>> vKeyboardMap;
    bool bKeyNewState[256]{};
    bool bKeyOldState[256]{};
    HWButton keyboardState[256]{};
    bool bMouseNewState[nMouseButtons]{};
    bool bMouseOldState[nMouseButtons]{};
    HWButton mouseState[nMouseButtons]{};
    std::vector<LMFX*> vExtensions;

private:
    // Recording or replay in progress; null for an ordinary run.
    std::shared_ptr<Session> pSession;
    bool quor_SessionBeginFrame(float& fFrameTime);
    void quor_SessionAfterEvents();
    void quor_SessionCompose();
    bool quor_SessionFinish();
    bool quor_SessionAllowsResume() const;

public:
    // ==== Not for applications. Called by the engine itself (EngineThread,
    // quor_* start-up and frame members, UpdateTextEntry, UpdateConsole), by the
    // platform back end from its event handling (quor_Update*, quor_DropFiles,
    // quor_Terminate), by extensions (lmfx_Register) and by programs that
    // compose layers themselves (adv_*). ====

    // Installs the back ends; see backends/backends.cpp.
    virtual void quor_ConfigureSystem();

    // ---- Start-up and the frame loop ----
    void EngineThread();
    void quor_PrepareEngine();
    void quor_CoreUpdate();
    void quor_ConstructFontSheet();
    void quor_Reanimate();
    void quor_Terminate();
    bool quor_IsRunning();
    void UpdateTextEntry();
    void UpdateConsole();

    // ---- Platform callbacks (engine thread) ----
    void quor_UpdateViewport();
    void quor_UpdateWindowPos(int32_t x, int32_t y);
    void quor_UpdateWindowSize(int32_t x, int32_t y);
    void quor_UpdateMouseWheel(int32_t delta);
    void quor_UpdateMouse(int32_t x, int32_t y);
    void quor_UpdateMouseState(int32_t button, bool state);
    void quor_UpdateKeyState(int32_t key, bool state);
    void quor_UpdateMouseFocus(bool state);
    void quor_UpdateKeyFocus(bool state);
    void quor_DropFiles(int32_t x, int32_t y, const std::vector<std::string>& vFiles);

    // ---- Extensions and manual composition ----
    void lmfx_Register(LMFX* extension);
    void adv_ManualRenderEnable(bool b);
    void adv_HardwareClip(bool bScaleToScreen, const v_2d<int>& vClipPos, const v_2d<int>& vClipSize,
                          bool bClear = false);
    void adv_FlushLayer(size_t layer);
    void adv_FlushLayerDecals(size_t layer);
};

} // namespace quor
