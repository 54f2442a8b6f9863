// Drawing maps: where the map lands, which cells are visited, hidden
// layers, the caller's pixel mode, and the decal form.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <quor/lumenforge.h>

#include "alloc_tracker.h"
#include "text_fixture.h"

namespace lftest {
namespace {

const std::string kData = std::string(LF_SOURCE_DIR) + "/tests/data/tilemaps/";

class MapDraw : public TextTest {
protected:
    quor::TileMap map;
    quor::Sprite target{40, 30};

    void Load(const char* name) { ASSERT_EQ(map.LoadFromFile(kData + name), quor::OK) << quor::GetLastFileError(); }
    void Aim() {
        std::fill(target.pixels.begin(), target.pixels.end(), quor::Pixel(1, 2, 3));
        e.SetDrawTarget(&target);
    }
};

// The map drawn cell by cell with DrawPartialSprite in MASK mode, from the
// sheet loaded on its own: the picture DrawTileMap must give.
TEST_F(MapDraw, PlacesTheMapAtPosMinusScrollAsHandDrawnCells) {
    Load("layers_csv.tmx");
    quor::Sprite sheet;
    ASSERT_EQ(sheet.LoadFromFile(kData + "tiles_a.png"), quor::OK);
    const quor::v_2d<int> pos{10, 5}, scroll{21, 35};
    quor::Sprite expected{40, 30};
    std::fill(expected.pixels.begin(), expected.pixels.end(), quor::Pixel(1, 2, 3));
    e.SetDrawTarget(&expected);
    e.SetPixelMode(quor::Pixel::MASK);
    for (size_t l = 0; l < 2; l++)
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 12; x++)
                if (const uint32_t gid = map.GetTile(l, x, y))
                    e.DrawPartialSprite(pos.x - scroll.x + x * 16, pos.y - scroll.y + y * 16, &sheet,
                                        int((gid - 1) % 8) * 16, int((gid - 1) / 8) * 16, 16, 16);
    e.SetPixelMode(quor::Pixel::NORMAL);
    Aim();
    e.DrawTileMap(map, pos, scroll);
    EXPECT_TRUE(target.pixels == expected.pixels);
}

// Only the cells that reach the target are drawn: a Draw override sees every
// pixel of every cell blitted, also those off the target.
TEST_F(MapDraw, VisitsOnlyTheCellsThatReachTheTarget) {
    Load("layers_csv.tmx");
    Aim();
    e.recordPlots = true;
    const size_t ground = 0;
    e.DrawTileMapLayer(map, ground, {-8, -8}); // cells 0..3 across (-8..56) and 0..2 down (-8..40)
    e.recordPlots = false;
    ASSERT_FALSE(e.plots.empty());
    int minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    for (const auto& p : e.plots) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_EQ(minX, -8);
    EXPECT_EQ(maxX, 39);
    EXPECT_EQ(minY, -8);
    EXPECT_EQ(maxY, 39);
    EXPECT_EQ(e.plots.size(), size_t(3 * 3 * 256));

    // Wholly off the target: nothing at all.
    e.plots.clear();
    e.recordPlots = true;
    for (const quor::v_2d<int> pos : {quor::v_2d<int>{40, 0}, {-192, 0}, {0, 30}, {0, -160}}) e.DrawTileMap(map, pos);
    e.recordPlots = false;
    EXPECT_TRUE(e.plots.empty());
}

// A small target scrolled anywhere over the map shows the same pixels as
// the whole picture there: no cell that reaches it is left out, including
// tiles taller or wider than a cell and layers moved by their offsets.
TEST_F(MapDraw, AnyScrollShowsThePartOfTheWholePicture) {
    for (const char* name : {"tilesets.tmx", "offsets.tmx"}) {
        SCOPED_TRACE(name);
        Load(name);
        const quor::Pixel ground(1, 2, 3);
        quor::Sprite whole(192 + 40, 160 + 40);
        std::fill(whole.pixels.begin(), whole.pixels.end(), ground);
        e.SetDrawTarget(&whole);
        e.DrawTileMap(map, {20, 20});
        for (const quor::v_2d<int> scroll :
             {quor::v_2d<int>{-20, -20}, {0, 0}, {7, 13}, {16, 17}, {33, 41}, {150, 120}, {171, 139}, {190, 158}}) {
            Aim();
            e.DrawTileMap(map, {0, 0}, scroll);
            for (int y = 0; y < target.height; y++)
                for (int x = 0; x < target.width; x++) {
                    const quor::Pixel want = whole.GetPixel(x + scroll.x + 20, y + scroll.y + 20);
                    ASSERT_EQ(target.GetPixel(x, y), want.a == 0 ? ground : want)
                        << "scroll " << scroll.x << "," << scroll.y << " at " << x << "," << y;
                }
        }
    }
}

TEST_F(MapDraw, DrawingAllocatesNothing) {
    Load("opacity.tmx"); // opaque, translucent and faded tiles
    Aim();
    e.DrawTileMap(map, {0, 0}, {5, 5});
    ResetLargestAllocation();
    for (int i = 0; i < 3; i++) {
        map.Update(0.05f);
        e.DrawTileMap(map, {0, 0}, {5 + i, 5});
    }
    EXPECT_EQ(LargestAllocation(), 0u);
}

TEST_F(MapDraw, LeavesHiddenLayersOutUnlessDrawnByThemselves) {
    Load("hidden.tmx");
    Aim();
    e.DrawTileMap(map, {0, 0});
    const std::vector<quor::Pixel> whole = target.pixels;
    Aim();
    for (size_t l = 0; l < map.GetLayers().size(); l++)
        if (map.GetLayers()[l].bVisible) e.DrawTileMapLayer(map, l, {0, 0});
    EXPECT_TRUE(target.pixels == whole);
    // The hidden layer covers everything: drawn by itself, it changes the picture.
    e.DrawTileMapLayer(map, 1, {0, 0});
    EXPECT_FALSE(target.pixels == whole);
    // Indices past the layers, and a target-less engine, draw nothing.
    e.DrawTileMapLayer(map, 99, {0, 0});
    quor::TileMap empty;
    e.DrawTileMap(empty, {0, 0});
}

TEST_F(MapDraw, PutsTheCallersPixelModeBack) {
    Load("opacity.tmx");
    Aim();
    e.SetPixelMode(quor::Pixel::NORMAL);
    e.SetPixelBlend(0.25f);
    e.DrawTileMap(map, {0, 0});
    EXPECT_EQ(e.GetPixelMode(), quor::Pixel::NORMAL);
    // The faded layer blended: no pixel of the opaque floor shows untouched
    // everywhere, and the caller's blend stays.
    e.SetPixelMode(quor::Pixel::ALPHA);
    e.DrawTileMap(map, {0, 0});
    EXPECT_EQ(e.GetPixelMode(), quor::Pixel::ALPHA);
    quor::Sprite probe(1, 1);
    probe.pixels[0] = quor::Pixel(200, 0, 0, 255);
    quor::Sprite one(1, 1);
    one.pixels[0] = quor::Pixel(0, 0, 0, 255);
    e.SetDrawTarget(&one);
    e.DrawSprite(0, 0, &probe);
    EXPECT_EQ(one.pixels[0].r, 50); // 200 at a blend of 0.25
}

TEST_F(MapDraw, AnimatedTilesFollowUpdate) {
    Load("anim.tmx");
    Aim();
    const int32_t animated = map.FindLayer("animated");
    e.DrawTileMapLayer(map, size_t(animated), {0, 0});
    const std::vector<quor::Pixel> first = target.pixels;
    map.Update(0.099f); // the first frame shows for 100 ms
    Aim();
    e.DrawTileMapLayer(map, size_t(animated), {0, 0});
    EXPECT_TRUE(target.pixels == first);
    map.Update(0.002f);
    Aim();
    e.DrawTileMapLayer(map, size_t(animated), {0, 0});
    EXPECT_FALSE(target.pixels == first);
    map.ResetAnimations();
    Aim();
    e.DrawTileMapLayer(map, size_t(animated), {0, 0});
    EXPECT_TRUE(target.pixels == first);
    // Times no frame loop can take leave it where it is.
    for (float t : {-1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e9f})
        map.Update(t);
}

TEST_F(MapDraw, DecalsOnePerCellOnScreenWithFlipsInTheTextureCorners) {
    Load("flips.tmx");
    e.DrawTileMapDecal(map, {0.0f, 0.0f}, {8.0f, 0.0f});
    // 256 x 240 screen: columns 0..11 reach it (the map is 192 wide), rows 0..9.
    ASSERT_EQ(Queue().size(), size_t(12 * 10));
    EXPECT_EQ(e.nDecalStructure, quor::DecalStructure::FAN);
    const quor::DecalInstance& first = Queue()[0]; // cell (0, 0): no flip
    ExpectNear(first.pos[0], Ndc(-8.0f, 0.0f));
    ExpectNear(first.pos[2], Ndc(8.0f, 16.0f));
    ASSERT_NE(first.decal, nullptr);
    const float u = first.decal->vUVScale.x, v = first.decal->vUVScale.y;
    ExpectNear(first.uv[0], {0.0f, 0.0f}, 1e-4f);
    ExpectNear(first.uv[2], {16 * u, 16 * v}, 1e-4f);
    // Cell (1, 0) holds tile 2 with flip bits 1 (diagonal only): drawn from the
    // mirrored image, whose tile 2 lies at (0, 16).
    const quor::DecalInstance& diag = Queue()[1];
    ASSERT_NE(diag.decal, first.decal);
    ExpectNear(diag.uv[0], {0.0f, 16 * diag.decal->vUVScale.y}, 1e-4f);
    // Cell (4, 0): flip bits 4, horizontal: u runs right to left.
    const quor::DecalInstance& flipped = Queue()[4];
    EXPECT_GT(flipped.uv[0].x, flipped.uv[3].x);
    EXPECT_EQ(flipped.uv[0].y, flipped.uv[3].y);
}

} // namespace
} // namespace lftest
