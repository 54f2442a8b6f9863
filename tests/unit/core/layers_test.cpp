/*
 * Checks how the engine creates layers, chooses where drawing goes, changes layer settings and
 * hands layers to the renderer. The fixtures give each test an engine `e` that already has its
 * first layer, and fakes `f` that record what reaches the renderer. Tests call the setters and the
 * `adv_` flush methods directly, without a frame loop, then read back the layer fields and the
 * recorded calls, uploads and decals. Those records build up over a test, so several tests clear
 * them just before the step they measure.
 */
#include "core_fixture.h"

namespace {

using lfcore::HeadlessEngine;
using lfcore::ScriptedEngine;

class Layers : public HeadlessEngine {};

TEST_F(Layers, StartUpLeavesOneVisibleDirtyTargetLayerAndNewLayersStartHidden) {
    ASSERT_EQ(e.GetLayers().size(), 1u);
    EXPECT_TRUE(e.vLayers[0].bVisible);
    EXPECT_TRUE(e.vLayers[0].bDirty);
    EXPECT_EQ(e.GetDrawTarget(), e.vLayers[0].surface.Sprite());
    EXPECT_EQ(e.GetDrawTargetWidth(), 256);
    EXPECT_EQ(e.GetDrawTargetHeight(), 240);

    EXPECT_EQ(e.CreateLayer(), 1u);
    const auto& layer = e.GetLayers()[1];
    EXPECT_FALSE(layer.bVisible);
    EXPECT_FALSE(layer.bDirty);
    EXPECT_EQ(layer.surface.Sprite()->Size().x, 256);
    EXPECT_EQ(layer.surface.Sprite()->Size().y, 240);
    // The new texture has had one upload already, which is why the layer can start out not dirty.
    EXPECT_EQ(f.renderer->uploads[uint32_t(layer.surface.Decal()->id)], 1);
    e.EnableLayer(1, true);
    EXPECT_TRUE(e.vLayers[1].bVisible);
}

TEST(LayersBeforeStartUp, ThereIsNoDrawTarget) {
    ScriptedEngine e;
    lftest::InstallFakes();
    EXPECT_EQ(e.GetDrawTarget(), nullptr);
    EXPECT_EQ(e.GetDrawTargetWidth(), 0);
    EXPECT_EQ(e.GetDrawTargetHeight(), 0);
    // Layer 3 does not exist. Presetting it makes the later 0 proof of a reset rather than of a
    // value that was there from the start.
    e.nTargetLayer = 3;
    e.SetDrawTarget(nullptr); // no layers: the target stays, the layer resets
    EXPECT_EQ(e.GetDrawTarget(), nullptr);
    EXPECT_EQ(e.nTargetLayer, 0);
}

TEST_F(Layers, DrawTargetFollowsLayersAndBorrowedSprites) {
    e.CreateLayer();
    e.vLayers[1].bDirty = true;
    quor::Sprite* layer1 = e.vLayers[1].surface.Sprite();

    // The cast to uint8_t selects the overload that takes a layer index instead of the one that
    // takes a sprite pointer.
    e.SetDrawTarget(uint8_t(5), true); // out of range: nothing
    EXPECT_EQ(e.GetDrawTarget(), e.vLayers[0].surface.Sprite());
    EXPECT_EQ(e.nTargetLayer, 0);

    e.SetDrawTarget(uint8_t(1), false);
    EXPECT_EQ(e.GetDrawTarget(), layer1);
    EXPECT_EQ(e.nTargetLayer, 1);
    EXPECT_FALSE(e.vLayers[1].bDirty); // a pending upload is dropped

    // A borrowed sprite takes the drawing; decals still go to layer 1.
    quor::Sprite own(10, 7);
    e.SetDrawTarget(&own);
    EXPECT_EQ(e.GetDrawTarget(), &own);
    EXPECT_EQ(e.GetDrawTargetWidth(), 10);
    EXPECT_EQ(e.GetDrawTargetHeight(), 7);
    EXPECT_EQ(e.nTargetLayer, 1);

    // Null goes back to layer 0, not to layer 1, which was the target before the sprite was
    // borrowed. It also makes the engine drop its pointer to `own` before that local goes out of
    // scope.
    e.SetDrawTarget(nullptr);
    EXPECT_EQ(e.GetDrawTarget(), e.vLayers[0].surface.Sprite());
    EXPECT_EQ(e.nTargetLayer, 0);
}

TEST_F(Layers, SettersChangeTheNamedLayerAndIgnoreMissingOnes) {
    e.CreateLayer();
    e.SetLayerOffset(1, {3.0f, 4.0f});
    e.SetLayerScale(1, 0.5f, 2.0f);
    e.SetLayerTint(1, quor::Pixel(1, 2, 3, 4));
    e.SetLayerCustomRenderFunction(1, [] {});
    const auto& l = e.vLayers[1];
    EXPECT_EQ(l.vOffset.x, 3.0f);
    EXPECT_EQ(l.vOffset.y, 4.0f);
    EXPECT_EQ(l.vScale.x, 0.5f);
    EXPECT_EQ(l.vScale.y, 2.0f);
    EXPECT_EQ(l.tint.b, 3);
    EXPECT_TRUE(bool(l.fnCustomRender));

    // With two layers, index 2 is the first missing one. The offset of layer 1 must still be 3
    // afterwards, so a bad index is neither clamped to the last layer nor answered by adding a
    // layer.
    e.SetLayerOffset(2, 9.0f, 9.0f);
    e.SetLayerScale(2, {9.0f, 9.0f});
    e.SetLayerTint(2, quor::BLACK);
    e.SetLayerCustomRenderFunction(2, [] {});
    e.EnableLayer(2, true);
    EXPECT_EQ(e.vLayers.size(), 2u);
    EXPECT_EQ(e.vLayers[1].vOffset.x, 3.0f);
}

class Extension : public quor::LMFX {
public:
    explicit Extension(bool bHook) : quor::LMFX(bHook) {}
};

TEST_F(Layers, ExtensionsRegisterOnceInOrder) {
    // The constructor flag decides whether an extension registers itself: `hooked` is in the list
    // at once, while `later` has to be registered by hand.
    Extension hooked(true), later(false);
    EXPECT_EQ(e.vExtensions, (std::vector<quor::LMFX*>{&hooked}));
    e.lmfx_Register(&later);
    e.lmfx_Register(&hooked);
    e.lmfx_Register(&later);
    EXPECT_EQ(e.vExtensions, (std::vector<quor::LMFX*>{&hooked, &later}));
}

class ManualRender : public HeadlessEngine {
protected:
    const quor::DecalInstance& Flushed() {
        // EXPECT is used because the ASSERT macros only work in functions that return void.
        EXPECT_EQ(f.renderer->decals.size(), 1u);
        return f.renderer->decals.back();
    }
};

struct QuadCase {
    quor::v_2d<float> offset, scale;
    float left, top, right, bottom;
};

TEST_F(ManualRender, FlushLayerDrawsItsSpriteAsOneQuadPlacedByOffsetAndScale) {
    // Offsets are in screen pixels and the result is in clip space, which is 2 units wide and high
    // with y pointing up. In the second case x = 64 * 2 / 256 - 1 = -0.5 and y = 1 - 60 * 2 / 240
    // = 0.5. A scale of 0.5 makes the quad 1 unit wide and high, so it ends at 0.5 and -0.5.
    const QuadCase cases[] = {
        {{0, 0}, {1, 1}, -1.0f, 1.0f, 1.0f, -1.0f},
        {{64, 60}, {0.5f, 0.5f}, -0.5f, 0.5f, 0.5f, -0.5f},
    };
    auto& layer = e.vLayers[0];
    const uint32_t tex = uint32_t(layer.surface.Decal()->id);
    for (const auto& c : cases) {
        f.renderer->decals.clear();
        layer.vOffset = c.offset;
        layer.vScale = c.scale;
        layer.bDirty = false;
        const int uploads = f.renderer->uploads[tex];

        e.adv_FlushLayer(0);

        const auto& q = Flushed();
        EXPECT_EQ(q.decal, layer.surface.Decal());
        ASSERT_EQ(q.points, 4u);
        ASSERT_EQ(q.pos.size(), 4u);
        // Corners run top left, bottom left, bottom right, top right, and the texture coordinates
        // follow the same order.
        const quor::v_2d<float> pos[4] = {{c.left, c.top}, {c.left, c.bottom}, {c.right, c.bottom}, {c.right, c.top}};
        const quor::v_2d<float> uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(q.pos[size_t(i)].x, pos[i].x);
            EXPECT_FLOAT_EQ(q.pos[size_t(i)].y, pos[i].y);
            EXPECT_EQ(q.uv[size_t(i)].x, uv[i].x);
            EXPECT_EQ(q.uv[size_t(i)].y, uv[i].y);
            EXPECT_EQ(q.w[size_t(i)], 1.0f);
            EXPECT_EQ(q.tint[size_t(i)].r, 255);
        }
        EXPECT_TRUE(q.z.empty());
        EXPECT_FALSE(q.depth);
        EXPECT_EQ(q.mode, quor::DecalMode::NORMAL);
        EXPECT_EQ(q.structure, quor::DecalStructure::FAN);
        // Uploaded whether or not it was dirty.
        EXPECT_EQ(f.renderer->uploads[tex], uploads + 1);
    }
}

