/*
 * Builds the table of creatures once at program start and draws a creature as one cell of a shared
 * sheet. The id alone picks the cell, through getCoordinate. The drawing methods differ in how
 * they work out the screen position, and all of them end in drawCell. The engine and the sheet are
 * passed in on each call and not kept.
 */
#include "tamling.h"

#include <cstdlib>
#include <iterator>
#include <utility>

// 14 x 11 gives 154 cells, enough for ids up to 151. Cell 0 belongs to no creature in the roster,
// as ids start at 1.
const quor::v_2d<int> tilesheetTiles{14, 11};
const quor::v_2d<int> tileSize{16, 16};

namespace {

// Sets both the roster's length and the range of random ids, so every id drawn has an entry.
constexpr int32_t nTamlingCount = 151;

// Names in id order, from 1.
const char* const tamlingNames[] = {
    "Sorrelpuff",  "Huskmote",    "Brackpod",   "Hollowcrest",  "Orrinmote",  "Dewscale",  "Fennfin",    "Marshwhisk",
    "Wispburr",    "Glimquill",   "Lichenmote", "Mallowette",   "Frondlop",   "Thornlet",  "Orrinfang",  "Pebblewing",
    "Cinderquill", "Reedmole",    "Knollpuff",  "Jinxette",     "Noxnewt",    "Lumitail",  "Loamlop",    "Noxhorn",
    "Zinnwick",    "Kindlepaw",   "Mallowmote", "Thistlescale", "Coralpod",   "Lichenlob", "Rimelop",    "Plumecrest",
    "Pyreburr",    "Zephyburr",   "Dusklet",    "Pyremoth",     "Coralskip",  "Opalmole",  "Ruskpaw",    "Nettleroot",
    "Knollsnout",  "Umberpuff",   "Brambwhisk", "Cinderpaw",    "Lumilet",    "Rillskip",  "Vetchrook",  "Corallop",
    "Plumepaw",    "Glimox",      "Siltpaw",    "Thornnewt",    "Whimlet",    "Gorsehop",  "Quillbell",  "Wicksnout",
    "Sprigette",   "Coralmote",   "Embermole",  "Oakenburr",    "Huskfang",   "Coralfin",  "Valespine",  "Inklequill",
    "Mireowl",     "Marshquill",  "Mirewhisk",  "Wickshell",    "Galepuff",   "Dusktail",  "Sleetwing",  "Zestwing",
    "Brimtusk",    "Piptail",     "Kelpmole",   "Mosspuff",     "Knollpod",   "Zinnmew",   "Mallowlob",  "Oakenroot",
    "Thistlemote", "Plumequill",  "Inklefang",  "Loamnib",      "Vespfang",   "Thornhorn", "Wispscale",  "Nooksnout",
    "Murkskip",    "Quibmote",    "Loamling",   "Mallowpuff",   "Islewick",   "Yarrowmew", "Tarnpaw",    "Drizzmew",
    "Flintpuff",   "Vespdrake",   "Yarrownib",  "Nettlette",    "Brambbell",  "Tealnib",   "Quartzfin",  "Shalewick",
    "Umberdrake",  "Tealsnout",   "Gloamkit",   "Drizzmoth",    "Yarrowpuff", "Jinxkit",   "Hazelnewt",  "Whimfin",
    "Kelpmoth",    "Yarrowsnout", "Wickwing",   "Islepod",      "Dewskip",    "Vespwing",  "Sprighorn",  "Heathfang",
    "Galehorn",    "Gloamtusk",   "Wickkit",    "Tarnox",       "Siltdrake",  "Burrook",   "Vetchspine", "Vetchcrest",
    "Duskwing",    "Loamwing",    "Silthorn",   "Umberscale",   "Tealmew",    "Sprigling", "Tealhop",    "Zestette",
    "Gorsehorn",   "Tealtail",    "Marshskip",  "Glimfang",     "Rimefang",   "Dusksnout", "Valeowl",    "Tarnpuff",
    "Pipbell",     "Yonpuff",     "Sprigrook",  "Silthop",      "Sleetquill", "Kindleowl", "Quilling",
};
// Without this check a missing name would make buildRoster read past the end of the array.
static_assert(std::size(tamlingNames) == nTamlingCount, "one name per creature");

// Index i gets id i + 1, which is why callers look a creature up at id - 1.
std::vector<Tamling> buildRoster() {
    std::vector<Tamling> roster;
    roster.reserve(nTamlingCount);
    for (int32_t i = 0; i < nTamlingCount; ++i) {
        // The first creature alone starts on a map tile: the player's start.
        if (i == 0)
            roster.emplace_back(i + 1, tamlingNames[i], quor::v_2d<int>{1, 1});
        else
            roster.emplace_back(i + 1, tamlingNames[i]);
    }
    return roster;
}

// Every drawing operation blits one cell in MASK mode, so transparent sheet
// pixels leave whatever is underneath.
void drawCell(quor::Lumenforge* engine, quor::Sprite* sheet, int32_t x, int32_t y, quor::v_2d<int> cell) {
    // The mode is put back to NORMAL, not to what it was before, so a caller using another mode
    // must set it again after drawing.
    engine->SetPixelMode(quor::Pixel::MASK);
    engine->DrawPartialSprite(x, y, sheet, cell.x, cell.y, tileSize.x, tileSize.y, 1, quor::Sprite::NONE);
    engine->SetPixelMode(quor::Pixel::NORMAL);
}

} // namespace

