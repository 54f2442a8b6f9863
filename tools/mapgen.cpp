// The tile-map test set: tileset images drawn here and .tmx maps written
// here, each map showing one feature of the format (layer encodings, flips,
// margins and spacing, several tilesets, hidden layers, offsets, opacity,
// animations, objects). The same output on every run.
//
//   mapgen <folder>

#include <zlib.h>

#include <quor/lumenforge.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quor::Pixel;
using quor::Sprite;

// Set once by main before anything is drawn; Save and Write join their bare file names to it.
// Maps, tilesets and images refer to one another by name alone, so they must all land in this one
// folder.
std::filesystem::path outDir;

// One state shared by every random draw, so the contents of a map depend on how many draws came
// before it. MakeMaps sets it again before its first draw; a draw added, removed or moved there
// changes every later random layer.
uint32_t seed = 12345;
uint32_t Next() {
    seed = seed * 1103515245u + 12345u;
    // The product wraps modulo 2^32, which unsigned arithmetic allows. The low bits of such a
    // generator repeat after short periods, so bits 16 to 30 are returned instead, a value from 0
    // to 32767.
    return (seed >> 16) & 0x7FFF;
}

// Eight base colours, each in four shades: every further eight indices darken by 30, and the
// colours repeat after 32. Index 40 takes base 0 with shade 30 * (5 % 4) = 30, giving (170, 30,
// 20).
Pixel Hue(int i, uint8_t a = 255) {
    static const Pixel base[] = {{200, 60, 50},  {60, 170, 70},  {50, 90, 200},  {210, 190, 40},
                                 {170, 70, 190}, {40, 180, 180}, {230, 130, 40}, {120, 120, 120}};
    const Pixel b = base[i % 8];
    const int shade = 30 * (i / 8 % 4);
    // Stops at zero, since a narrowed negative would wrap round to a bright value: 50 - 90 would
    // become 216.
    auto c = [&](uint8_t v) { return uint8_t(v > shade ? v - shade : 0); };
    return Pixel(c(b.r), c(b.g), c(b.b), a);
}

// A 16 x 16 tile that looks different under every flip: a coloured ground, a
// bright corner mark at the top-left, a bar along the top, a diagonal of
// dots, its index as a short row of pips, and a transparent notch at the
// bottom-right.
void DrawTile(Sprite& s, int x0, int y0, int index, int w = 16, int h = 16, uint8_t alpha = 255) {
    // Ground, ink and dark share the alpha, so a translucent tile is equally translucent in all
    // its marks.
    const Pixel ground = Hue(index, alpha);
    const Pixel ink(250, 250, 250, alpha), dark(20, 20, 30, alpha);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The first matching test wins, so the corner mark covers the bar and the bar covers
            // the diagonal. The pips sit at even x from 2 on, index % 6 of them: index 5 marks x =
            // 2, 4, 6, 8 and 10, index 6 none.
            Pixel p = ground;
            if (x < 4 && y < 4)
                p = ink;
            else if (y == 1 && x < w - 3)
                p = dark;
            else if (x == y * w / h && x > 4)
                p = dark;
            else if (y == h - 3 && x >= 2 && x < 2 + 2 * (index % 6) && x % 2 == 0)
                p = ink;
            // Tested last and apart from the chain above, so the notch is cut through whatever
            // mark fell there.
            if (x >= w - 3 && y >= h - 3) p = quor::BLANK;
            s.SetPixel(x0 + x, y0 + y, p);
        }
}

void Save(const Sprite& s, const std::string& name) {
    if (s.SaveToFile((outDir / name).string()) != quor::OK) {
        std::cerr << "mapgen: " << quor::GetLastFileError() << "\n";
        std::exit(1);
    }
}

void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps each newline a single byte on every platform, so the files come out the
    // same everywhere.
    std::ofstream out(outDir / name, std::ios::binary);
    out << text;
    if (!out) {
        std::cerr << "mapgen: cannot write " << (outDir / name) << "\n";
        std::exit(1);
    }
}

// ---- Tilesets ----

