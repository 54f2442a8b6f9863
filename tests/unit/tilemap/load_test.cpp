// Reading maps: what the game can read from them, files from a pack, and
// every kind of bad map refused with the file, the place and the cause.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <quor/lumenforge.h>

#include "headless.h"
#include "scratch_path.h"

namespace lftest {
namespace {

// Ends in a slash, so tests append a bare file name.
const std::string kData = std::string(LF_SOURCE_DIR) + "/tests/data/tilemaps/";

// Adds nothing to the engine: these tests need it constructed, not running.
class Engine : public quor::Lumenforge {};

class MapLoad : public ::testing::Test {
protected:
    // As a member it is built before SetUp runs, and anew for each test.
    Engine engine; // installs the image loader
    void SetUp() override { InstallFakes(); }
};

TEST_F(MapLoad, ObjectsAndPropertiesAreReadable) {
    quor::TileMap map;
    ASSERT_EQ(map.LoadFromFile(kData + "objects.tmx"), quor::OK) << quor::GetLastFileError();
    EXPECT_EQ(map.GetMapSize(), (quor::v_2d<int>{12, 10}));
    EXPECT_EQ(map.GetTileSize(), (quor::v_2d<int>{16, 16}));
    // Map size times tile size: 12 x 16 = 192 and 10 x 16 = 160.
    EXPECT_EQ(map.GetPixelSize(), (quor::v_2d<int>{192, 160}));

    const quor::Properties& p = map.GetProperties();
    EXPECT_EQ(p.GetString("title"), "Test meadow");
    EXPECT_EQ(p.GetInt("level"), 3);
    // The default is true, so a false result shows that the property was read and not just
    // missing.
    EXPECT_FALSE(p.GetBool("dark", true));
    EXPECT_EQ(p.GetColour("tint"), quor::Pixel(0x10, 0x20, 0x30, 0xff));
    // The property exists but holds text, so the caller's default comes back, as it does for a
    // missing name.
    EXPECT_EQ(p.GetInt("title", -1), -1); // not a number
    EXPECT_EQ(p.GetString("missing", "x"), "x");

    ASSERT_EQ(map.GetLayers().size(), 2u);
    EXPECT_EQ(map.GetLayers()[0].properties.GetString("music"), "forest");
    // Gives the index into GetLayers, or -1 when no layer has the name.
    EXPECT_EQ(map.FindLayer("things"), 1);
    EXPECT_EQ(map.FindLayer("nothing"), -1);

    // Tile and tileset properties by global id, flip bits ignored.
    const quor::Properties* solid = map.GetTileProperties(4 | quor::TileMap::FLIP_HORIZONTAL);
    ASSERT_NE(solid, nullptr);
    EXPECT_TRUE(solid->GetBool("solid"));
    EXPECT_EQ(solid->GetInt("cost"), 7);
    // Null has several causes: tile 5 has no properties of its own, though its tileset has some
    // (read below), 0 is the empty cell, and 999 is an id the map does not know.
    EXPECT_EQ(map.GetTileProperties(5), nullptr);
    EXPECT_EQ(map.GetTileProperties(0), nullptr);
    EXPECT_EQ(map.GetTileProperties(999), nullptr);
    ASSERT_NE(map.GetTilesetProperties(5), nullptr);
    EXPECT_EQ(map.GetTilesetProperties(5)->GetString("kind"), "ground");

    const std::vector<quor::MapObject>& objs = map.GetLayers()[1].vObjects;
    // Stops the test here on a wrong count, since the lines below index up to 4.
    ASSERT_EQ(objs.size(), 5u);
    EXPECT_EQ(objs[0].sName, "spawn");
    EXPECT_EQ(objs[0].sType, "start");
    EXPECT_EQ(objs[0].shape, quor::MapObject::POINT);
    EXPECT_EQ(objs[0].vPos, (quor::v_2d<float>{32, 48}));
    EXPECT_EQ(objs[0].properties.GetString("facing"), "left");
    EXPECT_DOUBLE_EQ(objs[0].properties.GetFloat("speed"), 1.5);
    EXPECT_EQ(objs[1].shape, quor::MapObject::ELLIPSE);
    EXPECT_EQ(objs[1].vSize, (quor::v_2d<float>{48, 32}));
    EXPECT_EQ(objs[2].shape, quor::MapObject::POLYLINE);
    // Points are relative to the object's own position, which is why the first is (0, 0).
    EXPECT_EQ(objs[2].vPoints, (std::vector<quor::v_2d<float>>{{0, 0}, {16, 0}, {16, 16}}));
    EXPECT_EQ(objs[3].shape, quor::MapObject::TILE);
    EXPECT_EQ(objs[3].nGid, 4u);
    EXPECT_EQ(objs[4].shape, quor::MapObject::TEXT);
    EXPECT_EQ(objs[4].sText, "Hello there");
    // The search word is not the object's name: the one match is called "pond".
    ASSERT_EQ(map.FindObjects("water").size(), 1u);
    EXPECT_EQ(map.FindObjects("water")[0]->sName, "pond");
}

// A group's children stand in the flat layer list with the group's name in sGroup. Visibility and
// offset are already combined with the group's, so a reader of the list need not look the group
// up.
TEST_F(MapLoad, GroupsAreFlattenedWithTheirVisibilityAndOffsets) {
    quor::TileMap hidden, offsets;
    ASSERT_EQ(hidden.LoadFromFile(kData + "hidden.tmx"), quor::OK) << quor::GetLastFileError();
    ASSERT_EQ(offsets.LoadFromFile(kData + "offsets.tmx"), quor::OK) << quor::GetLastFileError();
    const auto& h = hidden.GetLayers();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[2].sName, "in shut group");
    EXPECT_EQ(h[2].sGroup, "shut");
    EXPECT_FALSE(h[2].bVisible); // visible itself, inside a hidden group
    EXPECT_TRUE(h[3].bVisible);
    const auto& o = offsets.GetLayers();
    ASSERT_EQ(o.size(), 4u);
    EXPECT_EQ(o[1].vOffset, (quor::v_2d<float>{8, 4}));
    EXPECT_EQ(o[3].vOffset, (quor::v_2d<float>{4, 4})); // (3, -2) of the group plus (1, 6)
}

TEST_F(MapLoad, JsonMapsGiveTheSameCellsAndProperties) {
    const std::string path = ScratchPath("small.tmj");
    // The JSON below names its image without a folder, so the image has to lie beside the map
    // file.
    std::filesystem::copy_file(kData + "tiles_a.png", std::filesystem::path(path).parent_path() / "tiles_a.png",
                               std::filesystem::copy_options::overwrite_existing);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the map is loaded. In the layer data, 2147483651 is 2147483648 + 3: the top bit
    // of the 32-bit id is the horizontal flip and the rest is tile 3.
    std::ofstream(path)
        << R"({"type":"map","orientation":"orthogonal","width":2,"height":1,"tilewidth":16,"tileheight":16,
      "properties":[{"name":"n","type":"int","value":4},{"name":"c","type":"color","value":"#80ff0000"},{"name":"b","type":"bool","value":true}],
      "tilesets":[{"firstgid":1,"name":"a","image":"tiles_a.png","imagewidth":128,"imageheight":64,"tilewidth":16,"tileheight":16,
                   "tiles":[{"id":1,"properties":[{"name":"solid","type":"bool","value":true}]}]}],
      "layers":[{"type":"tilelayer","name":"g","width":2,"height":1,"data":[2,2147483651]}]})";
    quor::TileMap map;
    ASSERT_EQ(map.LoadFromFile(path), quor::OK) << quor::GetLastFileError();
    EXPECT_EQ(map.GetTile(0, 0, 0), 2u);
    // The id comes back with its flip bit still set; a caller that wants the bare tile has to mask
    // it off.
    EXPECT_EQ(map.GetTile(0, 1, 0), 3u | quor::TileMap::FLIP_HORIZONTAL);
    // Column 2 lies past a width of 2, and layer 7 below does not exist: both read as the empty
    // cell 0.
    EXPECT_EQ(map.GetTile(0, 2, 0), 0u);
    EXPECT_EQ(map.GetTile(7, 0, 0), 0u);
    EXPECT_EQ(map.GetProperties().GetInt("n"), 4);
    // The text form puts alpha first, #80 ff 00 00, while Pixel takes it last.
    EXPECT_EQ(map.GetProperties().GetColour("c"), quor::Pixel(255, 0, 0, 0x80));
    EXPECT_TRUE(map.GetProperties().GetBool("b"));
    // Tile ids in a tileset count from 0, global ids from firstgid: id 1 with firstgid 1 is global
    // id 2.
    ASSERT_NE(map.GetTileProperties(2), nullptr);
    EXPECT_TRUE(map.GetTileProperties(2)->GetBool("solid"));
}

