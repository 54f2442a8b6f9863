// Draws the game's three sprite sheets, and scaled-up contact sheets of them
// for the docs. Deterministic: the same program always writes the same pixels.
//
//   artgen [repository root]    (default: the current directory)
//
// Writes assets/background.png, assets/characters.png, the map example's
// assets/examples/meadow_tiles.png, meadow.tsx and meadow.tmx,
// assets/tamling/tamling151.png and docs/sheet_*.png under the root.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

namespace {

using quor::Pixel;

// Side of one art cell in pixels. The picture tables below are 16 characters wide and the Tiled
// text in writeMeadow spells out 16 and 128 as literals, so changing this alone breaks both.
constexpr int kCell = 16;
// Alpha 0 marks a pixel as not drawn. drawCharacterFrame tells art from gaps by alpha alone.
const Pixel kClear(0, 0, 0, 0);

// ---------------------------------------------------------------- helpers --

// A small seeded generator, so the art never depends on the C library's rand.
class Rng {
public:
    // The arithmetic is unsigned 64-bit, so overflow wraps in a defined way and a seed gives the
    // same sequence on any platform.
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // Steps the state by a fixed odd constant and returns a scrambled copy of it. The scrambled
    // value is not fed back, so the state walks through all 64-bit values before it repeats.
    // Changing a constant here changes the noise in the tiles, the bush clumps and the creatures.
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Result is 0 to n - 1. n must be positive: zero would divide by zero, and a negative value
    // would turn into a huge unsigned one.
    int below(int n) { return int(next() % uint64_t(n)); }
    // True for about `percent` draws in a hundred; 0 never succeeds and 100 always does. It uses
    // up one draw whatever the outcome, so adding or removing a call shifts the values that come
    // after it.
    bool chance(int percent) { return below(100) < percent; }

private:
    uint64_t state;
};

// Clamps before the cast, because converting an out-of-range float to uint8_t is undefined. The
// fraction is cut off, not rounded: 37.5 becomes 37.
uint8_t clampByte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

// Multiplies the three colour channels; the alpha of p is not carried over. Factors above 1
// saturate at 255.
Pixel scaled(Pixel p, float f) { return Pixel(clampByte(p.r * f), clampByte(p.g * f), clampByte(p.b * f)); }

// Linear blend: t = 0 gives a and t = 1 gives b. Where b is darker than a the step is negative, so
// 55 towards 20 at t = 0.5 gives 37.5, stored as 37. Alpha is not blended.
Pixel mixed(Pixel a, Pixel b, float t) {
    return Pixel(clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t), clampByte(a.b + (b.b - a.b) * t));
}

// ------------------------------------------------------------- background --

// Grass that tiles with itself: noise per pixel and a few tufts away from the
// edges.
void drawFloor(quor::Sprite& sheet, int ox, int oy) {
    // The fixed seed makes the grass in background.png and in the meadow tiles identical, as both
    // come from this function.
    Rng rng(0xF1002);
    const Pixel base(92, 168, 76), light(112, 186, 88), dark(70, 140, 60), tuft(52, 116, 48);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            // One draw picks among three shades: 0 to 6 light (7%), 7 to 12 dark (6%), the rest
            // base. Separate draws for light and dark would change the proportions and the whole
            // pattern.
            const int r = rng.below(100);
            sheet.SetPixel(ox + x, oy + y, r < 7 ? light : r < 13 ? dark : base);
        }
    // Tuft centres. The marks reach one pixel out from a centre, so they stay within 3 to 12 and
    // no tuft is cut at a cell border.
    const int tufts[][2] = {{4, 4}, {11, 11}};
    for (const auto& t : tufts) {
        // Three pixels form a small V, and the dark pixel under it reads as its root.
        sheet.SetPixel(ox + t[0], oy + t[1], tuft);
        sheet.SetPixel(ox + t[0] - 1, oy + t[1] - 1, tuft);
        sheet.SetPixel(ox + t[0] + 1, oy + t[1] - 1, tuft);
        sheet.SetPixel(ox + t[0], oy + t[1] + 1, dark);
    }
}

// A round bush with an outline: leafy, shaded, transparent in the corners so
// the grass shows between bushes in a row.
void drawWall(quor::Sprite& sheet, int ox, int oy) {
    // The seed fixes the leaves, but so does the order of the tests below: `&&` skips the draw
    // when the position test fails, so moving a threshold also changes the pixels after it.
    Rng rng(0xB054);
    const Pixel outline(24, 54, 30), shade(38, 96, 46), leaf(50, 124, 56), light(82, 160, 74), berry(196, 60, 70);
    // Tests a pixel's centre against a circle of radius 7.5 around (8, 8.5). Being half a pixel
    // low, the bush leaves row 0 empty and rests on row 15 with columns 5 to 10. It is a plain
    // formula, so coordinates outside the cell are fine and count as outside.
    auto inside = [](int x, int y) {
        const float dx = (float(x) + 0.5f - 8.0f) / 7.5f, dy = (float(y) + 0.5f - 8.5f) / 7.5f;
        return dx * dx + dy * dy <= 1.0f;
    };
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            // Corner pixels are left as they were, so the caller must have cleared the sheet
            // first.
            if (!inside(x, y)) continue;
            // A pixel is outline when one of its four direct neighbours lies outside the circle.
            // Diagonal neighbours don't count, which keeps the line thin.
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            Pixel p = leaf;
            // The first match wins, with light falling from the upper left. x + y above 19 is
            // solid shade, 16 to 19 is shade 35% of the time, and below 11 is light 60% of the
            // time. Pixels that fail their roll fall through to the last test, so a pixel on the
            // 16 to 19 diagonals still turns light about 10% of the time (0.65 x 0.15).
            if (edge)
                p = outline;
            else if (x + y > 19 || (x + y > 15 && rng.chance(35)))
                p = shade;
            else if (x + y < 11 && rng.chance(60))
                p = light;
            else if (rng.chance(15))
                p = light;
            sheet.SetPixel(ox + x, oy + y, p);
        }
    // Leaf clusters as short arcs, and a few berries.
    const int arcs[][2] = {{5, 5}, {10, 4}, {4, 10}, {9, 9}, {12, 11}};
    // Drawn over the finished shading: a centre pixel with one lower pixel on either side, like a
    // small roof.
    for (const auto& a : arcs) {
        sheet.SetPixel(ox + a[0], oy + a[1], shade);
        sheet.SetPixel(ox + a[0] + 1, oy + a[1] + 1, shade);
        sheet.SetPixel(ox + a[0] - 1, oy + a[1] + 1, shade);
    }
    // Berries come last and use fixed positions that no arc touches, so neither hides the other.
    sheet.SetPixel(ox + 7, oy + 6, berry);
    sheet.SetPixel(ox + 11, oy + 8, berry);
    sheet.SetPixel(ox + 6, oy + 12, berry);
}

// ------------------------------------------------------------- characters --

// One 16 x 16 picture per string row: '.' transparent, other letters index
// the palette below.
using Rows = std::array<const char*, 16>;

// Turns a letter of the picture tables into a colour. The dot has no case of its own: it lands in
// the default along with any letter not listed, so a typing slip in a table shows up as a hole in
// the figure.
Pixel characterColour(char c) {
    switch (c) {
    case 'k': return Pixel(34, 28, 40);    // outline
    case 'r': return Pixel(214, 56, 52);   // cap
    case 'R': return Pixel(150, 34, 38);   // cap shade and brim
    case 'w': return Pixel(246, 242, 232); // cap badge
    case 'h': return Pixel(96, 58, 36);    // hair
    case 's': return Pixel(244, 204, 164); // skin
    case 'S': return Pixel(210, 162, 126); // skin shade
    case 'e': return Pixel(30, 30, 60);    // eye
    case 'b': return Pixel(58, 112, 206);  // jacket
    case 'B': return Pixel(38, 76, 150);   // jacket shade
    case 'y': return Pixel(214, 170, 64);  // backpack
    case 'Y': return Pixel(160, 118, 40);  // backpack shade
    case 'p': return Pixel(60, 62, 92);    // trousers
    case 'o': return Pixel(92, 56, 36);    // boots
    default: return kClear;
    }
}