void MakeTilesets() {
    // A: 8 x 4 tiles, packed.
    Sprite a(128, 64);
    for (int i = 0; i < 32; i++) DrawTile(a, (i % 8) * 16, (i / 8) * 16, i);
    Save(a, "tiles_a.png");
    // Tile ids in a tileset count from 0, while maps add the tileset's firstgid. With firstgid 1,
    // the solid tile 3 is cell value 4 and the animated tile 8 is cell value 9.
    Write("tiles_a.tsx", R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="a" tilewidth="16" tileheight="16" tilecount="32" columns="8">
 <properties>
  <property name="kind" value="ground"/>
 </properties>
 <image source="tiles_a.png" width="128" height="64"/>
 <tile id="3">
  <properties>
   <property name="solid" type="bool" value="true"/>
   <property name="cost" type="int" value="7"/>
  </properties>
 </tile>
 <tile id="8">
  <animation>
   <frame tileid="8" duration="100"/>
   <frame tileid="9" duration="150"/>
   <frame tileid="10" duration="200"/>
  </animation>
 </tile>
</tileset>
)");
    // B: 4 x 4 tiles with a 2-pixel margin and 1 pixel between tiles, the
    // gaps magenta so that a wrong cut shows.
    Sprite b(2 * 2 + 4 * 16 + 3, 2 * 2 + 4 * 16 + 3);
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++) b.SetPixel(x, y, Pixel(255, 0, 255));
    // The step of 17 is a 16-pixel tile plus the 1-pixel gap. The last tile starts at 2 + 3 * 17 =
    // 53 and ends before 69, leaving the 2-pixel margin of a 71-pixel sheet. Indices from 40
    // repeat colours of sheet A but with different pip counts.
    for (int i = 0; i < 16; i++) DrawTile(b, 2 + (i % 4) * 17, 2 + (i / 4) * 17, 40 + i);
    Save(b, "tiles_b.png");
    // C: one image per tile, of different sizes.
    Sprite c0(16, 32), c1(32, 16), c2(16, 16);
    DrawTile(c0, 0, 0, 5, 16, 32);
    DrawTile(c1, 0, 0, 6, 32, 16);
    DrawTile(c2, 0, 0, 7);
    Save(c0, "tile_tall.png");
    Save(c1, "tile_wide.png");
    Save(c2, "tile_small.png");
    // Columns 0 marks a tileset built from separate images. The 32 x 32 tile size is the largest
    // width and the largest height among them, though no single image has both.
    Write("tiles_c.tsx", R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="c" tilewidth="32" tileheight="32" tilecount="3" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <image width="16" height="32" source="tile_tall.png"/>
 </tile>
 <tile id="1">
  <image width="32" height="16" source="tile_wide.png"/>
 </tile>
 <tile id="2">
  <image width="16" height="16" source="tile_small.png"/>
 </tile>
</tileset>
)");
    // T: translucent tiles, and an opaque floor with no notch to lay under them.
    Sprite t(80, 16);
    // Alphas are 64, 112, 160 and 208 from left to right.
    for (int i = 0; i < 4; i++) DrawTile(t, i * 16, 0, 20 + i, 16, 16, uint8_t(64 + 48 * i));
    // The fifth cell is the floor: local id 4, so cell value 56 where the sheet starts at 52.
    // Hue's default alpha of 255 keeps it opaque.
    for (int y = 0; y < 16; y++)
        for (int x = 64; x < 80; x++) t.SetPixel(x, y, Hue(x + y));
    Save(t, "tiles_t.png");
}

// ---- Layers ----

using Cells = std::vector<uint32_t>;
constexpr int W = 12, H = 10;

// Calls f row by row, left to right. That order is part of the result when f draws random numbers.
Cells Fill(const std::function<uint32_t(int x, int y)>& f) {
    Cells c(W * H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) c[size_t(y * W + x)] = f(x, y);
    return c;
}

// Every cell but the very last is followed by a comma, row ends included; one after the last would
// read as an extra, empty entry.
std::string Csv(const Cells& c) {
    std::ostringstream o;
    o << "\n";
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) o << c[size_t(y * W + x)] << (y == H - 1 && x == W - 1 ? "" : ",");
        o << "\n";
    }
    return o.str();
}