// The map, its tileset and image stored in a pack and gone from disk.
TEST_F(MapLoad, LoadsFromAResourcePack) {
    const std::filesystem::path dir = ScratchPath("packed");
    std::filesystem::create_directories(dir / "maps");
    for (const char* f : {"layers_zlib.tmx", "tiles_a.tsx", "tiles_a.png"})
        std::filesystem::copy_file(kData + f, dir / "maps" / f, std::filesystem::copy_options::overwrite_existing);
    quor::ResourcePack pack;
    // The path given here is the one the map is asked for by later, so both are built from the
    // same dir.
    for (const char* f : {"layers_zlib.tmx", "tiles_a.tsx", "tiles_a.png"})
        ASSERT_TRUE(pack.AddFile((dir / "maps" / f).string()));
    const std::string packPath = (dir / "maps.pak").string();
    ASSERT_TRUE(pack.SavePack(packPath, "key"));
    // Only after SavePack, which needs the files. With the originals gone, the load below can
    // succeed only from the pack.
    std::filesystem::remove_all(dir / "maps");

    quor::ResourcePack loaded;
    ASSERT_TRUE(loaded.LoadPack(packPath, "key"));
    quor::TileMap fromPack, fromDisk;
    // The path points at a deleted file on purpose. The tileset and the image that the map refers
    // to must come out of the pack as well, or the load would fail.
    ASSERT_EQ(fromPack.LoadFromFile((dir / "maps" / "layers_zlib.tmx").string(), &loaded), quor::OK)
        << quor::GetLastFileError();
    ASSERT_EQ(fromDisk.LoadFromFile(kData + "layers_zlib.tmx"), quor::OK);
    // The map read from disk serves as the expected result, so no cell values need to be written
    // out here.
    EXPECT_EQ(fromPack.GetLayers()[1].vGids, fromDisk.GetLayers()[1].vGids);

    quor::TileMap missing;
    // The pack is loaded but has no such entry. The result is the same NO_FILE as for a file
    // missing on disk, and the message tells the two apart.
    EXPECT_EQ(missing.LoadFromFile((dir / "maps" / "other.tmx").string(), &loaded), quor::NO_FILE);
    EXPECT_NE(quor::GetLastFileError().find("not in the resource pack"), std::string::npos);
}

