#pragma once

// A headless Wildroam: recording back ends, layer 0 as the draw target, the
// sheets loaded from the repository's assets, and keys set by hand.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <quor/lumenforge.h>

#include "headless.h"
#include "wildroam.h"

namespace gametest {

// Wildroam with its input and focus within reach of the tests.
class TestGame : public Wildroam {
public:
    using quor::Lumenforge::sAppName;

    void hold(quor::Key k, bool down = true) { keyboardState[k].bHeld = down; }
    void press(quor::Key k) { keyboardState[k].bPressed = true; }
    void focus(bool f) { bKeyFocus = f; }
    void releaseAll() {
        for (auto& k : keyboardState) k = quor::HWButton{};
    }

    // One frame; presses last exactly one frame, as the engine's edges do.
    bool frame(float dt = 0.1f) {
        const bool r = OnUserUpdate(dt);
        for (auto& k : keyboardState) k.bPressed = false;
        return r;
    }

    wchar_t tile(int x, int y) const { return worldMap[size_t(y * mapWidth + x)]; }
    quor::Sprite& screen() { return *GetLayers()[0].surface.Sprite(); }
};

// Runs a test body from a directory, then goes back.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& dir) {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) old = buf;
        EXPECT_EQ(chdir(dir.c_str()), 0) << dir;
    }
    ~ScopedCwd() {
        if (!old.empty()) (void)chdir(old.c_str());
    }

private:
    std::string old;
};

// Collects what the game writes to standard output.
class CaptureStdout {
public:
    CaptureStdout() : saved(std::cout.rdbuf(buffer.rdbuf())) {}
    ~CaptureStdout() { std::cout.rdbuf(saved); }
    std::string text() const { return buffer.str(); }

private:
    std::stringstream buffer;
    std::streambuf* saved;
};

// Builds the game as the engine thread would before the first frame.
inline std::unique_ptr<TestGame> makeGame(const std::string& assetsRoot = LF_SOURCE_DIR) {
    auto g = std::make_unique<TestGame>();
    lftest::InstallFakes();
    EXPECT_EQ(g->Construct(256, 240, 4, 4, false, false, false, false), quor::OK);
    g->CreateLayer();
    g->SetDrawTarget(nullptr);
    g->focus(true);
    ScopedCwd cwd(assetsRoot);
    EXPECT_TRUE(g->OnUserCreate());
    return g;
}

} // namespace gametest