TEST_F(ManualRender, FlushLayerSkipsHiddenLayersAndDefersToCustomRender) {
    e.CreateLayer();
    f.renderer->calls.clear();
    e.adv_FlushLayer(1);
    EXPECT_TRUE(f.renderer->calls.empty());

    int custom = 0;
    e.EnableLayer(1, true);
    e.SetLayerCustomRenderFunction(1, [&custom] { ++custom; });
    e.adv_FlushLayer(1);
    EXPECT_EQ(custom, 1);
    EXPECT_TRUE(f.renderer->calls.empty());

    // Layer 0 is still dirty from start-up. While transfers are suspended its quad is drawn
    // without an upload, and the flag stays set so the upload is not forgotten. The decal list was
    // not cleared in this test, so a count of 1 also shows that the custom render drew no quad.
    e.bTextureTransferSuspended = true;
    f.renderer->calls.clear();
    e.adv_FlushLayer(0);
    EXPECT_TRUE(f.renderer->Matching("UpdateTexture").empty());
    EXPECT_TRUE(e.vLayers[0].bDirty);
    EXPECT_EQ(f.renderer->decals.size(), 1u);
}

TEST_F(ManualRender, FlushLayerDecalsDrawsTheQueueInOrderEvenWhenHidden) {
    e.CreateLayer();
    for (uint32_t marker : {7u, 8u, 9u}) {
        quor::DecalInstance di;
        // The point count only serves as a label here, to recognise each instance on the
        // renderer's side.
        di.points = marker;
        e.vLayers[1].vDecalInstances.push_back(di);
    }
    e.adv_FlushLayerDecals(1);
    ASSERT_EQ(f.renderer->decals.size(), 3u);
    EXPECT_EQ(f.renderer->decals[0].points, 7u);
    EXPECT_EQ(f.renderer->decals[2].points, 9u);
    EXPECT_TRUE(e.vLayers[1].vDecalInstances.empty());
}