// One row of the table: a map to refuse and two pieces of the message it must give.
struct BadMap {
    // Names the scratch folder, the map file and the test itself, so it must be unique and hold
    // only letters, digits and underscores.
    std::string name;
    std::string file; // written as the map; tiles_a.png and tiles_a.tsx lie beside it
    // Matched as a part of the message, so a row may give the line, the element or both. JSON rows
    // give a path such as layers[0] "g" where XML rows give an element.
    std::string place;
    std::string cause;
};

const std::string kMapTag =
    "<map orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"16\" tileheight=\"16\">\n";

// A map of 2 x 2 cells on sheet A with the given tileset and layer lines.
std::string Tmx(const std::string& layer,
                const std::string& tileset = " <tileset firstgid=\"1\" source=\"tiles_a.tsx\"/>\n") {
    return "<?xml version=\"1.0\"?>\n" + kMapTag + tileset + layer + "</map>\n";
}
// attrs goes into the data tag and layer into the layer tag. The latter is appended directly after
// the name, so it has to start with a space, as " opacity=\"1.5\"" does.
std::string Data(const std::string& data, const std::string& attrs = "encoding=\"csv\"",
                 const std::string& layer = "") {
    return " <layer id=\"1\" name=\"g\"" + layer + "><data " + attrs + ">" + data + "</data></layer>\n";
}
// Wraps the layers in a valid map of 2 x 1 cells, so a complete tile layer here has two entries in
// its data.
std::string Tmj(const std::string& layers) {
    return R"({"type":"map","width":2,"height":1,"tilewidth":16,"tileheight":16,
"tilesets":[{"firstgid":1,"source":"tiles_a.tsx"}],
"layers":[)" +
           layers + "]}";
}
const std::string kEmbedded = R"( <tileset firstgid="1" name="e" tilewidth="16" tileheight="16">
  <image source="tiles_a.png"/>
  <tile id="0"><animation><frame tileid="1" duration="10"/><frame tileid="40" duration="10"/></animation></tile>
 </tileset>
)";

