/*
 * Checks who owns a texture and for how long, by driving Decal and Renderable objects against a
 * fake renderer that records its calls, uploads, live textures and deletions. Objects under test
 * mostly sit in an inner scope, so their destructors have run by the time the deletions are
 * counted. Later tests swap the static sprite loader for a stub, to steer loading down its success
 * and failure paths, and one delays the device to follow decals that wait for it.
 */
#include <algorithm>

#include "core_fixture.h"

namespace {

// Decals need a renderer; the engine object only installs it.
class Decals : public ::testing::Test {
protected:
    // Members are built in this order, so the engine's constructor has finished before the fakes
    // are installed, and the engine is destroyed after them.
    lfcore::ScriptedEngine e;
    lftest::Fakes f = lftest::InstallFakes();

    // Counts rather than searches, so a texture released twice gives 2 and fails the tests that
    // expect 1.
    size_t Deletes(uint32_t id) const {
        return size_t(std::count(f.renderer->deletedTextures.begin(), f.renderer->deletedTextures.end(), id));
    }
};

TEST_F(Decals, DecalMirrorsItsSpriteAndDeletesItsTextureExactlyOnce) {
    // The sides differ so that a mix-up of x and y in the scale, 1/128 against 1/48, would show.
    quor::Sprite spr(128, 48);
    uint32_t id = 0;
    {
        quor::Decal d(&spr);
        id = uint32_t(d.id);
        EXPECT_EQ(d.sprite, &spr);
        EXPECT_FLOAT_EQ(d.vUVScale.x, 1.0f / 128.0f);
        EXPECT_FLOAT_EQ(d.vUVScale.y, 1.0f / 48.0f);
        // Constructing the decal already uploads once, which is why a single Update below brings
        // the count to 2.
        EXPECT_EQ(f.renderer->uploads[id], 1);
        EXPECT_EQ(f.renderer->uploadedSize[id].x, 128);

        // UpdateSprite goes the other way, from texture to sprite. Its call is checked before
        // Update runs, because the check looks at the last recorded call.
        d.UpdateSprite();
        EXPECT_EQ(f.renderer->calls.back(), "ReadTexture " + std::to_string(id));
        d.Update();
        EXPECT_EQ(f.renderer->uploads[id], 2);
    }
    EXPECT_EQ(Deletes(id), 1u);
    EXPECT_TRUE(f.renderer->liveTextures.empty());
}

TEST_F(Decals, DecalWithoutASpriteHasNoTextureAndDoesNothing) {
    {
        quor::Decal d(static_cast<quor::Sprite*>(nullptr));
        EXPECT_EQ(d.id, -1);
        d.Update();
        d.UpdateSprite();
        quor::Decal wrapped(42u); // existing texture, no sprite: stays empty
        EXPECT_EQ(wrapped.id, -1);
    }
    // Checked after both destructors, so this also proves that a decal with id -1 asks for no
    // deletion.
    EXPECT_TRUE(f.renderer->calls.empty());
}

TEST_F(Decals, WrappedExistingTextureIsNeverUpdatedButIsDeletedOnce) {
    quor::Sprite spr(4, 4);
    {
        // Passing a sprite is what makes the decal take over texture 42, yet the pointer is not
        // kept. The scale stays 1 instead of becoming 1/4.
        quor::Decal d(42u, &spr);
        EXPECT_EQ(d.id, 42);
        EXPECT_EQ(d.sprite, nullptr);
        d.Update();
        d.UpdateSprite();
        EXPECT_EQ(d.vUVScale.x, 1.0f);
        EXPECT_EQ(d.vUVScale.y, 1.0f);
        EXPECT_TRUE(f.renderer->calls.empty());
    }
    EXPECT_EQ(f.renderer->deletedTextures, (std::vector<uint32_t>{42}));
}

TEST_F(Decals, LateReleaseWithoutARendererIsHarmless) {
    quor::Sprite spr(2, 2);
    // Held by pointer so that the decal can be destroyed at a chosen moment, after the renderer
    // has gone.
    auto d = std::make_unique<quor::Decal>(&spr);
    quor::renderer.reset();
    d.reset();
    SUCCEED();
}

TEST_F(Decals, RecreatingARenderableReplacesBothAndReleasesTheOldTextureOnce) {
    quor::Renderable r;
    EXPECT_EQ(r.Sprite(), nullptr);
    EXPECT_EQ(r.Decal(), nullptr);

    r.Create(8, 8);
    const uint32_t first = uint32_t(r.Decal()->id);
    r.Create(16, 4);

    EXPECT_EQ(Deletes(first), 1u);
    EXPECT_EQ(r.Sprite()->Size().x, 16);
    EXPECT_EQ(r.Decal()->sprite, r.Sprite());
    EXPECT_NE(uint32_t(r.Decal()->id), first);
    // Two textures were created and one deleted, so only that of the 16 by 4 sprite is left.
    EXPECT_EQ(f.renderer->liveTextures.size(), 1u);
}

TEST_F(Decals, MovedRenderableHandsOverItsTextureWithoutReleasingIt) {
    uint32_t id = 0;
    {
        quor::Renderable a;
        a.Create(8, 8);
        id = uint32_t(a.Decal()->id);
        quor::Renderable b(std::move(a));
        // The moved-from object lives until the end of the scope. Holding no decal, it has nothing
        // to delete when its own destructor runs.
        EXPECT_EQ(a.Decal(), nullptr);
        EXPECT_EQ(b.Decal()->sprite, b.Sprite());
        EXPECT_TRUE(f.renderer->deletedTextures.empty());
    }
    EXPECT_EQ(f.renderer->deletedTextures, (std::vector<uint32_t>{id}));
}

// Loader that succeeds with a 3 x 2 image or fails, without touching disk.
class StubLoader : public quor::ImageLoader {
public:
    explicit StubLoader(quor::ResultCode r) : result(r) {}
    // Ignores the path and the pack, so the file names in these tests are arbitrary. On failure
    // the sprite is left untouched.
    quor::ResultCode LoadImageResource(quor::Sprite* spr, const std::string&, quor::ResourcePack*) override {
        if (result == quor::OK) spr->SetSize(3, 2);
        return result;
    }
    quor::ResultCode SaveImageResource(quor::Sprite*, const std::string&) override { return quor::FAIL; }

private:
    quor::ResultCode result;
};

TEST_F(Decals, LoadSuccessMakesADecalOfTheNewImage) {
    // The loader is static and outlives the test, so each test that loads sets its own first.
    quor::Sprite::loader = std::make_unique<StubLoader>(quor::OK);
    quor::Renderable r;
    r.Create(8, 8);
    const uint32_t old = uint32_t(r.Decal()->id);

    EXPECT_EQ(r.Load("any.png"), quor::OK);

    ASSERT_NE(r.Decal(), nullptr);
    EXPECT_EQ(r.Decal()->sprite, r.Sprite());
    // A third, not an eighth: the decal was measured after the loader had resized the sprite.
    EXPECT_FLOAT_EQ(r.Decal()->vUVScale.x, 1.0f / 3.0f);
    EXPECT_EQ(f.renderer->uploadedSize[uint32_t(r.Decal()->id)].y, 2);
    EXPECT_EQ(Deletes(old), 1u);
}

TEST_F(Decals, FailedLoadReportsNoFileAndLeavesNoDecalOnADestroyedSprite) {
    // Both failure codes must come out of Load as NO_FILE.
    for (quor::ResultCode failure : {quor::FAIL, quor::NO_FILE}) {
        quor::Sprite::loader = std::make_unique<StubLoader>(failure);
        quor::Renderable r;
        r.Create(8, 8);
        const uint32_t old = uint32_t(r.Decal()->id);

        EXPECT_EQ(r.Load("missing.png"), quor::NO_FILE);

        EXPECT_EQ(r.Sprite(), nullptr);
        EXPECT_EQ(r.Decal(), nullptr);
        EXPECT_EQ(Deletes(old), 1u);
    }
    EXPECT_TRUE(f.renderer->liveTextures.empty());
}

// A program may load and create renderables before Start, when there is no
// device yet: they get their textures when it comes up, before anything the
// engine makes itself, and a decal gone by then is forgotten.
TEST_F(Decals, RenderablesMadeBeforeTheDeviceGetTheirTexturesWhenItComesUp) {
    quor::Sprite::loader = std::make_unique<StubLoader>(quor::OK);
    // Set before any renderable exists, so that none of them gets a texture early.
    f.renderer->deviceOnlyWhenCreated = true;

    quor::Renderable loaded, created, dropped;
    ASSERT_EQ(loaded.Load("early.png"), quor::OK);
    created.Create(5, 7);
    dropped.Create(9, 9);
    for (const quor::Renderable* r : {&loaded, &created}) {
        ASSERT_NE(r->Decal(), nullptr);
        // Here -1 comes with a sprite, unlike the empty decals above: this one is still waiting
        // for its texture.
        EXPECT_EQ(r->Decal()->id, -1);
        EXPECT_EQ(r->Decal()->sprite, r->Sprite());
    }
    EXPECT_FLOAT_EQ(created.Decal()->vUVScale.y, 1.0f / 7.0f);
    // Updates in either direction wait for the texture too.
    loaded.Sprite()->SetPixel(1, 1, quor::RED);
    loaded.Decal()->Update();
    loaded.Decal()->UpdateSprite();
    // Assigning an empty renderable destroys a waiting decal, while the move below gives another
    // one a new owner. The first must get no texture, the second must still get its own.
    dropped = quor::Renderable();
    quor::Renderable moved = std::move(created);
    EXPECT_TRUE(f.renderer->calls.empty());

    ASSERT_EQ(e.Construct(256, 240, 4, 4, false, false, false, false), quor::OK);
    // 1024 by 960 is 256 by 240 times the 4 by 4 given to Construct.
    e.quor_UpdateWindowSize(1024, 960);
    e.quor_PrepareEngine();

    const std::string a = std::to_string(loaded.Decal()->id), b = std::to_string(moved.Decal()->id);
    EXPECT_EQ(a, "1");
    EXPECT_EQ(b, "2");
    // Texture calls in order: the waiting decals first, then the engine's own.
    std::vector<std::string> textures;
    for (const std::string& c : f.renderer->calls)
        if (c.find("Texture ") != std::string::npos) textures.push_back(c);
    // Guards the begin() + 7 below: three calls for each of two waiting decals, plus the first of
    // the engine's own.
    ASSERT_GE(textures.size(), 7u);
    EXPECT_EQ(
        std::vector<std::string>(textures.begin(), textures.begin() + 7),
        (std::vector<std::string>{"CreateTexture " + a, "ApplyTexture " + a, "UpdateTexture " + a, "CreateTexture " + b,
                                  "ApplyTexture " + b, "UpdateTexture " + b, "CreateTexture 3"}));
    EXPECT_EQ(f.renderer->calls.front(), "CreateDevice");
    EXPECT_EQ(f.renderer->uploadedSize[1].x, 3);
    EXPECT_EQ(f.renderer->uploadedSize[2].y, 7);
    EXPECT_EQ(f.renderer->liveTextures.size(), 2u + 2u); // and the font's and layer 0's

    // With the device up, a load makes its texture at once, as always.
    quor::Renderable late;
    // Drops the start-up calls so that the comparison sees only this load. Ids 1 to 4 are taken by
    // then, so the new texture is 5.
    f.renderer->calls.clear();
    ASSERT_EQ(late.Load("late.png"), quor::OK);
    EXPECT_EQ(f.renderer->calls, (std::vector<std::string>{"CreateTexture 5", "ApplyTexture 5", "UpdateTexture 5"}));
}

TEST_F(Decals, ModeAndStructureDefaultsAndSetters) {
    const quor::DecalInstance di;
    EXPECT_EQ(di.decal, nullptr);
    EXPECT_EQ(di.points, 0u);
    EXPECT_EQ(di.mode, quor::DecalMode::NORMAL);
    EXPECT_EQ(di.structure, quor::DecalStructure::FAN);
    EXPECT_TRUE(di.pos.empty() && di.uv.empty() && di.w.empty() && di.z.empty() && di.tint.empty());
    EXPECT_FALSE(di.depth);

    EXPECT_EQ(e.nDecalMode, quor::DecalMode::NORMAL);
    EXPECT_EQ(e.nDecalStructure, quor::DecalStructure::FAN);
    // Both setters get values other than the defaults just checked, or a setter that did nothing
    // would pass.
    e.SetDecalMode(quor::DecalMode::ADDITIVE);
    e.SetDecalStructure(quor::DecalStructure::STRIP);
    EXPECT_EQ(e.nDecalMode, quor::DecalMode::ADDITIVE);
    EXPECT_EQ(e.nDecalStructure, quor::DecalStructure::STRIP);
}

} // namespace