// Upper body (rows 0-12) per facing, then legs (rows 13-15) per step pose.
const Rows kUpDown = {"................",
                      ".....kkkkkk.....",
                      "....krrrrrrk....",
                      "...krrrwwrrrk...",
                      "...krrrrrrrrk...",
                      "..kRRRRRRRRRRk..",
                      "..khhsssssshhk..",
                      "..khsesssseshk..",
                      "...ksssssSssk...",
                      "....kSssssSk....",
                      "...kbbbbbbbbk...",
                      "..ksbbbbbbbbsk..",
                      "..ksBbbbbbbBsk..",
                      "",
                      "",
                      ""};
// Back view: hair where the face would be, and the backpack over the jacket. The last three
// strings are empty placeholders for the leg rows; indexing them by column would run past their
// end, so readers of these tables must stop at row 12.
const Rows kUpUp = {"................",
                    ".....kkkkkk.....",
                    "....krrrrrrk....",
                    "...krrrrrrrrk...",
                    "...krrrrrrrrk...",
                    "..kRRRRRRRRRRk..",
                    "..khhhhhhhhhhk..",
                    "..khhhhhhhhhhk..",
                    "...khhhhhhhhk...",
                    "....khhhhhhk....",
                    "...kbyyyyyybk...",
                    "..ksbyyyyyybsk..",
                    "..ksByYYYYyBsk..",
                    "",
                    "",
                    ""};
// Profile with the face on the left. There is no table for the right, since drawCharacters mirrors
// the finished cells.
const Rows kUpLeft = {"................",
                      "......kkkkk.....",
                      ".....krrrrrk....",
                      "....krrrrrrrk...",
                      "....krrrrrrrk...",
                      "..kRRRRRRRRRk...",
                      "...kssssshhhk...",
                      "...kseSsshhhk...",
                      "...ksssssshk....",
                      "....kSSsshk.....",
                      ".....kbbbyk.....",
                      ".....kbsbyk.....",
                      ".....kBsByk.....",
                      "",
                      "",
                      ""};

// Legs, front or back view: standing, left foot forward, right foot forward.
const std::array<const char*, 3> kLegsFrontStand = {"...kppppppppk...", "....kppkkppk....", "....kookkook...."};
// The boot on the left sits a row lower than the one on the right, which is lifted and shows only
// its outline in the last row.
const std::array<const char*, 3> kLegsFrontLeft = {"...kppppppppk...", "....kppkkook....", "....kook.kk....."};
// Exact mirror of kLegsFrontLeft. Edit the two together or the walk will limp.
const std::array<const char*, 3> kLegsFrontRight = {"...kppppppppk...", "....kookkppk....", ".....kk.kook...."};
// Side view, facing left: standing, stride, and the back leg swinging through.
const std::array<const char*, 3> kLegsSideStand = {".....kpppk......", ".....kpkpk......", "....kookok......"};
// Serves both strides of the side walk, frames 1 and 3; only the arm pixels patched in by
// drawCharacterFrame tell those frames apart.
const std::array<const char*, 3> kLegsSideStride = {".....kpppk......", "....kpk.kpk.....", "...kook.kook...."};
// Legs together with a single boot on the ground, used for frame 2 while the body is raised.
const std::array<const char*, 3> kLegsSidePass = {".....kpppk......", ".....kppk.......", "....kook........"};

// Frame f of a walk: 0 standing, 1 one stride, 2 passing (body raised a
// pixel), 3 the other stride.
void drawCharacterFrame(quor::Sprite& sheet, int ox, int oy, const Rows& upper, bool side, int frame) {
    // Points at one of the constant leg tables. Both branches below end in a default, so it is set
    // for any frame number.
    const std::array<const char*, 3>* legs = nullptr;
    if (side) {
        legs = frame == 1   ? &kLegsSideStride
               : frame == 3 ? &kLegsSideStride
               : frame == 2 ? &kLegsSidePass
                            : &kLegsSideStand;
    } else {
        // Seen from the front or back, frame 2 reuses the standing legs; only the raised body sets
        // it apart from frame 0.
        legs = frame == 1 ? &kLegsFrontLeft : frame == 3 ? &kLegsFrontRight : &kLegsFrontStand;
    }
    // Raising the body can't spill into the cell above, because row 0 of the three upper tables is
    // blank. Drawing anything in that row would write at oy - 1 in frame 2.
    const int bob = frame == 2 ? -1 : 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < kCell; ++x) {
            // Gaps are skipped, not written, so the sheet must be clear beforehand and earlier
            // pixels show through.
            const Pixel p = characterColour(upper[size_t(y)][x]);
            if (p.a != 255) continue;
            sheet.SetPixel(ox + x, oy + y + bob, p);
            // A raised body keeps its waist on the legs.
            if (y == 12) sheet.SetPixel(ox + x, oy + y, p);
        }
    // The leg rows stay at 13 to 15 in all frames; only the upper body bobs.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < kCell; ++x) {
            const Pixel p = characterColour((*legs)[size_t(y)][x]);
            if (p.a == 255) sheet.SetPixel(ox + x, oy + 13 + y, p);
        }
    // The two side strides differ in which arm swings forward.
    if (side && frame == 3) {
        // In the side table the hand is in column 7 of rows 11 and 12. Here it moves to column 8,
        // one pixel towards the back, and column 7 is filled with jacket colour. The mirrored
        // right-facing row inherits this.
        sheet.SetPixel(ox + 7, oy + 11, characterColour('b'));
        sheet.SetPixel(ox + 8, oy + 11, characterColour('s'));
        sheet.SetPixel(ox + 8, oy + 12, characterColour('s'));
        sheet.SetPixel(ox + 7, oy + 12, characterColour('B'));
    }
    if (!side && (frame == 1 || frame == 3)) {
        // Arms swing: one hand drops a pixel.
        const int hx = frame == 1 ? 3 : 12;
        // The hand replaces the trouser outline at column 3 or 12 of row 13, and the next line
        // puts that outline back one pixel further out, at column 2 or 13. This has to follow the
        // leg loop, which would otherwise paint over it.
        sheet.SetPixel(ox + hx, oy + 13, characterColour('s'));
        sheet.SetPixel(ox + hx + (frame == 1 ? -1 : 1), oy + 13, characterColour('k'));
    }
}

// Rows: 0 down, 1 left, 2 right, 3 up; columns: the four walking frames.
void drawCharacters(quor::Sprite& sheet) {
    // Fills the down, left and up rows. The mirroring loop further down reads the left row back
    // from the sheet, so it must come after this one. It copies column 15 - x to x, transparent
    // pixels included.
    for (int frame = 0; frame < 4; ++frame) {
        drawCharacterFrame(sheet, frame * kCell, 0 * kCell, kUpDown, false, frame);
        drawCharacterFrame(sheet, frame * kCell, 1 * kCell, kUpLeft, true, frame);
        drawCharacterFrame(sheet, frame * kCell, 3 * kCell, kUpUp, false, frame);
    }
    // Facing right mirrors facing left.
    for (int frame = 0; frame < 4; ++frame)
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                sheet.SetPixel(frame * kCell + x, 2 * kCell + y,
                               sheet.GetPixel(frame * kCell + (kCell - 1 - x), 1 * kCell + y));
}

// ---------------------------------------------------------- map example --