struct ClipCase {
    bool bScaleToScreen;
    quor::v_2d<int> pos, size;
    bool bClear;
    std::string viewport;
    quor::v_2d<float> inv;
};

TEST_F(ManualRender, HardwareClipNarrowsTheViewportAndDecalSpace) {
    // Clip positions and sizes are in screen pixels and scale to the viewport: 128 * 1024 / 256 =
    // 512, and 120 * 959 / 240 = 479.5, cut to 479. With the first flag false, decal coordinates
    // span the clip area, hence 1/128 and 1/120. With it true they keep spanning the whole 256 x
    // 240 screen.
    const ClipCase cases[] = {
        // window 1024 x 960: drawn 1024 x 959 at (0, 0)
        {false, {0, 0}, {128, 120}, true, "UpdateViewport 0 0 512 479", {1.0f / 128, 1.0f / 120}},
        {true, {128, 120}, {128, 120}, false, "UpdateViewport 512 479 512 479", {1.0f / 256, 1.0f / 240}},
    };
    for (const auto& c : cases) {
        f.renderer->calls.clear();
        // Set to something other than NORMAL so that the check below can see the clip call put it
        // back.
        e.SetDecalMode(quor::DecalMode::ADDITIVE);

        e.adv_HardwareClip(c.bScaleToScreen, c.pos, c.size, c.bClear);

        std::vector<std::string> want = {c.viewport};
        if (c.bClear) want.push_back("ClearBuffer depth");
        want.push_back("PrepareDrawing");
        EXPECT_EQ(f.renderer->calls, want);
        EXPECT_EQ(e.nDecalMode, quor::DecalMode::NORMAL);
        EXPECT_FLOAT_EQ(e.vInvScreenSize.x, c.inv.x);
        EXPECT_FLOAT_EQ(e.vInvScreenSize.y, c.inv.y);
    }
}

} // namespace
