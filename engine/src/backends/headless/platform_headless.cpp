/*
 * Runs the platform interface without a window: most calls just report OK, and the title is only
 * stored. Graphics creation still goes through the shared device creation and the renderer, and
 * thread clean-up destroys that device. The one event it produces is a single focus report per
 * thread start.
 */
#include "backends/headless/platform_headless.h"

#include "backends/backends.h"

#include "quor/engine.h"
#include "quor/renderer.h"

namespace quor {

ResultCode Platform_Headless::ApplicationStartUp() { return OK; }
ResultCode Platform_Headless::ApplicationCleanUp() { return OK; }
ResultCode Platform_Headless::ThreadStartUp() {
    bFocusReported = false;
    return OK;
}

ResultCode Platform_Headless::ThreadCleanUp() {
    if (renderer) (void)renderer->DestroyDevice();
    return OK;
}

ResultCode Platform_Headless::CreateGraphics(bool bFullScreen, bool bEnableVSYNC, const v_2d<int>& vViewPos,
                                             const v_2d<int>& vViewSize) {
    // The viewport is set only once the device exists.
    if (backends::CreateDevice({}, bFullScreen, bEnableVSYNC) != OK) return FAIL;
    renderer->UpdateViewport(vViewPos, vViewSize);
    return OK;
}

ResultCode Platform_Headless::CreateWindowPane(const v_2d<int>&, v_2d<int>&, bool) { return OK; }

ResultCode Platform_Headless::SetWindowTitle(const std::string& s) {
    sTitle = s;
    return OK;
}

ResultCode Platform_Headless::ShowWindowFrame(bool) { return OK; }
ResultCode Platform_Headless::SetWindowSize(const v_2d<int>&, const v_2d<int>&) { return OK; }
ResultCode Platform_Headless::StartSystemEventLoop() { return OK; }

ResultCode Platform_Headless::HandleSystemEvent() {
    // While ptrLMF is null the flag stays false, so the report is put off to a later call, not
    // lost.
    if (!bFocusReported && ptrLMF) {
        bFocusReported = true;
        ptrLMF->quor_UpdateKeyFocus(true);
    }
    return OK;
}

} // namespace quor