// Sand for paths: warm noise with a few pebbles.
void drawSand(quor::Sprite& sheet, int ox, int oy) {
    // A fixed seed again, so the sand comes out the same on each run.
    Rng rng(0x5A4D);
    const Pixel base(222, 196, 132), light(236, 214, 156), dark(196, 168, 108), pebble(150, 132, 100);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            // One draw: 0 to 9 light (10%), 10 to 17 dark (8%), the remaining 82% base.
            const int r = rng.below(100);
            sheet.SetPixel(ox + x, oy + y, r < 10 ? light : r < 18 ? dark : base);
        }
    // Single pixels set after the noise, which would otherwise cover them.
    const int pebbles[][2] = {{3, 10}, {12, 4}, {9, 13}};
    for (const auto& p : pebbles) sheet.SetPixel(ox + p[0], oy + p[1], pebble);
}

// Water, frame f of four: two rows of wave crests that drift a quarter of
// the cell each frame, so the four frames loop without a seam.
void drawWater(quor::Sprite& sheet, int ox, int oy, int f) {
    const Pixel deep(40, 92, 176), mid(56, 116, 200), crest(150, 200, 240);
    // The faint diagonal stripes don't depend on f, so between frames only the crests move.
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) sheet.SetPixel(ox + x, oy + y, (x + y) % 7 == 0 ? mid : deep);
    for (int row : {4, 11}) {
        // The shift is 0, 4, 8, 12 for the four frames; a fifth would be 16, which wraps to 0 and
        // closes the loop. The lower row runs 8 pixels ahead, so the two crests are always half a
        // cell apart.
        const int shift = (f * 4 + (row == 11 ? 8 : 0)) % kCell;
        for (int i = 0; i < 5; ++i) {
            // A crest that passes the right edge goes on at column 0. In frame 3 the upper one
            // covers columns 12 to 15 and then 0, which joins up when water tiles lie side by
            // side.
            const int x = (shift + i) % kCell;
            // The middle of the five pixels sits one row higher, giving the crest its hump.
            sheet.SetPixel(ox + x, oy + row - (i == 2 ? 1 : 0), crest);
        }
    }
}

// A wooden sign post; transparent around it.
void drawSign(quor::Sprite& sheet, int ox, int oy) {
    const Pixel outline(54, 34, 20), wood(168, 116, 64), light(200, 150, 90), post(120, 80, 44);
    for (int y = 2; y <= 9; ++y)
        for (int x = 2; x <= 13; ++x) {
            // The board fills columns 2 to 13 and rows 2 to 9. The edge test comes before the
            // highlight test, so the light strip in row 3 stops short of the outline.
            const bool edge = y == 2 || y == 9 || x == 2 || x == 13;
            sheet.SetPixel(ox + x, oy + y, edge ? outline : (y == 3 ? light : wood));
        }
    // The post starts in row 10, directly below the board, and is three pixels wide with outline
    // on both sides.
    for (int y = 10; y <= 14; ++y) {
        sheet.SetPixel(ox + 7, oy + y, outline);
        sheet.SetPixel(ox + 8, oy + y, post);
        sheet.SetPixel(ox + 9, oy + y, outline);
    }
    // Dots that stand for writing: columns 4, 6, 8 and 10 on this line, then columns 5 and 8 on
    // the one below.
    for (int x = 4; x <= 11; x += 2) sheet.SetPixel(ox + x, oy + 5, outline);
    for (int x = 5; x <= 10; x += 3) sheet.SetPixel(ox + x, oy + 7, outline);
}

// The map example's Tiled files: a 48 x 32 meadow with a pond, sand paths,
// bushes round the edge and in clumps, signs and a start point; and its
// tileset, where the water tile is animated and bushes and water are solid.
constexpr int kMeadowW = 48, kMeadowH = 32;

// Writes one layer as the comma-separated text that a Tiled map holds. Cells are stored row by
// row, and the vector must have at least 48 x 32 = 1536 entries, because the size is not checked
// here.
std::string meadowLayer(const std::vector<int>& cells) {
    // Starts on a new line so that the first row of numbers doesn't share a line with the opening
    // data tag.
    std::string csv = "\n";
    for (int y = 0; y < kMeadowH; ++y) {
        for (int x = 0; x < kMeadowW; ++x) {
            csv += std::to_string(cells[size_t(y * kMeadowW + x)]);
            // Row ends get a comma too; only the very last cell, x = 47 and y = 31, goes without.
            if (x + 1 < kMeadowW || y + 1 < kMeadowH) csv += ",";
        }
        csv += "\n";
    }
    return csv;
}