// Filled during static initialisation. A global in another source file may be initialised earlier,
// so its initialiser must not read this.
const std::vector<Tamling> allTamling = buildRoster();

// Takes exactly one value from rand(), so an extra call shifts every later random result. A value
// of 150 gives id 151, and 151 wraps round to id 1.
int getRandomTamlingId() { return std::rand() % nTamlingCount + 1; }

Tamling::Tamling(int id_, std::string name_) : name(std::move(name_)), id(id_) {}

Tamling::Tamling(int id_, std::string name_, quor::v_2d<int> tilePos_)
    : name(std::move(name_)), id(id_), tilePos(tilePos_) {}

// Cells run left to right, then down. Id 20 gives column 6 and row 1, so pixel (96, 16).
quor::v_2d<int> Tamling::getCoordinate() const {
    return {(id % tilesheetTiles.x) * tileSize.x, (id / tilesheetTiles.x) * tileSize.y};
}

// The leading :: picks the free function; without it the method would call itself.
int Tamling::getRandomTamlingId() { return ::getRandomTamlingId(); }

// With tilePos.x 5, offsetX 2 and subX 4.5, the cell lands at 48 - 4.5 = 43.5, cut to 43. The cast
// rounds toward zero, so -0.5 becomes 0, which the test below still rejects.
void Tamling::draw(quor::Lumenforge* engine, quor::Sprite* sheet, int32_t offsetX, int32_t offsetY, float subX,
                   float subY) const {
    const int32_t sx = int32_t(float(tileSize.x * (tilePos.x - offsetX)) - subX);
    const int32_t sy = int32_t(float(tileSize.y * (tilePos.y - offsetY)) - subY);
    // Strict on every side: a cell whose corner is on the screen's first
    // column or row is not drawn either.
    if (sx > 0 && sx < engine->ScreenWidth() && sy > 0 && sy < engine->ScreenHeight())
        drawCell(engine, sheet, sx, sy, getCoordinate());
}

// Not const, so it cannot be called on the entries of allTamling. The stored tile also moves what
// draw and the float overload show later.
void Tamling::drawTamling(quor::Lumenforge* engine, quor::Sprite* sheet, quor::v_2d<int> tile) {
    tilePos = tile;
    drawCell(engine, sheet, tile.x * tileSize.x, tile.y * tileSize.y, getCoordinate());
}

// Does no screen test of its own, unlike draw.
void Tamling::drawTamling(quor::Lumenforge* engine, quor::Sprite* sheet, float offsetX, float offsetY) const {
    drawCell(engine, sheet, int32_t(float(tilePos.x * tileSize.x) - offsetX),
             int32_t(float(tilePos.y * tileSize.y) - offsetY), getCoordinate());
}

// x and y are only read, but being non-const references they need int32_t variables. Plain numbers
// or const values would convert to float and pick the overload above, which places by tilePos.
void Tamling::drawTamling(quor::Lumenforge* engine, quor::Sprite* sheet, int32_t& x, int32_t& y) const {
    drawCell(engine, sheet, x, y, getCoordinate());
}