std::string Base64(const std::vector<uint8_t>& in) {
    static const char* d = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string o;
    for (size_t i = 0; i < in.size(); i += 3) {
        // Three bytes fill 24 bits, read back as four groups of 6. Missing bytes count as zero and
        // their characters become '='. A lone byte 1 gives v = 0x010000, groups 0 and 16, so
        // "AQ==".
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        o += d[v >> 18 & 63];
        o += d[v >> 12 & 63];
        o += i + 1 < in.size() ? d[v >> 6 & 63] : '=';
        o += i + 2 < in.size() ? d[v & 63] : '=';
    }
    return o;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& in, bool gzip) {
    z_stream z{};
    // Window bits of 15 ask for a zlib wrapper, and adding 16 asks for a gzip one. The zeroed
    // z_stream selects zlib's default allocator.
    deflateInit2(&z, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream. With room for its worst case, the single Z_FINISH
    // call below can complete without a loop.
    std::vector<uint8_t> out(deflateBound(&z, uLong(in.size())) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

std::string Data(const Cells& c, const std::string& encoding) {
    if (encoding == "csv") return "  <data encoding=\"csv\">" + Csv(c) + "</data>\n";
    std::vector<uint8_t> bytes;
    // Cell values go out as four bytes, lowest first, whatever the host's byte order: 0x80000031
    // becomes 31 00 00 80.
    for (uint32_t v : c)
        for (int k = 0; k < 4; k++) bytes.push_back(uint8_t(v >> (8 * k)));
    std::string attrs = "encoding=\"base64\"";
    if (encoding == "zlib" || encoding == "gzip") {
        bytes = Compress(bytes, encoding == "gzip");
        attrs += " compression=\"" + encoding + "\"";
    }
    return "  <data " + attrs + ">\n   " + Base64(bytes) + "\n  </data>\n";
}

// The next free layer id. Layer and the hand-written group tags both take from it, and Map writes
// it as nextlayerid, then resets it. So all the layers of one map must be built before its Map
// call, and before those of the next map.
int layerId = 1;

// extra lands inside the opening tag, so it must begin with a space; props is a whole element and
// goes ahead of the data.
std::string Layer(const std::string& name, const Cells& c, const std::string& extra = "",
                  const std::string& encoding = "csv", const std::string& props = "") {
    std::ostringstream o;
    o << " <layer id=\"" << layerId++ << "\" name=\"" << name << "\" width=\"" << W << "\" height=\"" << H << "\""
      << extra << ">\n"
      << props << Data(c, encoding) << " </layer>\n";
    return o.str();
}

std::string Map(const std::string& tilesets, const std::string& layers, const std::string& props = "") {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
      << W << "\" height=\"" << H << "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\" nextlayerid=\"" << layerId
      << "\" nextobjectid=\"10\">\n"
      << props << tilesets << layers << "</map>\n";
    layerId = 1;
    return o.str();
}

// The firstgid ranges must not overlap: A holds 1 to 32, B 33 to 48, C 49 to 51 and T 52 to 56.
// Cell value 0 means an empty cell.
const std::string kTilesetA = " <tileset firstgid=\"1\" source=\"tiles_a.tsx\"/>\n";
const std::string kTilesetB =
    R"( <tileset firstgid="33" name="b" tilewidth="16" tileheight="16" spacing="1" margin="2" tilecount="16" columns="4">
  <image source="tiles_b.png" width="71" height="71"/>
 </tileset>
)";
const std::string kTilesetC = " <tileset firstgid=\"49\" source=\"tiles_c.tsx\"/>\n";
const std::string kTilesetT =
    R"( <tileset firstgid="52" name="t" tilewidth="16" tileheight="16" tilecount="5" columns="5">
  <image source="tiles_t.png" width="80" height="16"/>
 </tileset>
)";

uint32_t Ground(int, int) { return 1 + Next() % 32; }
// Fills about a third of the cells. A filled cell costs two draws and an empty one a single draw.
uint32_t Sparse(int, int) { return Next() % 3 == 0 ? 1 + Next() % 32 : 0; }

void MakeMaps() {
    seed = 1;
    const Cells ground = Fill(Ground), deco = Fill(Sparse);
    // The same cells go into all four files, so a loader should show four identical maps.
    for (const char* enc : {"csv", "base64", "zlib", "gzip"}) {
        std::string layers = Layer("ground", ground, "", enc);
        layers += Layer("deco", deco, "", enc);
        Write(std::string("layers_") + enc + ".tmx", Map(kTilesetA, layers));
    }

    // Every combination of the three flip bits, on every tile.
    const Cells flips =
        Fill([](int x, int y) { return uint32_t(1 + (x + y * W) % 32) | uint32_t((x + 3 * y) % 8) << 29; });
    // The top bits of a cell are flags: bit 31 flips horizontally, 30 vertically, 29 diagonally.
    // Cell (5, 0) holds tile 6 with flags 5, so 0xA0000006: horizontal and diagonal.
    Write("flips.tmx", Map(kTilesetA, Layer("flipped", flips)));

    // Four tilesets: external, embedded with margin and spacing, an image per
    // tile (larger than a cell: drawn up and right from the cell's bottom-left),
    // and one more sheet.
    const Cells mixed = Fill([](int x, int y) { return (x + y) % 2 == 0 ? 1 + Next() % 32 : 33 + Next() % 16; });
    // Uses rows 2, 5 and 8 and even columns, leaving space for images larger than a cell. Column 2
    // gets 50 unflipped, column 4 gets 51 flipped horizontally. Both returns must be uint32_t for
    // the lambda's type to be deduced.
    const Cells tall = Fill([](int x, int y) {
        if (y % 3 != 2 || x % 2 != 0) return uint32_t(0);
        return uint32_t(49 + (x / 2) % 3) | (x % 4 == 0 ? 0x80000000u : 0u);
    });
    std::string several = Layer("mixed", mixed);
    several += Layer("tall", tall);
    Write("tilesets.tmx", Map(kTilesetA + kTilesetB + kTilesetC, several));
    Write("margin_spacing.tmx", Map(kTilesetB, Layer("b", Fill([](int x, int y) {
                                                         return uint32_t(33 + (x + y * W) % 16) | uint32_t((x + y) % 8)
                                                                                                      << 29;
                                                     }))));

    // Hidden layers, inside and outside groups. Each piece is its own
    // statement: the order of the random draws is fixed.
    std::string hidden = Layer("ground", ground);
    hidden += Layer("hidden", Fill(Ground), " visible=\"0\"");
    hidden += " <group id=\"" + std::to_string(layerId++) + "\" name=\"shut\" visible=\"0\">\n";
    // This layer is not marked hidden itself, so only its group's flag can hide it.
    hidden += Layer("in shut group", Fill(Ground)) + " </group>\n";
    hidden += " <group id=\"" + std::to_string(layerId++) + "\" name=\"open\">\n";
    hidden += Layer("in open group", deco) + " </group>\n";
    Write("hidden.tmx", Map(kTilesetA, hidden));

    // Layer and group offsets, both ways.
    std::string offsets = Layer("ground", ground);
    offsets += Layer("right down", deco, " offsetx=\"8\" offsety=\"4\"");
    offsets += Layer("left up", Fill(Sparse), " offsetx=\"-5\" offsety=\"-3\"");
    offsets += " <group id=\"" + std::to_string(layerId++) + "\" name=\"moved\" offsetx=\"3\" offsety=\"-2\">\n";
    // Group and layer offsets add up: 3 + 1 and -2 + 6 put this layer 4 pixels right and 4 down.
    offsets += Layer("in moved group", Fill(Sparse), " offsetx=\"1\" offsety=\"6\"") + " </group>\n";
    Write("offsets.tmx", Map(kTilesetA, offsets));

    // Opacity: a faded layer, and tiles that are translucent themselves, over
    // an opaque floor.
    std::string opacity = Layer("floor", Fill([](int, int) { return 56u; }));
    opacity += Layer("ground", ground);
    opacity += Layer("faded", deco, " opacity=\"0.5\"");
    // Glass covers every third diagonal, its alpha chosen by column: column 5 gets 53, alpha 112.
    opacity += Layer("glass", Fill([](int x, int y) { return (x + y) % 3 == 0 ? 52 + uint32_t(x % 4) : 0; }));
    Write("opacity.tmx", Map(kTilesetA + kTilesetT, opacity));

    // Animated tiles (tile 9 of sheet A plays 9, 10, 11).
    std::string animated = Layer("ground", ground);
    // Value 9 is local tile 8 of sheet A, whose three frames last 450 ms together.
    animated += Layer("animated", Fill([](int x, int y) { return (x + y) % 4 == 0 ? 9u : 0u; }));
    Write("anim.tmx", Map(kTilesetA, animated));

    // Objects and properties, for the game to read.
    Write("objects.tmx", Map(kTilesetA, Layer("ground", ground, "", "csv", R"(  <properties>
   <property name="music" value="forest"/>
  </properties>
)") + R"( <objectgroup id="9" name="things">
  <object id="1" name="spawn" type="start" x="32" y="48">
   <properties>
    <property name="facing" value="left"/>
    <property name="speed" type="float" value="1.5"/>
   </properties>
   <point/>
  </object>
  <object id="2" name="pond" type="water" x="64" y="16" width="48" height="32">
   <ellipse/>
  </object>
  <object id="3" name="fence" x="0" y="0">
   <polyline points="0,0 16,0 16,16"/>
  </object>
  <object id="4" name="chest" type="loot" gid="4" x="96" y="96" width="16" height="16"/>
  <object id="5" name="sign" x="10" y="20" width="60" height="12">
   <text wrap="1">Hello there</text>
  </object>
 </objectgroup>
)",
                             R"( <properties>
  <property name="title" value="Test meadow"/>
  <property name="level" type="int" value="3"/>
  <property name="dark" type="bool" value="false"/>
  <property name="tint" type="color" value="#ff102030"/>
 </properties>
)"));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: mapgen <folder>\n";
        return 2;
    }
    outDir = argv[1];
    // Creates missing parents too and accepts an existing folder. It must come before the first
    // Save, which only opens files.
    std::filesystem::create_directories(outDir);
    MakeTilesets();
    MakeMaps();
    return 0;
}