// Binary mode keeps newlines as they are, so the files have the same bytes on Windows as
// elsewhere.
bool writeText(const std::filesystem::path& path, const std::string& text) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "artgen: could not write %s\n", path.string().c_str());
        return false;
    }
    // The result is kept aside because the file has to be closed even after a short write. fclose
    // comes first in the return expression for that reason, and its result counts because buffered
    // data may only fail when it is flushed.
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// Fills two grids of tile numbers, ground and bushes, and then writes them out as a tileset and a
// map that refers to it. Coordinates here are in cells until the objects are written, which use
// pixels.
bool writeMeadow(const std::filesystem::path& folder) {
    // Numbers as the map stores them: the tile's column in meadow_tiles.png plus one, since
    // firstgid is 1 and 0 means no tile. Water is 5 because its first frame is in column 4. These
    // must follow the order in which main draws the tiles.
    enum { GRASS = 1, BUSH = 2, SAND = 3, WATER = 5 };
    // Grass everywhere to begin with, so the later steps only overwrite; the bush layer starts
    // with no tiles at all.
    std::vector<int> ground(size_t(kMeadowW * kMeadowH), GRASS), bushes(ground.size(), 0);
    auto at = [](int x, int y) { return size_t(y * kMeadowW + x); };
    // Two sand paths that cross at column 12, row 17. They stop two cells short of the map's edge,
    // leaving the border to the bushes.
    for (int x = 2; x < kMeadowW - 2; ++x) ground[at(x, 17)] = SAND;
    for (int y = 2; y < kMeadowH - 2; ++y) ground[at(12, y)] = SAND;
    // The pond is 11 by 8 cells with its four corners left as grass, which makes 84 water cells.
    for (int y = 5; y <= 12; ++y)
        for (int x = 30; x <= 40; ++x)
            if (!((y == 5 || y == 12) && (x == 30 || x == 40))) ground[at(x, y)] = WATER;
    // A closed ring of bushes. Their tile is marked solid in the tileset, as is water.
    for (int y = 0; y < kMeadowH; ++y)
        for (int x = 0; x < kMeadowW; ++x)
            if (x == 0 || y == 0 || x == kMeadowW - 1 || y == kMeadowH - 1) bushes[at(x, y)] = BUSH;
    Rng rng(0x3EAD0);
    for (int clump = 0; clump < 14; ++clump) {
        // Centres fall in columns 3 to 44 and rows 3 to 28. With the offset of one cell below,
        // bushes land within columns 2 to 45 and rows 2 to 29, so no bounds check is needed. A
        // smaller margin would need one.
        const int cx = 3 + rng.below(kMeadowW - 6), cy = 3 + rng.below(kMeadowH - 6);
        for (int i = 0; i < 4; ++i) {
            // The four picks may hit the same cell, so a clump has four bushes at most and may
            // have fewer. The test below also leaves one free cell on either side of both paths,
            // since 12 and 17 are their column and row.
            const int x = cx + rng.below(3) - 1, y = cy + rng.below(3) - 1;
            // Paths and the pond stay clear.
            if (ground[at(x, y)] == GRASS && std::abs(x - 12) > 1 && std::abs(y - 17) > 1) bushes[at(x, y)] = BUSH;
        }
    }

    // Tile ids in a tileset count from 0, one less than the numbers in the map: id 1 is the bush
    // and id 4 the water. The count of 8 and the width of 128 must match the mapTiles sprite built
    // in main.
    std::string tsx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<tileset version=\"1.10\" tiledversion=\"1.10.2\" name=\"meadow\" tilewidth=\"16\" "
                      "tileheight=\"16\" tilecount=\"8\" columns=\"8\">\n"
                      " <image source=\"meadow_tiles.png\" width=\"128\" height=\"16\"/>\n"
                      " <tile id=\"1\">\n  <properties>\n   <property name=\"solid\" type=\"bool\" value=\"true\"/>\n"
                      "  </properties>\n </tile>\n"
                      " <tile id=\"4\">\n  <properties>\n   <property name=\"solid\" type=\"bool\" value=\"true\"/>\n"
                      "  </properties>\n  <animation>\n";
    // Ids 4 to 7 at 250 milliseconds apiece, so the water cycle lasts one second. Map cells name
    // only the first of them, and the animation supplies the others.
    for (int f = 0; f < 4; ++f) tsx += "   <frame tileid=\"" + std::to_string(4 + f) + "\" duration=\"250\"/>\n";
    tsx += "  </animation>\n </tile>\n</tileset>\n";

    struct Sign {
        int x, y;
        const char* text;
    };
    // Positions are in cells. The texts go into an XML attribute exactly as written, so they must
    // not contain double quotes, ampersands or angle brackets.
    const Sign signs[] = {{11, 15, "Pond to the east"}, {20, 18, "Arrows or WASD walk"}, {28, 14, "Mind the water"}};
    // The literals here repeat values held elsewhere: 48 and 32 are kMeadowW and kMeadowH,
    // nextlayerid is one above the three layers, and nextobjectid is one above the four objects.
    // Adding a sign means raising nextobjectid to 6. Bushes follow the ground because Tiled draws
    // layers in file order.
    std::string tmx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" "
                      "renderorder=\"right-down\" width=\"48\" height=\"32\" tilewidth=\"16\" tileheight=\"16\" "
                      "infinite=\"0\" nextlayerid=\"4\" nextobjectid=\"5\">\n"
                      " <tileset firstgid=\"1\" source=\"meadow.tsx\"/>\n"
                      " <layer id=\"1\" name=\"ground\" width=\"48\" height=\"32\">\n  <data encoding=\"csv\">" +
                      meadowLayer(ground) +
                      "</data>\n </layer>\n"
                      " <layer id=\"2\" name=\"bushes\" width=\"48\" height=\"32\">\n  <data encoding=\"csv\">" +
                      meadowLayer(bushes) + "</data>\n </layer>\n <objectgroup id=\"3\" name=\"things\">\n";
    // Object ids run on from the start point, which takes 1, to the signs, which take 2 to 4.
    int id = 1;
    // In pixels: 440 / 16 = 27.5 and 200 / 16 = 12.5, the middle of cell (27, 12).
    tmx += "  <object id=\"" + std::to_string(id++) +
           "\" name=\"start\" type=\"start\" x=\"440\" y=\"200\">\n"
           "   <point/>\n  </object>\n";
    // Cells become pixels here; the first sign, at (11, 15), is written as x 176 and y 240.
    for (const Sign& sg : signs)
        tmx += "  <object id=\"" + std::to_string(id++) + "\" name=\"sign\" type=\"sign\" x=\"" +
               std::to_string(sg.x * kCell) + "\" y=\"" + std::to_string(sg.y * kCell) +
               "\" width=\"16\" height=\"16\">\n   <properties>\n    <property name=\"text\" value=\"" + sg.text +
               "\"/>\n   </properties>\n  </object>\n";
    tmx += " </objectgroup>\n</map>\n";
    // The map is written only if the tileset was, and either failure makes the result false.
    return writeText(folder / "meadow.tsx", tsx) && writeText(folder / "meadow.tmx", tmx);
}

// -------------------------------------------------------------- creatures --

// What a creature pixel is made of, before colouring.
enum Part : uint8_t { EMPTY = 0, BODY, SECOND, ACCENT, EYE_WHITE, DARK, MOUTH, OUTLINE };

// A 16 x 16 grid of Part values on which a creature is assembled. Later shapes simply replace
// earlier ones, and colour comes only at the end in drawCreature, which can then work out light
// and outline from neighbouring parts.
struct Canvas {
    // Value-initialised to zero, which is EMPTY, so a new canvas is blank.
    std::array<uint8_t, kCell * kCell> px{};

    // Outside the grid everything reads as EMPTY, so neighbour tests need no special case at the
    // border.
    uint8_t at(int x, int y) const {
        return (x < 0 || y < 0 || x >= kCell || y >= kCell) ? uint8_t(EMPTY) : px[size_t(y * kCell + x)];
    }
    // Clips silently. Shapes may run past the cell without harm, and the drawing functions rely on
    // that instead of checking for themselves.
    void set(int x, int y, uint8_t v) {
        // The outermost ring stays free for the outline.
        if (x < 1 || y < 1 || x > kCell - 2 || y > kCell - 2) return;
        px[size_t(y * kCell + x)] = v;
    }
    // Fills the pixels whose centres lie within the ellipse. A centre of 8 falls between columns 7
    // and 8, so shapes placed there are symmetric in the cell. Both radii must be non-zero.
    void ellipse(float cx, float cy, float rx, float ry, uint8_t v) {
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
                if (dx * dx + dy * dy <= 1.0f) set(x, y, v);
            }
    }
    // Both corners are included, so rect(5, 13, 6, 14) covers 2 x 2 pixels. Reversed corners draw
    // nothing.
    void rect(int x0, int y0, int x1, int y1, uint8_t v) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, v);
    }
    // A pixel is inside when its centre is on the same side of all three edges, or exactly on one.
    // Both signs are accepted, so corners may be given in either turning direction; the mirrored
    // ears and horns depend on this.
    void triangle(float ax, float ay, float bx, float by, float cx, float cy, uint8_t v) {
        auto edge = [](float x0, float y0, float x1, float y1, float px_, float py_) {
            return (x1 - x0) * (py_ - y0) - (y1 - y0) * (px_ - x0);
        };
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const float px_ = float(x) + 0.5f, py_ = float(y) + 0.5f;
                const float e0 = edge(ax, ay, bx, by, px_, py_), e1 = edge(bx, by, cx, cy, px_, py_),
                            e2 = edge(cx, cy, ax, ay, px_, py_);
                if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) set(x, y, v);
            }
    }
    // Takes one step per pixel along the longer axis and rounds the other, so there are no gaps.
    // From (4, 9) to (3, 6) it sets (4, 9), (4, 8), (3, 7) and (3, 6). Equal end points give zero
    // steps and a single pixel, with t held at 0 to avoid dividing by zero.
    void line(int x0, int y0, int x1, int y1, uint8_t v) {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const float t = steps ? float(i) / float(steps) : 0.0f;
            set(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), v);
        }
    }
    // Repaints body pixels only.
    void paintBody(const std::function<bool(int, int)>& where, uint8_t v) {
        // Writes straight to px, past the clipping in set. That holds because a BODY pixel was put
        // there by set and so is already off the outer ring. A repainted pixel is no longer BODY,
        // so a later call leaves it alone: the first marking wins.
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                if (at(x, y) == BODY && where(x, y)) px[size_t(y * kCell + x)] = v;
    }
};

// Thirteen body colours that read as different at a glance.
const Pixel kBodyColours[13] = {
    Pixel(220, 64, 56),   // red
    Pixel(238, 136, 44),  // orange
    Pixel(242, 210, 62),  // yellow
    Pixel(150, 204, 60),  // lime
    Pixel(46, 150, 84),   // green
    Pixel(40, 164, 160),  // teal
    Pixel(96, 196, 236),  // sky
    Pixel(52, 90, 210),   // blue
    Pixel(120, 80, 200),  // violet
    Pixel(208, 96, 196),  // pink
    Pixel(140, 92, 60),   // brown
    Pixel(150, 150, 160), // grey
    Pixel(236, 232, 220), // white
};
// drawCreature takes its range from the size of this table, so adding a colour also changes which
// one existing creatures get.
const Pixel kSecondColours[] = {Pixel(244, 230, 190), Pixel(250, 250, 250), Pixel(40, 40, 48),
                                Pixel(255, 196, 120), Pixel(170, 226, 250), Pixel(246, 170, 190)};
