// The picture hash sees what a frame draws (visible layers' pixels and
// placement, and their decal instances with the pictures they show) and
// nothing else (hidden layers, custom-drawn layers, texture ids).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <quor/lumenforge.h>

#include "headless.h"
#include "replay/frame_hash.h"

namespace {

// Two visible layers, with two decals queued on the second. Each case builds a fresh one, so
// changes do not add up.
struct Scene {
    std::vector<quor::LayerDesc> layers;
    // The queued instances hold plain pointers to these brushes' decals, so the scene keeps the
    // brushes itself.
    std::unique_ptr<quor::Renderable> brushA, brushB;

    Scene() {
        layers.resize(2);
        for (auto& l : layers) {
            l.surface.Create(8, 6);
            l.bVisible = true;
        }
        // The marked pixels differ in place and colour. With equal surfaces, swapping the layers
        // would change nothing and the case would prove nothing.
        layers[0].surface.Sprite()->SetPixel(1, 1, quor::RED);
        layers[1].surface.Sprite()->SetPixel(2, 2, quor::GREEN);
        brushA = std::make_unique<quor::Renderable>();
        brushA->Create(2, 2);
        brushB = std::make_unique<quor::Renderable>();
        brushB->Create(2, 2);
        brushB->Sprite()->SetPixel(0, 0, quor::BLUE);
        // The decals span 0..1 and 0.5..1.5 and so overlap, and their brushes differ by one pixel:
        // their order matters to the picture.
        Queue(layers[1], brushA->Decal(), 0.0f);
        Queue(layers[1], brushB->Decal(), 0.5f);
    }

    static void Queue(quor::LayerDesc& layer, quor::Decal* d, float x) {
        quor::DecalInstance di;
        di.decal = d;
        // The number of points that count. The lists below may hold more, and what lies beyond
        // must not be hashed.
        di.points = 4;
        di.pos = {{x, 0}, {x, 1}, {x + 1, 1}, {x + 1, 0}};
        di.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        di.w = {1, 1, 1, 1};
        di.tint = {quor::WHITE, quor::WHITE, quor::WHITE, quor::WHITE};
        layer.vDecalInstances.push_back(di);
    }

    // Both formats' hashes, side by side: each must see the same changes.
    std::pair<uint64_t, uint64_t> Hash() {
        // A new hasher and a new entry list on each call, so nothing remembered from an earlier
        // call can hide a change.
        quor::FrameHasher hasher;
        std::vector<uint32_t> entries;
        const uint64_t v2 = hasher.Picture(layers, false, entries);
        return {hasher.Hash(layers, false), v2};
    }
};

class FrameHashTest : public ::testing::Test {
protected:
    // The fakes have to be in place before a Scene is built, since its brushes create decals.
    void SetUp() override { lftest::InstallFakes(); }
};

TEST_F(FrameHashTest, ChangesToWhatIsDrawnChangeTheHash) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"a pixel of layer 0", [](Scene& s) { s.layers[0].surface.Sprite()->SetPixel(7, 5, quor::WHITE); }},
        {"a pixel of layer 1", [](Scene& s) { s.layers[1].surface.Sprite()->SetPixel(0, 0, quor::WHITE); }},
        {"only the alpha of a pixel",
         [](Scene& s) { s.layers[0].surface.Sprite()->SetPixel(1, 1, quor::Pixel(255, 0, 0, 254)); }},
        {"a layer's offset", [](Scene& s) { s.layers[1].vOffset.x = 0.25f; }},
        {"a layer's scale", [](Scene& s) { s.layers[1].vScale.y = 2.0f; }},
        {"a layer's tint", [](Scene& s) { s.layers[1].tint = quor::GREY; }},
        {"a layer shown",
         [](Scene& s) {
             // The added layer is blank, but a visible layer counts even when nothing is drawn on
             // it.
             s.layers.emplace_back();
             s.layers.back().surface.Create(8, 6);
             s.layers.back().bVisible = true;
         }},
        {"a decal moved", [](Scene& s) { s.layers[1].vDecalInstances[0].pos[2].x += 0.001f; }},
        {"a decal's vertex colour", [](Scene& s) { s.layers[1].vDecalInstances[1].tint[3] = quor::RED; }},
        {"a decal's mode", [](Scene& s) { s.layers[1].vDecalInstances[0].mode = quor::DecalMode::ADDITIVE; }},
        {"the decals' order",
         [](Scene& s) { std::swap(s.layers[1].vDecalInstances[0], s.layers[1].vDecalInstances[1]); }},
        {"the picture a decal shows", [](Scene& s) { s.brushA->Sprite()->SetPixel(1, 1, quor::YELLOW); }},
        {"one more decal", [](Scene& s) { Scene::Queue(s.layers[0], s.brushA->Decal(), 0.0f); }},
        {"the layers swapped", [](Scene& s) { std::swap(s.layers[0].surface, s.layers[1].surface); }},
    };
    for (const Case& c : cases) {
        Scene s;
        const auto before = s.Hash();
        EXPECT_EQ(s.Hash(), before) << "hashing twice";
        c.change(s);
        // The halves are compared one by one: comparing the pairs would pass when only one of the
        // two formats noticed the change.
        EXPECT_NE(s.Hash().first, before.first) << c.name;
        EXPECT_NE(s.Hash().second, before.second) << c.name;
    }
}

