/*
 * Checks what the engine records when constructed, what a second engine does to the shared
 * back-end pointers, and how a new screen size reaches layers and textures. Fake back ends log
 * their calls wherever a test has to compare them. Order matters here: constructing an engine
 * replaces the global back ends, so the fakes go in afterwards.
 */
#include "core_fixture.h"

namespace {

using lfcore::ScriptedEngine;

TEST(Configuration, ConstructSetsGeometryAndReportsNonPositiveSizes) {
    struct Case {
        int sw, sh, pw, ph;
        quor::ResultCode result;
    };
    const Case cases[] = {
        {256, 240, 4, 4, quor::OK}, {256, 240, 0, 4, quor::FAIL}, {256, 240, 4, -2, quor::FAIL},
        {0, 240, 4, 4, quor::FAIL}, {256, -1, 4, 4, quor::FAIL},
    };
    for (const auto& c : cases) {
        // The engine must exist before the fakes: its constructor puts in back ends of its own and
        // would replace them.
        ScriptedEngine e;
        auto f = lftest::InstallFakes();
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " px " << c.pw << "x" << c.ph);
        EXPECT_EQ(e.Construct(c.sw, c.sh, c.pw, c.ph), c.result);
        // The geometry is recorded either way, and nothing reaches the back ends.
        EXPECT_EQ(e.GetWindowSize().x, c.sw * c.pw);
        // A refused size is still multiplied out: 240 rows of -2 pixels record a height of -480.
        EXPECT_EQ(e.GetWindowSize().y, c.sh * c.ph);
        EXPECT_TRUE(f.platform->calls.empty());
        EXPECT_TRUE(f.renderer->calls.empty());
    }
    ScriptedEngine e;
    ASSERT_EQ(e.Construct(256, 240, 4, 4), quor::OK);
    EXPECT_FLOAT_EQ(e.vInvScreenSize.x, 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(e.vInvScreenSize.y, 1.0f / 240.0f);
    // Normalised device coordinates run from -1 to 1, so one of 256 pixels is 2 / 256 wide.
    EXPECT_FLOAT_EQ(e.vPixelNdc.x, 2.0f / 256.0f);
    EXPECT_FLOAT_EQ(e.vPixelNdc.y, 2.0f / 240.0f);
}

TEST(Configuration, ASecondEngineTakesOverTheBackEndsAndBackPointers) {
    ScriptedEngine first;
    auto* platformBefore = quor::platform.get();
    auto* rendererBefore = quor::renderer.get();
    ScriptedEngine second;
    EXPECT_NE(quor::platform.get(), platformBefore);
    EXPECT_NE(quor::renderer.get(), rendererBefore);
    EXPECT_EQ(quor::Platform::ptrLMF, &second);
    EXPECT_EQ(quor::Renderer::ptrLMF, &second);
    EXPECT_EQ(quor::LMFX::lmf, &second);
    EXPECT_NE(quor::Sprite::loader, nullptr);
}

class ScreenSize : public lfcore::HeadlessEngine {};

TEST_F(ScreenSize, ResizesEveryLayerMarksThemDirtyAndBlanksBothBuffers) {
    e.CreateLayer();
    e.SetDrawTarget(uint8_t(1), false);
    // Saved to show that SetScreenSize leaves vPixelNdc alone, unlike vInvScreenSize.
    const auto ndc = e.vPixelNdc;
    // Read before the resize, which gives the layer a new texture and deletes this one.
    const int oldTexture = e.vLayers[1].surface.Decal()->id;
    f.renderer->calls.clear();

    e.SetScreenSize(320, 200);

    for (auto& layer : e.vLayers) {
        EXPECT_EQ(layer.surface.Sprite()->Size().x, 320);
        EXPECT_EQ(layer.surface.Sprite()->Size().y, 200);
        EXPECT_TRUE(layer.bDirty);
    }
    EXPECT_EQ(e.ScreenWidth(), 320);
    EXPECT_EQ(e.ScreenHeight(), 200);
    EXPECT_FLOAT_EQ(e.vInvScreenSize.x, 1.0f / 320.0f);
    EXPECT_EQ(e.GetDrawTarget(), e.vLayers[0].surface.Sprite());
    EXPECT_EQ(e.nTargetLayer, 0);
    EXPECT_FLOAT_EQ(e.vPixelNdc.x, ndc.x);
    EXPECT_FLOAT_EQ(e.vPixelNdc.y, ndc.y);
    EXPECT_EQ(lfcore::Count(f.renderer->calls, "DeleteTexture " + std::to_string(oldTexture)), 1u);

    std::vector<std::string> tail;
    for (const auto& c : f.renderer->calls)
        if (c.rfind("ClearBuffer", 0) == 0 || c == "DisplayFrame" || c.rfind("UpdateViewport", 0) == 0)
            tail.push_back(c);
    const std::vector<std::string> want = {"ClearBuffer depth", "DisplayFrame", "ClearBuffer depth",
                                           "UpdateViewport 0 0 1024 959"};
    EXPECT_EQ(tail, want);
}

} // namespace