const Pixel kAccentColours[] = {Pixel(236, 226, 200), Pixel(232, 182, 40), Pixel(96, 96, 110), Pixel(200, 60, 50),
                                Pixel(70, 190, 90)};

// Where a body wants its eyes, mouth and headgear.
struct Anchors {
    // May be fractional; drawFace cuts it down to a whole pixel.
    float eyeX = 8, eyeY = 6; // centre between the eyes
    // The eyes go to columns eyeX - eyeGap and eyeX + eyeGap - 1, which is symmetric around the
    // cell's centre line when eyeX is 8.
    int eyeGap = 2;           // half the distance between two eyes
    bool side = false;        // profile: one eye
    int topY = 3;             // top of the head
    float headHalf = 3;       // half the head's width at the top
    // Cleared by body plans that leave no place for ears or horns; drawHeadgear then does nothing,
    // whatever the gene says.
    bool headgear = true;
    bool tail = false;          // room for a tail on the right
    int tailX = 12, tailY = 10; // where a tail leaves the body
};

// The choices that define one creature. drawCreature fills them in, and the drawing functions only
// read them. For headgear, pattern, tail and mouth, 0 means none.
struct Genes {
    int shape = 0;    // body plan, 0..11
    int colour = 0;   // kBodyColours index
    int size = 0;     // 0 small .. 2 large
    // 0 to 4. Style 4 is a single large eye, but only on bodies seen from the front; in profile it
    // is drawn in the fierce style.
    int eyes = 0;     // eye style
    int headgear = 0; // ears, horns ...
    int pattern = 0;
    int tail = 0;
    int mouth = 0;
    int second = 0; // kSecondColours index
    int accent = 0; // kAccentColours index
};

// Paints the silhouette for one body plan and returns where the later steps may attach a face,
// headgear and a tail. Order within a case matters, since later shapes cover earlier ones. Fields
// a case doesn't set keep their defaults from Anchors.
Anchors drawBody(Canvas& c, const Genes& g) {
    Anchors a;
    const float s = float(g.size);
    switch (g.shape) {
    case 0: { // blob
        // The centre follows from the radius so that the underside stays at y = 14 and a larger
        // blob grows upwards. At size 0, r is 4.2 and cy is 9.8, so the head's top is row int(6.1)
        // = 6 and the tail leaves from column 12.
        const float r = 4.2f + s * 0.7f;
        const float cy = 14.0f - r;
        c.ellipse(8, cy, r + 0.5f, r, BODY);
        c.ellipse(8 - r * 0.55f, 14, 1.6f, 1.1f, BODY);
        c.ellipse(8 + r * 0.55f, 14, 1.6f, 1.1f, BODY);
        a.eyeX = 8, a.eyeY = cy - r * 0.25f, a.eyeGap = 2, a.topY = int(cy - r + 0.5f), a.headHalf = r * 0.6f;
        a.tail = true, a.tailX = int(8 + r), a.tailY = int(cy + 1);
        break;
    }
    case 1: { // upright walker
        c.ellipse(8, 10.5f, 3.4f + s * 0.5f, 3.6f, BODY);
        c.ellipse(8, 5.5f, 3.4f, 3.0f, BODY);
        c.rect(5, 13, 6, 14, BODY);
        c.rect(9, 13, 10, 14, BODY);
        // The arms move outwards by 0.4 per size step, keeping pace with a trunk that widens by
        // 0.5.
        c.ellipse(3.8f - s * 0.4f, 10, 1.2f, 2.0f, BODY);
        c.ellipse(12.2f + s * 0.4f, 10, 1.2f, 2.0f, BODY);
        a.eyeX = 8, a.eyeY = 5.5f, a.eyeGap = 2, a.topY = 3, a.headHalf = 2.5f;
        a.tail = true, a.tailX = 11, a.tailY = 12;
        break;
    }
    case 2: { // four legs, side view
        c.ellipse(9.5f, 9.5f, 4.8f + s * 0.3f, 2.8f + s * 0.3f, BODY);
        c.ellipse(4.5f, 6.5f, 2.9f, 2.6f, BODY);
        c.rect(5, 11, 5, 14, BODY);
        c.rect(7, 11, 7, 14, BODY);
        c.rect(11, 11, 11, 14, BODY);
        c.rect(13, 11, 13, 14, BODY);
        c.ellipse(2.2f, 7.5f, 1.3f, 1.0f, BODY); // snout
        // The head is on the left in this view, so the eye goes to column 4 and the tail to the
        // opposite end.
        a.side = true, a.eyeX = 4, a.eyeY = 6, a.topY = 4, a.headHalf = 2, a.tail = true, a.tailX = 14, a.tailY = 8;
        break;
    }
    case 3: { // bird, facing out
        c.ellipse(8, 9.5f, 3.8f + s * 0.4f, 4.2f, BODY);
        c.ellipse(8, 5.2f, 3.0f, 2.8f, BODY);
        // The wings are painted after the trunk and overlap its sides. Being SECOND, not BODY,
        // they are left out of any pattern drawn later.
        c.ellipse(3.2f, 9.5f, 1.8f, 3.4f, SECOND);
        c.ellipse(12.8f, 9.5f, 1.8f, 3.4f, SECOND);
        c.triangle(7, 6.5f, 10, 6.5f, 8.5f, 8.5f, ACCENT);
        c.rect(6, 14, 6, 14, ACCENT);
        c.rect(9, 14, 9, 14, ACCENT);
        a.eyeX = 8.5f, a.eyeY = 5, a.eyeGap = 2, a.topY = 3, a.headHalf = 2, a.tail = false;
        break;
    }
    case 4: { // fish, side view
        c.ellipse(7, 8, 5.3f, 3.3f + s * 0.4f, BODY);
        c.triangle(11, 8, 14.9f, 3.5f, 14.9f, 12.5f, BODY);
        c.triangle(5, 5, 8.5f, 2, 10, 5.5f, ACCENT);
        c.triangle(6, 11, 8, 13.5f, 9.5f, 11, ACCENT);
        // Recolours the underside from row 9 down, tail fin included, but not the ACCENT fins,
        // because paintBody touches BODY only.
        c.paintBody([](int, int y) { return y >= 9; }, SECOND);
        // Mouth set here because drawFace draws none on side views.
        c.set(2, 9, MOUTH);
        a.side = true, a.eyeX = 4, a.eyeY = 7, a.headgear = false, a.tail = false;
        break;
    }
    case 5: { // serpent
        // Twenty-one overlapping discs along a sine curve, from the tail at (13, 13.5) up to about
        // (5.4, 5), where the head is then drawn. They are less than half a row apart vertically,
        // far less than their radius, so the body has no gaps.
        for (int i = 0; i <= 20; ++i) {
            const float t = float(i) / 20.0f;
            const float x = 13.0f - t * 7.0f + std::sin(t * 6.0f) * 2.0f;
            const float y = 13.5f - t * 8.5f;
            c.ellipse(x, y, 1.7f + s * 0.2f, 1.7f + s * 0.2f, BODY);
        }
        c.ellipse(5.5f, 4.5f, 3.0f, 2.5f, BODY);
        c.line(2, 6, 1, 7, MOUTH);
        a.eyeX = 5.5f, a.eyeY = 4, a.eyeGap = 1, a.topY = 2, a.headHalf = 2, a.tail = false;
        break;
    }
    case 6: { // six-legged, seen from above
        for (int i = 0; i < 3; ++i) {
            // Leg pairs start in rows 6, 8 and 10 and end in rows 5, 8 and 11: the front pair
            // points up, the middle is level and the back points down. They are drawn before the
            // body so that it covers their inner ends.
            const int y = 6 + i * 2;
            c.line(5, y, 2, y - 1 + i, DARK);
            c.line(10, y, 13, y - 1 + i, DARK);
        }
        c.ellipse(8, 3.8f, 2.2f, 2.0f, BODY);
        c.ellipse(8, 7.2f, 2.6f, 2.0f, BODY);
        c.ellipse(8, 11.5f, 3.0f + s * 0.5f, 3.2f, BODY);
        c.paintBody([](int, int y) { return y >= 10 && y % 2 == 0; }, SECOND);
        a.eyeX = 8, a.eyeY = 3.5f, a.eyeGap = 1, a.topY = 2, a.headHalf = 1.5f, a.tail = false;
        break;
    }
    case 7: { // mushroom
        c.rect(5, 8, 10, 14, SECOND);
        c.ellipse(8, 8, 6.5f, 5.5f + s * 0.3f, BODY);
        // The cap begins as a full ellipse. Blanking everything from row 8 down leaves a dome with
        // a flat underside, and the stalk has to be drawn after this or it would be erased too.
        c.rect(1, 8, 14, 14, EMPTY);
        c.rect(5, 8, 10, 14, SECOND);
        // Spots come from arithmetic, not from the generator, so they depend only on position and
        // colour index. With colour 0, (4, 7) gives 28 + 35 = 63, a multiple of 9, and becomes a
        // spot.
        c.paintBody([&](int x, int y) { return (x * 7 + y * 5 + g.colour) % 9 == 0; }, SECOND);
        a.eyeX = 8, a.eyeY = 10.5f, a.eyeGap = 1, a.topY = 3, a.headHalf = 4, a.headgear = false;
        break;
    }
    case 8: { // floating spirit
        c.ellipse(8, 7, 5.0f + s * 0.3f, 5.0f, BODY);
        c.rect(3, 7, 12, 12, BODY);
        // The ragged hem: columns 3, 6, 9 and 12 are left out, so row 13 shows three tabs two
        // pixels wide.
        for (int x = 3; x <= 12; ++x)
            if (x % 3 != 0) c.set(x, 13, BODY);
        c.ellipse(2.2f, 9, 1.2f, 1.0f, BODY);
        c.ellipse(13.8f, 9, 1.2f, 1.0f, BODY);
        a.eyeX = 8, a.eyeY = 7, a.eyeGap = 2, a.topY = 2, a.headHalf = 3, a.tail = false;
        break;
    }
    case 9: { // claws up
        c.ellipse(8, 10.5f, 5.5f, 3.2f + s * 0.3f, BODY);
        c.line(4, 9, 3, 6, BODY);
        c.line(11, 9, 12, 6, BODY);
        c.ellipse(2.8f, 4.2f, 1.9f, 1.9f, ACCENT);
        c.ellipse(13.2f, 4.2f, 1.9f, 1.9f, ACCENT);
        // Blanks one pixel in each claw to open it. drawCreature later outlines the notch like any
        // other empty pixel that touches the figure.
        c.set(2, 3, EMPTY);
        c.set(13, 3, EMPTY);
        c.line(6, 8, 6, 6, DARK);
        c.line(10, 8, 10, 6, DARK);
        // Three short legs on either side, with the middle one a row lower: (3, 13), (4, 14), (5,
        // 13) and their counterparts from column 12 inwards.
        for (int i = 0; i < 3; ++i) {
            c.set(3 + i * 1, 13 + (i % 2), DARK);
            c.set(12 - i * 1, 13 + (i % 2), DARK);
        }
        a.eyeX = 8, a.eyeY = 5.5f, a.eyeGap = 2, a.headgear = false, a.tail = false;
        break;
    }
    case 10: { // wings spread
        c.triangle(6.5f, 6, 1, 3.5f, 1.5f, 11, SECOND);
        c.triangle(9.5f, 6, 15, 3.5f, 14.5f, 11, SECOND);
        c.ellipse(8, 8.5f, 2.8f + s * 0.3f, 4.0f, BODY);
        c.ellipse(8, 5, 2.6f, 2.3f, BODY);
        for (int x = 2; x <= 13; x += 3)
            if (x < 6 || x > 10) c.set(x, 11, EMPTY);
        a.eyeX = 8, a.eyeY = 5, a.eyeGap = 1, a.topY = 3, a.headHalf = 1.5f, a.tail = false;
        break;
    }
    default: { // stone body
        c.rect(4, 5, 11, 12, BODY);
        c.rect(5, 4, 10, 4, BODY);
        c.rect(5, 1, 10, 4, BODY);
        // Whole-number division: sizes 0 and 1 both add nothing, and only size 2 widens the arms,
        // by one column on each side.
        c.rect(2 - g.size / 2, 6, 3, 11, BODY);
        c.rect(12, 6, 13 + g.size / 2, 11, BODY);
        c.rect(4, 13, 6, 14, BODY);
        c.rect(9, 13, 11, 14, BODY);
        // Speckles by arithmetic, as on the mushroom cap. The y > 5 test keeps them off the head.
        c.paintBody([&](int x, int y) { return y > 5 && (x + y * 3 + g.colour) % 11 == 0; }, SECOND);
        a.eyeX = 8, a.eyeY = 2.5f, a.eyeGap = 2, a.topY = 1, a.headHalf = 2, a.headgear = false, a.tail = false;
        break;
    }
    }
    return a;
}