// The place in a row follows from how its text is put together: a change to Tmx, kMapTag or
// kEmbedded that adds or drops a line shifts the expected line numbers. Cell counts come from the
// 2 x 2 map, so "1,2,3" is one short of 4 and "1,2,3,4,5" one over. In "1,99,3,4" the second value
// belongs to cell (1, 0).
std::vector<BadMap> BadMapTable() {
    return {
        {"cut_xml", "<?xml version=\"1.0\"?>\n<map width=\"2\"\n", "line 2", "not well-formed XML"},
        {"cut_json", "{\"type\":\"map\",\n\"width\":", "line 2", "not well-formed JSON"},
        {"other_root", "<?xml version=\"1.0\"?>\n<tileset/>\n", "line 2, <tileset>", "<map> expected"},
        {"isometric", "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>",
         "<map>", "orientation \"isometric\" is not read"},
        {"infinite", "<map infinite=\"1\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>", "<map>",
         "infinite maps are not read"},
        {"no_tile_width", "<map width=\"1\" height=\"1\" tileheight=\"8\"/>", "line 1, <map>", "tilewidth is missing"},
        {"bad_number", "<map width=\"two\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>", "<map>",
         "width=\"two\" is not a whole number"},
        {"short_csv", Tmx(Data("1,2,3")), "line 4, <data>", "data has 3 tiles, the layer needs 4"},
        {"long_csv", Tmx(Data("1,2,3,4,5")), "<data>", "data has more than the layer's 4 tiles"},
        {"junk_csv", Tmx(Data("1,x,3,4")), "<data>", "CSV data holds 'x'"},
        {"bad_base64", Tmx(Data("!!!!", "encoding=\"base64\"")), "<data>", "not valid base64"},
        {"short_base64", Tmx(Data("AQAAAA==", "encoding=\"base64\"")), "<data>", "data has 1 tiles, the layer needs 4"},
        {"damaged_zlib", Tmx(Data("eJzLSM3J", "encoding=\"base64\" compression=\"zlib\"")), "<data>",
         "zlib data is damaged or cut short"},
        {"damaged_gzip", Tmx(Data("H4sIAAAAAAAA", "encoding=\"base64\" compression=\"gzip\"")), "<data>",
         "gzip data is damaged or cut short"},
        {"zstd", Tmx(Data("AAAA", "encoding=\"base64\" compression=\"zstd\"")), "<data>",
         "compression \"zstd\" is not read"},
        {"unknown_tile", Tmx(Data("1,99,3,4")), "<layer name=\"g\">", "tile 99 at cell (1, 0) is in no tileset"},
        {"no_tileset_file", Tmx(Data("1,2,3,4"), " <tileset firstgid=\"1\" source=\"missing.tsx\"/>\n"),
         "line 3, <tileset>", "no such file"},
        {"no_image",
         Tmx(Data("1,2,3,4"), " <tileset firstgid=\"1\" name=\"m\" tilewidth=\"16\" tileheight=\"16\">\n  <image "
                              "source=\"missing.png\"/>\n </tileset>\n"),
         "line 4, <image>", "cannot load image"},
        {"bad_frame", Tmx(Data("1,2,3,4"), kEmbedded), "line 5, <animation>",
         "frame tile 40 is beyond the tileset's 32 tiles"},
        {"opacity", Tmx(Data("1,2,3,4", "encoding=\"csv\"", " opacity=\"1.5\"")), "<layer name=\"g\">",
         "opacity is outside 0 to 1"},
        {"template",
         Tmx(" <objectgroup id=\"2\" name=\"o\">\n  <object id=\"1\" template=\"a.tx\"/>\n </objectgroup>\n"),
         "line 5, <object>", "object templates are not read"},
        {"json_data", Tmj(R"({"type":"tilelayer","name":"g","width":2,"height":1,"data":[1,"x"]})"),
         "layers[0] \"g\".data[1]", "not a tile id"},
        {"json_layer_type", Tmj(R"({"type":"mystery","name":"g"})"), "layers[0] \"g\"",
         "type \"mystery\" is not a layer type"},
        {"json_no_layers", R"({"type":"map","width":2,"height":1,"tilewidth":16,"tileheight":16})", "map",
         "layers is missing"},
    };
}

