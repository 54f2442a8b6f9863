// A full 256 x 240 screen of 16 x 16 tiles from a map with DrawTileMap,
// beside the same cells drawn by hand with DrawPartialSprite (x_ref: map
// time / hand time; the goal is at most 1.2). Both in MASK mode, as the map
// draws opaque tiles; arg 0 scrolls by whole cells, arg 8 by half a cell, so
// that the edge cells are clipped.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include <quor/lumenforge.h>

#include "bench_limits.h"
#include "headless.h"

namespace {

const std::string kSheet = std::string(LF_SOURCE_DIR) + "/tests/data/tilemaps/tiles_a.png";
constexpr int kCells = 40;

class Engine : public quor::Lumenforge {};

std::string WriteMap() {
    const std::string path = "/tmp/bench_tilemap_" + std::to_string(getpid()) + ".tmj";
    std::ofstream out(path);
    out << R"({"type":"map","orientation":"orthogonal","width":40,"height":40,"tilewidth":16,"tileheight":16,)"
        << R"("tilesets":[{"firstgid":1,"name":"a","image":")" << kSheet
        << R"(","tilewidth":16,"tileheight":16}],"layers":[{"type":"tilelayer","name":"ground","width":40,"height":40,"data":[)";
    uint32_t seed = 7;
    for (int i = 0; i < kCells * kCells; i++) {
        seed = seed * 1103515245u + 12345u;
        out << (i ? "," : "") << 1 + (seed >> 16) % 32;
    }
    out << "]}]}";
    return path;
}

void BM_TileMapScreen(benchmark::State& state) {
    Engine e;
    lftest::InstallFakes();
    const std::string path = WriteMap();
    quor::TileMap map;
    if (map.LoadFromFile(path) != quor::OK) {
        state.SkipWithError(quor::GetLastFileError().c_str());
        return;
    }
    std::remove(path.c_str());
    quor::Sprite sheet;
    if (sheet.LoadFromFile(kSheet) != quor::OK) {
        state.SkipWithError(quor::GetLastFileError().c_str());
        return;
    }
    quor::Sprite screen(256, 240);
    e.SetDrawTarget(&screen);
    e.SetPixelMode(quor::Pixel::MASK);
    const quor::v_2d<int> scroll{100 + int(state.range(0)), 90 + int(state.range(0))};
    const quor::MapLayer& ground = map.GetLayers()[0];

    auto byMap = [&] { e.DrawTileMap(map, {0, 0}, scroll); };
    // The same cells by hand: those that reach the screen, each read from the
    // layer and cut from the sheet.
    auto byHand = [&] {
        const int x0 = scroll.x / 16, y0 = scroll.y / 16;
        const int x1 = (scroll.x + 256 + 15) / 16, y1 = (scroll.y + 240 + 15) / 16;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                const uint32_t gid = ground.vGids[size_t(y * kCells + x)] - 1;
                e.DrawPartialSprite(x * 16 - scroll.x, y * 16 - scroll.y, &sheet, int(gid % 8) * 16, int(gid / 8) * 16,
                                    16, 16);
            }
    };
    lfbench::MeasureAgainst(state, byMap, byHand);
    benchmark::DoNotOptimize(screen.GetData());
}
BENCHMARK(BM_TileMapScreen)->ArgName("scroll")->Arg(0)->Arg(8);

} // namespace

BENCHMARK_MAIN();