// Marks the body with the second colour. It only repaints BODY pixels, so parts already in another
// colour stay as they are and nothing is added outside the silhouette.
void drawPattern(Canvas& c, const Genes& g, Rng& rng) {
    switch (g.pattern) {
    case 1: // belly patch
        c.paintBody(
            [](int x, int y) {
                // The patch is fixed around (8, 11) whatever the body plan, and on a body that
                // doesn't reach there it simply doesn't appear.
                const float dx = (float(x) + 0.5f - 8.0f) / 2.6f, dy = (float(y) + 0.5f - 11.0f) / 2.4f;
                return dx * dx + dy * dy <= 1.0f;
            },
            SECOND);
        break;
    case 2: { // spots
        for (int i = 0; i < 4; ++i) {
            // Positions fall in columns 3 to 12 and rows 6 to 13, and a spot is two pixels wide.
            // Spots that miss the body vanish. This is the last use of the creature's generator,
            // so changing the number of spots affects no other trait.
            const int x = 3 + rng.below(10), y = 6 + rng.below(8);
            c.paintBody([&](int px_, int py_) { return px_ == x && py_ == y; }, SECOND);
            c.paintBody([&](int px_, int py_) { return px_ == x + 1 && py_ == y; }, SECOND);
        }
        break;
    }
    case 3: // stripes
        // In practice rows 9 and 12, since row 15 never holds body pixels.
        c.paintBody([](int, int y) { return y % 3 == 0 && y > 6; }, SECOND);
        break;
    case 4: // lower half another colour
        c.paintBody([](int, int y) { return y >= 11; }, SECOND);
        break;
    default: break;
    }
}

