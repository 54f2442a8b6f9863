#include "core/screenshot.h"
#include "quor/engine.h"
#include "quor/image_loader.h"
#include "quor/renderer.h"
#include "resources/file_error.h"

namespace quor {

// The viewport is what the window shows of the logical screen; the letterbox
// bars around it are left out.
void ScreenshotRequest::Take(const v_2d<int>& vPos, const v_2d<int>& vSize) {
    bPending = false;
    nResult = FAIL;
    if (vSize.x <= 0 || vSize.y <= 0 || !renderer || !Sprite::loader) {
        SetFileError("cannot save screenshot", sPath, "there is no picture to read");
        return;
    }

    Sprite shot;
    if (renderer->ReadFrame(vPos, vSize, &shot) != OK || shot.width != vSize.x || shot.height != vSize.y) {
        SetFileError("cannot save screenshot", sPath, "the frame could not be read back");
        return;
    }
    nResult = Sprite::loader->SaveImageResource(&shot, sPath) == OK ? OK : FAIL;
}

void Lumenforge::SaveScreenshot(const std::string& sFile) { pScreenshot->Ask(sFile); }

bool Lumenforge::IsScreenshotPending() const { return pScreenshot->IsPending(); }

ResultCode Lumenforge::GetScreenshotResult() const { return pScreenshot->Result(); }

} // namespace quor
