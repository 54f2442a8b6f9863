// One frame: timing, events and their input (core/input.cpp), the application, then the
// composition of every visible layer (its quad, then its queued decals) and
// presenting.

#include <string>

#include "core/compose.h"
#include "core/frame_pacer.h"
#include "core/screenshot.h"
#include "core/window_requests.h"
#include "gamepad/gamepad_system.h"
#include "quor/engine.h"
#include "quor/platform.h"
#include "quor/renderer.h"
#include "sound/sound_system.h"
#ifdef __EMSCRIPTEN__
#include "backends/web/platform_web.h"
#endif

namespace quor {

void Lumenforge::quor_CoreUpdate() {
    quor_vFrameSoundCalls.clear();
    // Files changed on disk load again before anything of this frame runs.
    quor_ReloadAssets();

    // Timing.
    tpFrameNow = std::chrono::system_clock::now();
    float fFrameTime = std::chrono::duration<float>(tpFrameNow - tpFramePrev).count();
    tpFramePrev = tpFrameNow;
    // A replay's recorded time stands in for the clock's; it ends the run
    // when the recording has no frame left.
    if (pSession && !quor_SessionBeginFrame(fFrameTime)) {
        bAtomActive = false;
        return;
    }
    fElapsedTime = fFrameTime;
    if (bConsoleSuspendTime) fFrameTime = 0.0f;

        // Events: the platform calls back into the quor_Update* members, which
        // write the input record; the frame takes it once, here.
#ifdef __EMSCRIPTEN__
    HandleWebEvents(*platform);
#else
    (void)platform->HandleSystemEvent();
#endif
    pGamepads->Poll();
    quor_LatchInput();

    if (bTextEntryEnabled) UpdateTextEntry();

    // Every extension is asked, whatever the earlier ones answered. Indexed
    // loops: a hook may register another extension.
    bool bBlock = false;
    for (size_t i = 0; i < vExtensions.size(); ++i) bBlock = vExtensions[i]->OnBeforeUserUpdate(fFrameTime) || bBlock;

    // A stop request still lets this frame finish.
    if (!bBlock && !OnUserUpdate(fFrameTime)) bAtomActive = false;

    for (size_t i = 0; i < vExtensions.size(); ++i) vExtensions[i]->OnAfterUserUpdate(fFrameTime);

    // The frame's sound calls take effect; an in-step device renders the
    // frame's time (the measured one, or the recorded one in a replay).
    pSound->Advance(fElapsedTime);

    // The screen may have been resized: one screen pixel per window pixel again.
    if (bScreenFollowsWindow) quor_UpdateViewport();

    if (!bManualRender) {
        if (bConsoleShowing) {
            SetDrawTarget(uint8_t(0), true);
            UpdateConsole();
        }

        renderer->UpdateViewport(vViewportPos, vViewportSize);
        renderer->ClearBuffer(BLACK, true);

        vLayers[0].bDirty = true;
        vLayers[0].bVisible = true;

        // What this frame draws, before the queues are emptied.
        if (pSession) quor_SessionCompose();

        SetDecalMode(DecalMode::NORMAL);
        renderer->PrepareDrawing();

        // Highest index first, so layer 0 ends up on top.
        for (size_t n = vLayers.size(); n-- > 0;) {
            LayerDesc& layer = vLayers[n];
            if (compose::StartLayer(layer, !bTextureTransferSuspended && layer.bDirty) == nullptr) continue;
            renderer->DrawLayerQuad(layer.vOffset, layer.vScale, layer.tint);
            adv_FlushLayerDecals(n);
        }
    } else if (pSession) {
        quor_SessionCompose();
    }

    // The composed frame is still in the back buffer until it is shown.
    if (pScreenshot->IsPending()) pScreenshot->Take(vViewportPos, vViewportSize);

    renderer->DisplayFrame();

    if (bResizePending) {
        bResizePending = false;
        SetScreenSize(vWindowSize.x, vWindowSize.y);
        renderer->UpdateViewport({0, 0}, vWindowSize);
    }

    // The title is the only string built by the loop, once a second, in the
    // same storage each time: the loop allocates nothing once it has grown.
    fFpsTimer += fFrameTime;
    nFrameCount++;
    if (fFpsTimer >= 1.0f) {
        nFPS = uint32_t(nFrameCount);
        fFpsTimer -= 1.0f;
        pWindow->ReportFrameRate(*platform, sAppName, uint32_t(nFrameCount));
        nFrameCount = 0;
    }

    if (pPacer->IsOn() && (!pSession || quor_SessionPaces())) pPacer->Pace(fnFrameSleep);
}

} // namespace quor