// Adds ears, horns and the like around the top of the head. Shapes start at or slightly below the
// top row so that they join the head, and whatever reaches above row 1 is clipped by the canvas.
void drawHeadgear(Canvas& c, const Genes& g, const Anchors& a) {
    if (!a.headgear) return;
    // A side view places headgear over its eye, other bodies on the cell's centre line. Adding 0.5
    // turns the row number into the height of its pixel centres.
    const float top = float(a.topY) + 0.5f, cx = a.side ? a.eyeX + 0.5f : 8.0f, w = a.headHalf;
    switch (g.headgear) {
    case 1: // pointed ears
        // With cx 8, w 2.5 and top 3.5, the base runs from 4.5 to 7 at height 4.5 and the tip is
        // at (5, 0.5). The second ear is the mirror image and is left out in profile.
        c.triangle(cx - w - 1, top + 1, cx - w + 1.5f, top + 1, cx - w - 0.5f, top - 3, BODY);
        if (!a.side) c.triangle(cx + w + 1, top + 1, cx + w - 1.5f, top + 1, cx + w + 0.5f, top - 3, BODY);
        break;
    case 2: // round ears
        c.ellipse(cx - w, top - 0.5f, 1.5f, 1.5f, BODY);
        if (!a.side) c.ellipse(cx + w, top - 0.5f, 1.5f, 1.5f, BODY);
        break;
    case 3: // two horns
        c.triangle(cx - w, top + 0.5f, cx - w + 1.5f, top + 0.5f, cx - w - 0.5f, top - 3.5f, ACCENT);
        if (!a.side) c.triangle(cx + w, top + 0.5f, cx + w - 1.5f, top + 0.5f, cx + w + 0.5f, top - 3.5f, ACCENT);
        break;
    case 4: // antennae
        c.line(int(cx - 1), a.topY, int(cx - 2), a.topY - 2, DARK);
        c.line(int(cx + 1), a.topY, int(cx + 2), a.topY - 2, DARK);
        c.set(int(cx - 2), a.topY - 3, ACCENT);
        c.set(int(cx + 2), a.topY - 3, ACCENT);
        break;
    case 5: // one horn
        c.triangle(cx - 1, top + 0.5f, cx + 1, top + 0.5f, cx, top - 4, ACCENT);
        break;
    case 6: // long ears
        c.ellipse(cx - w + 0.5f, top - 2, 0.9f, 2.6f, BODY);
        if (!a.side) c.ellipse(cx + w - 0.5f, top - 2, 0.9f, 2.6f, BODY);
        break;
    case 7: // leaf sprout
        c.line(int(cx), a.topY, int(cx), a.topY - 1, DARK);
        c.ellipse(cx - 1.5f, top - 2.5f, 1.6f, 0.9f, ACCENT);
        c.ellipse(cx + 1.5f, top - 2.5f, 1.6f, 0.9f, ACCENT);
        break;
    default: break;
    }
}

// Grows a tail up and to the right from the body's anchor. Bodies without room for one return at
// once, even if the gene asks for a tail.
void drawTail(Canvas& c, const Genes& g, const Anchors& a) {
    if (!a.tail) return;
    const int x = a.tailX, y = a.tailY;
    switch (g.tail) {
    case 1: // flame tip
        // The shaft is body colour and ends where the accent-coloured flame covers its tip.
        c.line(x, y, x + 2, y - 3, BODY);
        c.ellipse(float(x) + 2.5f, float(y) - 4.0f, 1.3f, 1.6f, ACCENT);
        break;
    case 2: // zigzag
        c.line(x, y, x + 1, y - 2, BODY);
        c.line(x + 1, y - 2, x + 2, y - 1, BODY);
        c.line(x + 2, y - 1, x + 3, y - 4, BODY);
        break;
    case 3: // puff
        c.ellipse(float(x) + 1.5f, float(y) - 0.5f, 1.6f, 1.6f, SECOND);
        break;
    default: break;
    }
}

void drawFace(Canvas& c, const Genes& g, const Anchors& a) {
    const int ex = int(a.eyeX), ey = int(a.eyeY);
    // Draws one eye in the chosen style. Styles with a second pixel to the side test x < 8, so
    // that pixel goes outwards on either half of the face and the two eyes mirror each other.
    auto eye = [&](int x, int y) {
        switch (g.eyes) {
        case 0: // plain dots
            c.set(x, y, DARK);
            break;
        case 1: // big eyes with a pupil
            c.set(x, y, EYE_WHITE);
            c.set(x, y + 1, DARK);
            break;
        case 2: // sleepy
            c.set(x, y, DARK);
            c.set(x + (x < 8 ? -1 : 1), y, DARK);
            break;
        default: // fierce: pupil under a brow
            c.set(x, y, ACCENT);
            c.set(x + (x < 8 ? -1 : 1), y - 1, DARK);
            break;
        }
    };
    if (a.side) {
        eye(ex, ey);
    } else if (g.eyes == 4) {
        // One large eye.
        c.set(ex, ey, EYE_WHITE);
        // A 2 x 2 block over columns ex - 1 and ex, with the pupil at its lower left.
        c.set(ex - 1, ey, EYE_WHITE);
        c.set(ex, ey + 1, EYE_WHITE);
        c.set(ex - 1, ey + 1, DARK);
    } else {
        // With ex 8 and a gap of 2 the eyes land in columns 6 and 9. The - 1 is needed because the
        // centre line runs between columns 7 and 8.
        eye(ex - a.eyeGap, ey);
        eye(ex + a.eyeGap - 1, ey);
    }
    if (a.side) return;
    // Big eyes take two rows, so the mouth moves down one more to keep a free row between them.
    const int my = ey + (g.eyes == 1 ? 3 : 2);
    switch (g.mouth) {
    case 1: // smile
        c.set(ex - 1, my, DARK);
        c.set(ex, my, DARK);
        break;
    case 2: // fangs
        c.set(ex - 1, my, DARK);
        c.set(ex, my, DARK);
        c.set(ex - 1, my + 1, EYE_WHITE);
        break;
    case 3: // open
        c.set(ex - 1, my, MOUTH);
        c.set(ex, my, MOUTH);
        break;
    default: break;
    }
}

// Pairs every creature with its own (body plan, colour), so no two share both.
std::vector<std::pair<int, int>> shapeColourPairs() {
    // All 12 x 13 = 156 combinations, of which main uses the first 151 after shuffling. The 12 and
    // 13 must match the body plans in drawBody and the length of kBodyColours.
    std::vector<std::pair<int, int>> pairs;
    for (int shape = 0; shape < 12; ++shape)
        for (int colour = 0; colour < 13; ++colour) pairs.emplace_back(shape, colour);
    Rng rng(151);
    // A Fisher-Yates shuffle: each entry from the last down to index 1 swaps with one at or before
    // it. Stopping at 1 also keeps the unsigned index from wrapping below zero. Changing the seed
    // or the list hands most creatures a new body.
    for (size_t i = pairs.size() - 1; i > 0; --i) std::swap(pairs[i], pairs[size_t(rng.below(int(i) + 1))]);
    return pairs;
}

