// The headless back end: a whole engine run with no X display and no GL, the
// same start-up, frame and shut-down protocol as with a window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include <quor/lumenforge.h>

#include "backends/headless/platform_headless.h"
#include "backends/headless/renderer_headless.h"

namespace {

// Records what the engine calls and in which state, so the test can check the run after Start has
// returned. The fields are public for that reason.
class Counter : public quor::Lumenforge {
public:
    Counter() { sAppName = "Counter"; }

    int creates = 0, frames = 0, destroys = 0;
    bool focusedFirstFrame = false;
    std::set<int32_t> textureIds;
    quor::Pixel layerPixel;

    bool OnUserCreate() override {
        ++creates;
        sprite = std::make_unique<quor::Renderable>();
        sprite->Create(4, 4);
        textureIds.insert(sprite->Decal()->id);
        // The engine's own first layer goes into the same set as the sprite. A final size of 2
        // therefore shows that the two ids differ, and a missing -1 that both decals received a
        // texture.
        textureIds.insert(GetLayers()[0].surface.Decal()->id);
        return true;
    }
    bool OnUserUpdate(float) override {
        if (++frames == 1) focusedFirstFrame = IsFocused();
        Clear(quor::DARK_GREEN);
        Draw(frames, 0, quor::WHITE);
        DrawDecal({1.0f, 1.0f}, sprite->Decal());
        DrawStringDecal({0.0f, 8.0f}, "headless");
        // Draw marks (frames, 0), in row 0, so the pixel at (0, 1) still holds the clear colour.
        layerPixel = GetDrawTarget()->GetPixel(0, 1);
        // The fifth call returns false, which ends the run with frames at 5.
        return frames < 5;
    }
    bool OnUserDestroy() override {
        ++destroys;
        return true;
    }

private:
    std::unique_ptr<quor::Renderable> sprite;
};

TEST(Headless, AWholeRunNeedsNoDisplay) {
    const char* display = std::getenv("DISPLAY");
    // Copied before unsetenv, since the pointer from getenv need not stay valid once the
    // environment changes. Afterwards the pointer only tells whether the variable was set.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");

    Counter app;
    ASSERT_EQ(app.Construct(32, 24, 2, 2), quor::OK);
    app.UseHeadlessBackend();
    EXPECT_EQ(app.Start(), quor::OK);
    if (display) setenv("DISPLAY", saved.c_str(), 1);

    EXPECT_EQ(app.creates, 1);
    EXPECT_EQ(app.frames, 5);
    EXPECT_EQ(app.destroys, 1);
    EXPECT_TRUE(app.focusedFirstFrame);
    EXPECT_EQ(app.layerPixel.g, quor::DARK_GREEN.g);
    EXPECT_EQ(app.textureIds.size(), 2u);
    EXPECT_EQ(app.textureIds.count(-1), 0u);
    // The frame loop's title went to the missing window.
    auto* platform = dynamic_cast<quor::Platform_Headless*>(quor::platform.get());
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->Title(), "Lumenforge - Counter - FPS: 1");
    EXPECT_EQ(app.SetWindowSize({0, 0}, {10, 10}), quor::OK);
    EXPECT_EQ(app.ShowWindowFrame(false), quor::OK);
}

TEST(Headless, TheRendererHandsOutIdsAndLeavesPixelsAlone) {
    quor::Renderer_Headless r;
    EXPECT_EQ(r.CreateDevice({}, false, false), quor::OK);
    const uint32_t a = r.CreateTexture(4, 4, false, true);
    const uint32_t b = r.CreateTexture(4, 4, true, false);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    quor::Sprite s(2, 2);
    s.SetPixel(1, 1, quor::CYAN);
    // The sprite is 2 x 2 and the texture 4 x 4. Neither the upload nor the read back may change
    // the sprite's pixels.
    r.UpdateTexture(a, &s);
    r.ReadTexture(a, &s);
    EXPECT_EQ(s.GetPixel(1, 1).b, quor::CYAN.b);
    EXPECT_EQ(r.DeleteTexture(b), b);
    EXPECT_EQ(r.DestroyDevice(), quor::OK);
}

} // namespace
