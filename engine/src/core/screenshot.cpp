#include "quor/engine.h"
#include "quor/image_loader.h"
#include "quor/renderer.h"
#include "resources/file_error.h"

namespace quor {

void Lumenforge::SaveScreenshot(const std::string& sFile) {
    sScreenshotFile = sFile;
    bScreenshotPending = true;
}

bool Lumenforge::IsScreenshotPending() const { return bScreenshotPending; }

ResultCode Lumenforge::GetScreenshotResult() const { return nScreenshotResult; }

// Runs between composition and DisplayFrame, while the frame is in the back
// buffer. The viewport is what the window shows of the logical screen; the
// letterbox bars around it are left out.
void Lumenforge::quor_TakeScreenshot() {
    bScreenshotPending = false;
    nScreenshotResult = FAIL;
    if (vViewportSize.x <= 0 || vViewportSize.y <= 0 || !renderer || !Sprite::loader) {
        SetFileError("cannot save screenshot", sScreenshotFile, "there is no picture to read");
        return;
    }

    Sprite shot;
    if (renderer->ReadFrame(vViewportPos, vViewportSize, &shot) != OK || shot.width != vViewportSize.x ||
        shot.height != vViewportSize.y) {
        SetFileError("cannot save screenshot", sScreenshotFile, "the frame could not be read back");
        return;
    }
    nScreenshotResult = Sprite::loader->SaveImageResource(&shot, sScreenshotFile) == OK ? OK : FAIL;
}

} // namespace quor
