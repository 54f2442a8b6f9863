#pragma once

// A screenshot asked for and its outcome. The frame loop takes it between
// composition and presenting, while the frame is in the back buffer.

#include <string>

#include "quor/result_code.h"
#include "quor/v_2d.h"

namespace quor {

class ScreenshotRequest {
public:
    // A second request before the picture is taken replaces the first.
    void Ask(const std::string& sFile) {
        sPath = sFile;
        bPending = true;
    }
    bool IsPending() const { return bPending; }
    // FAIL until a screenshot has been saved.
    ResultCode Result() const { return nResult; }
    // Reads the viewport (vPos, vSize, window pixels) back from the renderer
    // and saves it as a PNG.
    void Take(const v_2d<int>& vPos, const v_2d<int>& vSize);

private:
    std::string sPath;
    bool bPending = false;
    ResultCode nResult = FAIL;
};

} // namespace quor
