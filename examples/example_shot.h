#pragma once

// Lets the gallery's tests and the README's pictures ask an example for a
// screenshot without pressing a key. With LF_EXAMPLE_SHOT=FILE.png in the
// environment, the example saves frame LF_EXAMPLE_FRAMES (default 10) to
// FILE.png through the engine's own SaveScreenshot, prints "screenshot saved"
// or "screenshot failed", and ends there when LF_EXAMPLE_QUIT=1. Without
// LF_EXAMPLE_SHOT nothing happens. An example holds one as a member:
//
//     examples::ShotOnRequest shot;

#include <cstdio>
#include <cstdlib>
#include <string>

#include <quor/lumenforge.h>

namespace examples {

class ShotOnRequest : public quor::LMFX {
public:
    ShotOnRequest() : quor::LMFX(true) {
        if (const char* file = std::getenv("LF_EXAMPLE_SHOT")) sFile = file;
        if (const char* frames = std::getenv("LF_EXAMPLE_FRAMES")) nFrames = std::atoi(frames);
        if (const char* quit = std::getenv("LF_EXAMPLE_QUIT")) bQuit = std::string(quit) == "1";
    }

    void OnAfterUserUpdate(float) override {
        if (sFile.empty()) return;
        ++nFrame;
        // Asked for during frame N, taken once frame N is composed.
        if (nFrame == nFrames) lmf->SaveScreenshot(sFile);
        if (nFrame > nFrames && !bReported && !lmf->IsScreenshotPending()) {
            bReported = true;
            // Compare with quor::OK: NO_FILE is -1, so `!result` would read it as success.
            std::puts(lmf->GetScreenshotResult() == quor::OK ? "screenshot saved" : "screenshot failed");
            std::fflush(stdout);
            if (bQuit) lmf->RequestStop();
        }
    }

private:
    std::string sFile;
    int nFrames = 10;
    int nFrame = 0;
    bool bQuit = false;
    bool bReported = false;
};

} // namespace examples