// MapLoad is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class BadMaps : public MapLoad, public ::testing::WithParamInterface<BadMap> {};

TEST_P(BadMaps, AreRefusedWithTheirReason) {
    const BadMap& c = GetParam();
    // A folder for each row keeps one row's files from being found by another.
    const std::filesystem::path dir = ScratchPath("bad_" + c.name);
    std::filesystem::create_directories(dir);
    // Present for every row, so a complaint about a missing file can only come from the rows that
    // name one, such as missing.tsx.
    for (const char* f : {"tiles_a.png", "tiles_a.tsx"})
        std::filesystem::copy_file(kData + f, dir / f, std::filesystem::copy_options::overwrite_existing);
    // JSON rows start with a brace and get the .tmj ending; the rest are written as .tmx.
    const std::string file = (dir / (c.name + (c.file[0] == '{' ? ".tmj" : ".tmx"))).string();
    // The temporary stream closes at the semicolon, so the load sees the whole text.
    std::ofstream(file) << c.file;

    quor::TileMap map;
    // FAIL and not NO_FILE, also where the tileset or image is what is missing: the map file
    // itself was found.
    ASSERT_EQ(map.LoadFromFile(file), quor::FAIL);
    const std::string& why = quor::GetLastFileError();
    // Searching backwards from position 0 can match only at the very start, so this tests for the
    // prefix.
    EXPECT_EQ(why.rfind("cannot load map \"" + file + "\": ", 0), 0u) << why;
    EXPECT_NE(why.find(c.place), std::string::npos) << why;
    EXPECT_NE(why.find(c.cause), std::string::npos) << why;
    // The reason stays on one line, even for maps whose text spans several.
    EXPECT_EQ(why.find('\n'), std::string::npos);
    // A refused map is left empty.
    EXPECT_TRUE(map.GetLayers().empty());
    EXPECT_EQ(map.GetMapSize(), (quor::v_2d<int>{0, 0}));
}

// Uses the row's name in place of a number, so a failure reads as
// Table/BadMaps.AreRefusedWithTheirReason/short_csv.
INSTANTIATE_TEST_SUITE_P(Table, BadMaps, ::testing::ValuesIn(BadMapTable()),
                         [](const ::testing::TestParamInfo<BadMap>& i) { return i.param.name; });

TEST_F(MapLoad, AMissingMapIsNoFile) {
    quor::TileMap map;
    // Nothing is written to this path. The separate code lets a caller tell an absent map from a
    // damaged one, which gives FAIL.
    EXPECT_EQ(map.LoadFromFile(ScratchPath("none.tmx")), quor::NO_FILE);
    EXPECT_NE(quor::GetLastFileError().find("no such file"), std::string::npos);
}

} // namespace
} // namespace lftest
