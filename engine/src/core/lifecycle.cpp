#include <cstdlib>
#include <string_view>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <cstdlib>
#include <iostream>
#endif

#include "quor/engine.h"
#include "quor/platform.h"
#include "quor/renderer.h"

#include "core/frame_pacer.h"
#include "core/screenshot.h"
#include "core/window_requests.h"
#include "gamepad/gamepad_device.h"
#include "gamepad/gamepad_system.h"
#include "sound/audio_device.h"
#include "sound/sound_system.h"
#include "reload/asset_reload.h"

namespace quor {

std::atomic<bool> Lumenforge::bAtomActive{false};

Lumenforge::Lumenforge()
    : pSound(std::make_unique<SoundSystem>()), pGamepads(std::make_unique<GamepadSystem>(input.gamepad)),
      pWindow(std::make_unique<WindowRequests>()), pPacer(std::make_unique<FramePacer>()),
      pScreenshot(std::make_unique<ScreenshotRequest>()) {
    sAppName = "Undefined";
    LMFX::lmf = this;
    // Qualified: a derived class's override must not run from the base constructor.
    Lumenforge::quor_ConfigureSystem();
}

Lumenforge::~Lumenforge() {
    // Standard output must not keep writing into the console stream that dies with us.
    ConsoleCaptureStdOut(false);
}

ResultCode Lumenforge::Construct(int32_t screen_w, int32_t screen_h, int32_t pixel_w, int32_t pixel_h, bool full_screen,
                                 bool vsync, bool integer_scaling, bool screen_follows_window) {
    bIntegerScaling = integer_scaling;
    bScreenFollowsWindow = screen_follows_window;
    vScreenSize = {screen_w, screen_h};
    vInvScreenSize = 1.0f / vScreenSize;
    vPixelSize = {pixel_w, pixel_h};
    vWindowSize = vScreenSize * vPixelSize;
    bFullScreen = full_screen;
    bVSync = vsync;
    vPixelNdc = 2.0f / vScreenSize;
    if (vPixelSize.x <= 0 || vPixelSize.y <= 0 || vScreenSize.x <= 0 || vScreenSize.y <= 0) return FAIL;
    return OK;
}

void Lumenforge::SetScreenSize(int32_t w, int32_t h) {
    vScreenSize = {w, h};
    vInvScreenSize = 1.0f / vScreenSize;
    for (auto& layer : vLayers) {
        layer.surface.Create(uint32_t(w), uint32_t(h), false, true);
        layer.bDirty = true;
    }
    SetDrawTarget(nullptr);
    if (!bScreenFollowsWindow) {
        // Blank both buffers of the swap chain, not just the back one.
        renderer->ClearBuffer(BLACK, true);
        renderer->DisplayFrame();
        renderer->ClearBuffer(BLACK, true);
    }
    renderer->UpdateViewport(vViewportPos, vViewportSize);
}

ResultCode Lumenforge::Start() {
    // The artist's switch, for a game that does not offer one.
    if (const char* v = std::getenv("LUMENFORGE_RELOAD"); v != nullptr && std::string_view(v) == "1")
        bAssetReload = true;
    if (platform->ApplicationStartUp() != OK) return FAIL;
    if (platform->CreateWindowPane({30, 30}, vWindowSize, bFullScreen) != OK) return FAIL;
    quor_UpdateWindowSize(vWindowSize.x, vWindowSize.y);
    // What the program asked of its window before there was one.
    pWindow->Opened(*platform, sAppName);

    // quor_PrepareEngine always adds a layer once graphics exist, so a layer
    // count that did not grow means the engine never got to run. Read only
    // after the join, which orders it after everything the engine thread did.
    const size_t nLayersBefore = vLayers.size();

#ifdef __EMSCRIPTEN__
    // A page asked for a replay (its ?replay=): the page has put the recording
    // in its file system and named it here.
    const char* sPageReplay = std::getenv("LUMENFORGE_REPLAY");
    const bool bPageReplay = !pSession && sPageReplay != nullptr && *sPageReplay != '\0';
    if (bPageReplay && ReplayFrom(sPageReplay) != OK) {
        std::cout << "replay: " << GetReplayResult().sError << std::endl;
        (void)platform->ApplicationCleanUp();
        return FAIL;
    }
#endif
    if (pSession) quor_SessionStart();
    bAtomActive = true;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser page has one thread: the engine thread's body runs on this
    // one, and the platform gives the page its turn once a frame.
    (void)platform->StartSystemEventLoop();
    EngineThread();
#else
    std::thread engine(&Lumenforge::EngineThread, this);
    (void)platform->StartSystemEventLoop();
    engine.join();
#endif

    const bool bEngineRan = vLayers.size() > nLayersBefore;
    const ResultCode cleanUp = platform->ApplicationCleanUp();
    const bool bSessionDone = !pSession || quor_SessionFinish();
#ifdef __EMSCRIPTEN__
    if (bPageReplay) {
        const ReplayResult& r = GetReplayResult();
        if (r.nFirstMismatch != 0)
            std::cout << "replay: frame " << r.nFirstMismatch << " differs from the recording"
                      << (r.sMismatchDetail.empty() ? "" : " (" + r.sMismatchDetail + ")") << std::endl;
        else
            std::cout << "replay: all " << r.nFramesReplayed << " frames matched" << std::endl;
    }
#endif
    return (bEngineRan && cleanUp == OK && bSessionDone) ? OK : FAIL;
}

void Lumenforge::EngineThread() {
    if (platform->ThreadStartUp() != OK) {
        bAtomActive = false;
        return;
    }

    const size_t nLayersBefore = vLayers.size();
    quor_PrepareEngine();
    if (vLayers.size() == nLayersBefore) {
        // No graphics device: nothing may draw, so no callback and no frame,
        // but whatever the platform set up on this thread is still released.
        bAtomActive = false;
        (void)platform->ThreadCleanUp();
        return;
    }

    // Indexed loops: a hook may register another extension.
    for (size_t i = 0; i < vExtensions.size(); ++i) vExtensions[i]->OnBeforeUserCreate();
    if (!OnUserCreate()) bAtomActive = false;
    for (size_t i = 0; i < vExtensions.size(); ++i) vExtensions[i]->OnAfterUserCreate();

    while (bAtomActive) {
        while (bAtomActive) quor_CoreUpdate();
        // The application may refuse the stop and resume the loop.
        // A replay stops for good once its recording is used up.
        if (!OnUserDestroy() && (!pSession || quor_SessionAllowsResume())) bAtomActive = true;
    }

    pSound->Shutdown();
    pGamepads->Shutdown();
    (void)platform->ThreadCleanUp();
}

void Lumenforge::quor_PrepareEngine() {
    if (platform->CreateGraphics(bFullScreen, bVSync, vViewportPos, vViewportSize) != OK) return;
    // Decals the program made before Start have waited for this device.
    Decal::quor_CreatePendingTextures();

    quor_ConstructFontSheet();

    const uint32_t layer = CreateLayer();
    vLayers[layer].bDirty = true;
    vLayers[layer].bVisible = true;
    SetDrawTarget(nullptr);

    // Sound opens with the graphics; with no device it runs silent.
    pSound->Start(audioDevice.get());
    // So do the pads; with no back end there are none.
    pGamepads->Start(gamepadDevice.get());

    tpFramePrev = std::chrono::system_clock::now();
    tpFrameNow = std::chrono::system_clock::now();
}

bool Lumenforge::OnUserCreate() { return false; }
bool Lumenforge::OnUserUpdate(float) { return false; }
bool Lumenforge::OnUserDestroy() { return true; }
void Lumenforge::OnTextEntryComplete(const std::string&) {}
bool Lumenforge::OnConsoleCommand(const std::string&) { return false; }

void Lumenforge::quor_Reanimate() { bAtomActive = true; }
void Lumenforge::RequestStop() { bAtomActive = false; }
void Lumenforge::quor_Terminate() {
    input.bClose = true;
    RequestStop();
}
bool Lumenforge::quor_IsRunning() { return bAtomActive; }

} // namespace quor