// Builds one creature from its id and its (body plan, colour) pair, and colours it into its cell
// of the sheet.
void drawCreature(quor::Sprite& sheet, int id, const std::pair<int, int>& shapeColour) {
    Rng rng{uint64_t(id)};
    Genes g;
    g.shape = shapeColour.first;
    g.colour = shapeColour.second;
    // The order of these draws is part of the art: inserting or removing one shifts the traits
    // after it for all creatures. A new trait is best drawn after the existing ones, though even
    // that moves the spots.
    g.size = rng.below(3);
    g.eyes = rng.below(5);
    g.headgear = rng.below(8);
    g.pattern = rng.below(5);
    g.tail = rng.below(4);
    g.mouth = rng.below(4);
    g.second = rng.below(int(std::size(kSecondColours)));
    g.accent = rng.below(int(std::size(kAccentColours)));

    Canvas c;
    // The body comes first because it supplies the anchors. The pattern precedes headgear and
    // tail, so ears stay plain although they are BODY too, and the face comes last so that nothing
    // covers it.
    const Anchors a = drawBody(c, g);
    drawPattern(c, g, rng);
    drawHeadgear(c, g, a);
    drawTail(c, g, a);
    drawFace(c, g, a);

    const Pixel body = kBodyColours[g.colour];
    const Pixel second = kSecondColours[g.second];
    const Pixel accent = kAccentColours[g.accent];
    // A quarter of the body colour, blended halfway to near-black. For red, (220, 64, 56) becomes
    // (55, 16, 14) and then (37, 16, 21), dark but still tinted.
    const Pixel outline = mixed(scaled(body, 0.25f), Pixel(20, 16, 28), 0.5f);

    // Fourteen cells to a row, indexed by id itself, so cell 0 stays empty. Id 151 goes to column
    // 11 of row 10, the last row.
    const int ox = (id % 14) * kCell, oy = (id / 14) * kCell;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const uint8_t part = c.at(x, y);
            Pixel p = kClear;
            // Light comes from the upper left: a pixel with nothing to its left or above it is
            // lit, one with nothing to its right or below is shaded. Neighbours are read from the
            // canvas, not the sheet, so pixels already coloured don't matter.
            const bool lit = c.at(x - 1, y) == EMPTY || c.at(x, y - 1) == EMPTY;
            const bool shaded = c.at(x + 1, y) == EMPTY || c.at(x, y + 1) == EMPTY;
            switch (part) {
            // Shade wins where a pixel is both lit and shaded, as on parts one pixel wide.
            case BODY: p = shaded ? scaled(body, 0.72f) : lit ? mixed(body, Pixel(255, 255, 255), 0.3f) : body; break;
            case SECOND: p = shaded ? scaled(second, 0.8f) : second; break;
            case ACCENT: p = shaded ? scaled(accent, 0.75f) : accent; break;
            case EYE_WHITE: p = Pixel(250, 250, 250); break;
            case DARK: p = Pixel(24, 20, 30); break;
            case MOUTH: p = Pixel(170, 40, 56); break;
            default: {
                // An empty pixel directly beside the figure becomes outline; diagonal contact is
                // not enough. The canvas keeps its outer ring free, so this line always fits
                // inside the cell.
                const bool touches = c.at(x - 1, y) != EMPTY || c.at(x + 1, y) != EMPTY || c.at(x, y - 1) != EMPTY ||
                                     c.at(x, y + 1) != EMPTY;
                if (touches) p = outline;
                break;
            }
            }
            sheet.SetPixel(ox + x, oy + y, p);
        }
}

// ------------------------------------------------------------------- docs --

// Each cell enlarged by `scale`, with a gutter, over a checkerboard that shows
// which pixels are transparent; drawn with the engine's blitter in MASK mode.
bool contactSheet(quor::Lumenforge& engine, quor::Sprite& sheet, int cellsX, int cellsY, int scale,
                  const std::string& path) {
    // Pitch is one enlarged cell plus one gutter, and an extra gutter closes the far edges. At
    // scale 4, the 14 x 11 creature sheet has a pitch of 68 and comes out at 956 x 752 pixels.
    const int gutter = 4, pitch = kCell * scale + gutter;
    quor::Sprite out(cellsX * pitch + gutter, cellsY * pitch + gutter);
    // Drawing goes to the local sprite from here on. The target must be reset before the function
    // returns, as the sprite is destroyed then.
    engine.SetDrawTarget(&out);
    engine.SetPixelMode(Pixel::NORMAL);
    engine.Clear(Pixel(40, 40, 48));
    for (int cy = 0; cy < cellsY; ++cy)
        for (int cx = 0; cx < cellsX; ++cx) {
            const int x0 = gutter + cx * pitch, y0 = gutter + cy * pitch;
            for (int y = 0; y < kCell * scale; y += scale)
                for (int x = 0; x < kCell * scale; x += scale)
                    engine.FillRect(x0 + x, y0 + y, scale, scale,
                                    ((x / scale) / 2 + (y / scale) / 2) % 2 ? Pixel(150, 150, 158)
                                                                            : Pixel(186, 186, 194));
            // MASK lets the checkerboard, whose squares span 2 x 2 art pixels, show through the
            // gaps. The mode goes back to NORMAL straight after, ready for the next cell's fills.
            engine.SetPixelMode(Pixel::MASK);
            engine.DrawPartialSprite(x0, y0, &sheet, cx * kCell, cy * kCell, kCell, kCell, uint32_t(scale),
                                     quor::Sprite::NONE);
            engine.SetPixelMode(Pixel::NORMAL);
        }
    engine.SetDrawTarget(nullptr);
    return quor::Sprite::loader->SaveImageResource(&out, path) == quor::OK;
}

// Writes a sprite and reports a failure on stderr. It goes through the shared loader, so the
// engine object in main has to exist before it is called.
bool save(quor::Sprite& sprite, const std::string& path) {
    if (quor::Sprite::loader->SaveImageResource(&sprite, path) == quor::OK) return true;
    std::fprintf(stderr, "artgen: could not write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root = argc > 1 ? argv[1] : ".";
    // With an error code these calls don't throw. The code is not examined; a folder that can't be
    // made shows up as a failed write later.
    std::error_code ec;
    std::filesystem::create_directories(root / "assets" / "tamling", ec);
    std::filesystem::create_directories(root / "docs", ec);

    // The engine object brings the PNG writer and the software blitter.
    quor::Lumenforge engine;

    // Six by six cells with only two in use: grass at the bottom right and the bush at the bottom
    // left.
    quor::Sprite background(6 * kCell, 6 * kCell);
    // Clearing comes first because drawWall, drawSign and drawCharacterFrame leave transparent
    // pixels unwritten.
    std::fill(background.pixels.begin(), background.pixels.end(), kClear);
    drawFloor(background, 5 * kCell, 5 * kCell);
    drawWall(background, 0 * kCell, 5 * kCell);

    quor::Sprite characters(4 * kCell, 4 * kCell);
    std::fill(characters.pixels.begin(), characters.pixels.end(), kClear);
    drawCharacters(characters);

    quor::Sprite creatures(14 * kCell, 11 * kCell);
    std::fill(creatures.pixels.begin(), creatures.pixels.end(), kClear);
    const auto pairs = shapeColourPairs();
    // Ids start at 1 and the list at 0, hence the id - 1.
    for (int id = 1; id <= 151; ++id) drawCreature(creatures, id, pairs[size_t(id - 1)]);

    // The map example's tiles: grass, bush, sand, sign, then four water frames.
    std::filesystem::create_directories(root / "assets" / "examples", ec);
    quor::Sprite mapTiles(8 * kCell, kCell);
    std::fill(mapTiles.pixels.begin(), mapTiles.pixels.end(), kClear);
    // The order of the cells fixes the tile numbers: column n is tile id n in the tileset and n +
    // 1 in the map. Moving one means changing writeMeadow too.
    drawFloor(mapTiles, 0 * kCell, 0);
    drawWall(mapTiles, 1 * kCell, 0);
    drawSand(mapTiles, 2 * kCell, 0);
    drawSign(mapTiles, 3 * kCell, 0);
    for (int f = 0; f < 4; ++f) drawWater(mapTiles, (4 + f) * kCell, 0, f);

    bool ok = save(background, (root / "assets" / "background.png").string());
    // The call stands to the left of `&& ok` so that it runs even after an earlier failure; the
    // other way round, one bad file would skip all the rest.
    ok = save(mapTiles, (root / "assets" / "examples" / "meadow_tiles.png").string()) && ok;
    ok = writeMeadow(root / "assets" / "examples") && ok;
    ok = save(characters, (root / "assets" / "characters.png").string()) && ok;
    ok = save(creatures, (root / "assets" / "tamling" / "tamling151.png").string()) && ok;
    // The cell counts must match the sprite sizes above. The last number is the enlargement,
    // smaller for the larger creature sheet.
    ok = contactSheet(engine, background, 6, 6, 6, (root / "docs" / "sheet_background.png").string()) && ok;
    ok = contactSheet(engine, characters, 4, 4, 8, (root / "docs" / "sheet_characters.png").string()) && ok;
    ok = contactSheet(engine, creatures, 14, 11, 4, (root / "docs" / "sheet_tamling.png").string()) && ok;
    // A single failed file is enough for exit status 1, so a build script can notice it.
    return ok ? 0 : 1;
}
