// The input as a map file (XML or JSON, whichever it is) beside the test
// set's tilesets and images, loaded, then drawn at a few places.

#include <quor/lumenforge.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"

namespace {

// Setup builds one engine, one sprite to draw into and one scratch directory, and the inputs that
// follow share them through the globals below. Each input overwrites the same map file and is
// loaded into a new TileMap. A refused load ends in checks of the message, an accepted one goes on
// to layer checks and drawing.
class Engine : public quor::Lumenforge {};

Engine* engine = nullptr;
quor::Sprite* target = nullptr;
std::string mapPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine = new Engine();
    target = new quor::Sprite(64, 48);
    engine->SetDrawTarget(target);
    // The process id in the name keeps fuzzers running side by side from overwriting each other's
    // map.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fuzz_tilemap_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const auto& f : std::filesystem::directory_iterator(LF_TILEMAP_DATA))
        if (f.path().extension() != ".tmx")
            std::filesystem::copy_file(f.path(), dir / f.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    mapPath = (dir / "map").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        // The inner scope closes the stream, so the bytes are written out before LoadFromFile
        // opens the path.
        std::ofstream out(mapPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    quor::TileMap map;
    const quor::ResultCode r = map.LoadFromFile(mapPath);
    if (r != quor::OK) {
        // A refused map is empty and says which file, where and why, on one line.
        const std::string& why = quor::GetLastFileError();
        LF_FUZZ_CHECK(r == quor::FAIL);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        LF_FUZZ_CHECK(why.rfind("cannot load map \"" + mapPath + "\": ", 0) == 0);
        LF_FUZZ_CHECK(why.find('\n') == std::string::npos);
        LF_FUZZ_CHECK(map.GetLayers().empty());
        return 0;
    }
    for (size_t i = 0; i < map.GetLayers().size(); i++) {
        const quor::MapLayer& l = map.GetLayers()[i];
        if (l.kind == quor::MapLayer::TILES) LF_FUZZ_CHECK(l.vGids.size() == size_t(l.vSize.x) * size_t(l.vSize.y));
        (void)map.GetTile(i, l.vSize.x - 1, l.vSize.y - 1);
    }
    map.Update(0.25f);
    for (const quor::v_2d<int> pos : {quor::v_2d<int>{0, 0}, {-20, -13}, {50, 40}})
        engine->DrawTileMap(map, pos, {3, 7});
    for (size_t i = 0; i < map.GetLayers().size(); i++) engine->DrawTileMapLayer(map, i, {1, 1});
    return 0;
}