TEST_F(FrameHashTest, WhatIsNotDrawnLeavesTheHashAlone) {
    struct Case {
        const char* name;
        // The step before puts the scene in the state where the change should not matter. The
        // first hash is taken after it, because hiding a layer changes the picture by itself.
        std::function<void(Scene&)> before, change;
    };
    const Case cases[] = {
        {"a hidden layer's pixels and decals", [](Scene& s) { s.layers[1].bVisible = false; },
         [](Scene& s) {
             s.layers[1].surface.Sprite()->SetPixel(0, 0, quor::WHITE);
             s.layers[1].vDecalInstances.clear();
         }},
        {"a custom-drawn layer's pixels", [](Scene& s) { s.layers[1].fnCustomRender = [] {}; },
         [](Scene& s) { s.layers[1].surface.Sprite()->SetPixel(0, 0, quor::WHITE); }},
        {"the texture behind a decal", [](Scene&) {}, [](Scene& s) { s.brushA->Decal()->id += 100; }},
        {"points beyond the instance's count", [](Scene&) {},
         [](Scene& s) {
             // A fifth position while the count stays at 4.
             s.layers[1].vDecalInstances[0].pos.push_back({9, 9});
         }},
    };
    for (const Case& c : cases) {
        Scene s;
        c.before(s);
        const auto before = s.Hash();
        c.change(s);
        // Here the whole pair is compared, since neither format may react.
        EXPECT_EQ(s.Hash(), before) << c.name;
    }
}

// The bulk hash is the same whichever loop the CPU runs (a recording made on
// one machine replays on another), and a change of any single byte, at any
// place in whole strides or the tail, changes it.
TEST(HashBytes, EveryLoopGivesTheSameHashAndEveryByteCounts) {
    // A fixed seed, so a failure comes back with the same bytes on the next run.
    std::mt19937 rng(7);
    // Sizes around 512 try a tail alone, a full block and a block with one byte over. 4096 + 77 is
    // eight such blocks and 77 bytes, and the last is a 256 x 240 picture at 4 bytes a pixel.
    for (size_t n :
         {size_t(0), size_t(1), size_t(511), size_t(512), size_t(513), size_t(4096 + 77), size_t(256 * 240 * 4)}) {
        std::vector<uint8_t> bytes(n);
        for (uint8_t& b : bytes) b = uint8_t(rng());
        const uint64_t want = quor::HashBytes(bytes.data(), n);
        for (int loop = 0; loop < 3; ++loop) {
            uint64_t got = 0;
            // A false result means the loop gave no hash here, so it is passed over and not
            // counted as a failure.
            if (quor::HashBytesWithLoop(loop, bytes.data(), n, got)) {
                EXPECT_EQ(got, want) << "loop " << loop << ", " << n << " bytes";
            }
        }
        // The test for n > 0 also keeps rng() % n from dividing by zero with the empty input.
        for (int k = 0; k < 16 && n > 0; ++k) {
            const size_t at = rng() % n;
            // One bit set out of eight, so the XOR is certain to alter the byte, and by the least
            // amount possible.
            const uint8_t bit = uint8_t(1u << (rng() % 8));
            bytes[at] ^= bit;
            EXPECT_NE(quor::HashBytes(bytes.data(), n), want) << "byte " << at << " of " << n;
            // The same XOR again restores the byte, so every round differs from the original in a
            // single bit.
            bytes[at] ^= bit;
        }
    }
}

} // namespace
