// Loading a map: the file read in either format, then checked and turned
// into images, a table of tiles and cells that index it.

#include "quor/tilemap.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "quor/decal.h"
#include "quor/file_error.h"
#include "quor/resource_pack.h"
#include "quor/sprite.h"
#include "reload/asset_reload.h"
#include "resources/file_error.h"
#include "tilemap/map_reader.h"
#include "tilemap/tilemap_data.h"

namespace quor {

// ---- Properties ----

bool Properties::Has(const std::string& sName) const { return mapValues.count(sName) != 0; }

// The stored text is returned whatever the property's type, so an int comes back as its digits. A
// property that exists with an empty value returns that empty text, not the default.
std::string Properties::GetString(const std::string& sName, const std::string& sDefault) const {
    const auto it = mapValues.find(sName);
    return it == mapValues.end() ? sDefault : it->second.sValue;
}

// The text has to be a number from start to end: "12" gives 12, "12.9" is cut to 12, and "12px" or
// an empty value gives the default.
int64_t Properties::GetInt(const std::string& sName, int64_t nDefault) const {
    const auto it = mapValues.find(sName);
    if (it == mapValues.end()) return nDefault;
    const char* s = it->second.sValue.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    // The bound sits just under 2^63 (about 9.22e18). Converting a larger double, an infinity or a
    // NaN to int64_t is undefined, so those are turned away before the cast.
    if (end == s || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 9.2e18) return nDefault;
    return int64_t(v);
}

double Properties::GetFloat(const std::string& sName, double fDefault) const {
    const auto it = mapValues.find(sName);
    if (it == mapValues.end()) return fDefault;
    const char* s = it->second.sValue.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    return end == s || *end != '\0' ? fDefault : v;
}

// The two words the readers store for flags are tried first. Other text counts as a number, where
// 0 is false and anything else true, so "2" gives true and "yes" gives the default.
bool Properties::GetBool(const std::string& sName, bool bDefault) const {
    const auto it = mapValues.find(sName);
    if (it == mapValues.end()) return bDefault;
    if (it->second.sValue == "true") return true;
    if (it->second.sValue == "false") return false;
    const char* s = it->second.sValue.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    return end == s || *end != '\0' ? bDefault : v != 0.0;
}

Pixel Properties::GetColour(const std::string& sName, Pixel pDefault) const {
    const auto it = mapValues.find(sName);
    Pixel p;
    if (it == mapValues.end() || !ParseColour(it->second.sValue, p)) return pDefault;
    // Kept as #aarrggbb.
    if (it->second.sValue.size() == 9) {
        // For "#80ff0000" v is 0x80ff0000: alpha 0x80 from the top byte, then red 0xff, green 0
        // and blue 0. Pixel takes alpha last, hence the order of the shifts.
        uint32_t v = uint32_t(std::strtoul(it->second.sValue.c_str() + 1, nullptr, 16));
        return Pixel(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24));
    }
    return p;
}

// ---- Building ----

class MapBuilder {
public:
    // A builder serves one Build call. It holds the map by reference and the pack as a plain
    // pointer, so both must outlive it.
    MapBuilder(TileMap& m, ResourcePack* p) : map(m), pack(p) {}

    void Build(RawMap& raw);

private:
    int32_t LoadImage(const std::string& path, const std::string& where, const RawTileset& ts);
    void AddTileset(RawTileset& ts, size_t index);
    TileMap& map;
    ResourcePack* pack;
    // Points at the data the map owns. It is null until Build sets it, so LoadImage and AddTileset
    // can run only from there.
    TileMap::Data* d = nullptr;
};

// Loads one image and returns its index. Nothing is looked up by path, so an image named twice is
// loaded twice. With a transparent colour set, pixels are matched on red, green and blue alone,
// and a match becomes BLANK whatever its alpha was.
int32_t MapBuilder::LoadImage(const std::string& path, const std::string& where, const RawTileset& ts) {
    auto spr = std::make_unique<Sprite>();
    if (spr->LoadFromFile(path, pack) != OK) throw MapError(where, GetLastFileError());
    if (ts.hasTrans)
        for (Pixel& p : spr->pixels)
            if (p.r == ts.trans.r && p.g == ts.trans.g && p.b == ts.trans.b) p = BLANK;
    d->images.push_back(std::move(spr));
    // The empty slot keeps transposed the same length as images, so one index serves both. Build
    // fills the slots it needs later.
    d->transposed.emplace_back();
    return int32_t(d->images.size() - 1);
}

namespace {
// Stops at the first partly transparent pixel. A tile with only alpha 0 and 255 is scanned to its
// end and gives false.
bool Translucent(const Sprite& s, int32_t ox, int32_t oy, int32_t w, int32_t h) {
    for (int32_t y = oy; y < oy + h; y++)
        for (int32_t x = ox; x < ox + w; x++) {
            const uint8_t a = s.GetPixel(x, y).a;
            if (a != 0 && a != 255) return true;
        }
    return false;
}
} // namespace

// Appends the tileset's tiles to the shared table as one unbroken run from nBase, so local id k is
// at nBase + k. Its properties are moved out of ts, which is spent afterwards. The tileset entry
// goes in last, at position index, which is the number each tile has been given.
void MapBuilder::AddTileset(RawTileset& ts, size_t index) {
    TilesetEntry e;
    e.nFirstGid = ts.firstGid;
    e.nBase = uint32_t(d->tiles.size());
    e.properties = std::move(ts.properties);
    if (!ts.image.empty()) {
        const int32_t img = LoadImage(ts.image, ts.imageWhere, ts);
        const Sprite& s = *d->images[size_t(img)];
        // Whole tiles only, as the editor cuts the sheet.
        const int64_t cols =
            std::max<int64_t>(0, (int64_t(s.width) - 2 * ts.margin + ts.spacing) / (ts.tileW + ts.spacing));
        // The last row has no spacing after it, so one spacing is added before dividing. A sheet
        // 72 high with margin 1, spacing 2 and tiles of 16 gives (72 - 2 + 2) / 18 = 4 rows. A
        // sheet too small for its margins goes negative and is raised to 0.
        const int64_t rows =
            std::max<int64_t>(0, (int64_t(s.height) - 2 * ts.margin + ts.spacing) / (ts.tileH + ts.spacing));
        if (int64_t(d->tiles.size()) + cols * rows > kMaxTiles)
            throw MapError(ts.where, "the tilesets hold more than " + std::to_string(kMaxTiles) + " tiles");
        e.nCount = uint32_t(cols * rows);
        for (int64_t k = 0; k < cols * rows; k++) {
            TileRef r;
            r.image = img;
            // Tiles are numbered along the rows. With 4 columns, margin 1, spacing 2 and tiles of
            // 16, k = 5 is column 1, row 1, so its corner is at (19, 19).
            r.ox = int32_t(ts.margin + (k % cols) * (ts.tileW + ts.spacing));
            r.oy = int32_t(ts.margin + (k / cols) * (ts.tileH + ts.spacing));
            r.w = ts.tileW;
            r.h = ts.tileH;
            d->tiles.push_back(r);
        }
    } else {
        // A collection's ids may have gaps, and the table covers them up to the highest id. Ids 0
        // and 3 take four entries, of which 1 and 2 keep image -1.
        int32_t count = 0;
        for (const RawTile& t : ts.tiles) count = std::max(count, t.id + 1);
        if (int64_t(d->tiles.size()) + count > kMaxTiles)
            throw MapError(ts.where, "the tilesets hold more than " + std::to_string(kMaxTiles) + " tiles");
        e.nCount = uint32_t(count);
        d->tiles.resize(d->tiles.size() + size_t(count));
        for (const RawTile& t : ts.tiles) {
            if (t.image.empty()) continue;
            // This reference stays good across LoadImage, which grows images and transposed but
            // not tiles.
            TileRef& r = d->tiles[e.nBase + uint32_t(t.id)];
            r.image = LoadImage(t.image, t.where, ts);
            r.w = d->images[size_t(r.image)]->width;
            r.h = d->images[size_t(r.image)]->height;
        }
    }
    for (uint32_t k = 0; k < e.nCount; k++) {
        TileRef& r = d->tiles[e.nBase + k];
        r.tileset = int32_t(index);
        r.dx = ts.offset.x;
        // Tiles hang from the cell's bottom edge. With no offset a tile 32 high gets dy = -32, so
        // in a cell 16 high it rises 16 above the cell's top.
        r.dy = ts.offset.y - r.h;
        if (r.image >= 0) r.translucent = Translucent(*d->images[size_t(r.image)], r.ox, r.oy, r.w, r.h);
    }
    // Runs after the table is filled because frames copy rectangles from it, and a frame may name
    // a tile with a higher id than the one it animates.
    for (RawTile& t : ts.tiles) {
        if (uint32_t(t.id) >= e.nCount)
            throw MapError(t.where, "tile id " + std::to_string(t.id) + " is beyond the tileset's " +
                                        std::to_string(e.nCount) + " tiles");
        if (!t.properties.mapValues.empty()) e.vTileProperties.emplace_back(t.id, std::move(t.properties));
        if (!t.frames.empty()) {
            TileAnimation a;
            for (const auto& [id, ms] : t.frames) {
                if (uint32_t(id) >= e.nCount)
                    throw MapError(t.framesWhere, "frame tile " + std::to_string(id) + " is beyond the tileset's " +
                                                      std::to_string(e.nCount) + " tiles");
                const TileRef& f = d->tiles[e.nBase + uint32_t(id)];
                // The animation stores the index in the whole table, not the local id: with nBase
                // 100, frame id 3 is stored as 103.
                a.Add(int32_t(e.nBase) + id, {f.ox, f.oy}, {f.w, f.h}, ms);
            }
            // The index is taken before the push, while the size of anims is still the position
            // the new animation will get.
            d->tiles[e.nBase + uint32_t(t.id)].anim = int32_t(d->anims.size());
            d->anims.push_back(std::move(a));
        }
    }
    // GetTileProperties finds a tile by binary search on the local id, so the list has to be in
    // that order.
    std::sort(e.vTileProperties.begin(), e.vTileProperties.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    d->tilesets.push_back(std::move(e));
}

// Tilesets come first, since cells are resolved against the finished tile table, and the
// transposed images and reaches follow from both. A MapError can leave the map half filled;
// LoadFromFile then clears it.
void MapBuilder::Build(RawMap& raw) {
    map.pData = std::make_unique<TileMap::Data>();
    d = map.pData.get();
    // The search for a gid's tileset walks back from the end and relies on rising first ids.
    // Sorting before AddTileset also makes each tile's tileset number match its place in
    // d->tilesets.
    std::stable_sort(raw.tilesets.begin(), raw.tilesets.end(),
                     [](const RawTileset& a, const RawTileset& b) { return a.firstGid < b.firstGid; });
    for (size_t i = 0; i < raw.tilesets.size(); i++) {
        AddTileset(raw.tilesets[i], i);
    }
    int64_t total = 0;
    std::vector<bool> transposeSet(d->tilesets.size(), false);
    // Every layer gets an entry, left empty for object and image layers, so a layer's number is
    // valid in both cells and vLayers.
    d->cells.resize(raw.layers.size());
    for (size_t li = 0; li < raw.layers.size(); li++) {
        MapLayer& l = raw.layers[li];
        if (l.kind != MapLayer::TILES) continue;
        // The sum runs over all tile layers. Four layers of kMaxCells come to exactly
        // kMaxTotalCells and pass; one more cell does not.
        total += int64_t(l.vGids.size());
        if (total > kMaxTotalCells)
            throw MapError(raw.layerWhere[li],
                           "the layers hold more than " + std::to_string(kMaxTotalCells) + " cells");
        std::vector<uint32_t>& cells = d->cells[li];
        cells.resize(l.vGids.size());
        for (size_t c = 0; c < l.vGids.size(); c++) {
            const uint32_t raw_gid = l.vGids[c];
            const uint32_t gid = raw_gid & TileMap::GID_MASK;
            if (gid == 0) continue;
            // The tileset with the highest first id at or below gid.
            size_t t = d->tilesets.size();
            while (t > 0 && d->tilesets[t - 1].nFirstGid > gid) t--;
            if (t == 0 || gid - d->tilesets[t - 1].nFirstGid >= d->tilesets[t - 1].nCount)
                throw MapError(raw.layerWhere[li], "tile " + std::to_string(gid) + " at cell (" +
                                                       std::to_string(int64_t(c) % std::max(1, l.vSize.x)) + ", " +
                                                       std::to_string(int64_t(c) / std::max(1, l.vSize.x)) +
                                                       ") is in no tileset");
            const TilesetEntry& e = d->tilesets[t - 1];
            // With nFirstGid 201 and nBase 100, gid 205 is index 104 and is stored as 105, leaving
            // 0 for an empty cell. The table holds at most 2^20 tiles, so the number cannot run
            // into the flip bits above it.
            cells[c] = (raw_gid & kCellFlips) | (e.nBase + (gid - e.nFirstGid) + 1);
            if (raw_gid & TileMap::FLIP_DIAGONAL) transposeSet[t - 1] = true;
        }
    }
    // Tiles drawn mirrored about the diagonal come from the whole image so
    // mirrored: a tile at (ox, oy), w x h, is there at (oy, ox), h x w.
    for (const TileRef& r : d->tiles) {
        // The tiles of a sheet share one image, so it is transposed at the first of them and
        // skipped for the rest. The flag is per tileset: in a collection, one diagonally flipped
        // tile has all its images transposed.
        if (r.image < 0 || !transposeSet[size_t(r.tileset)] || d->transposed[size_t(r.image)]) continue;
        const Sprite& s = *d->images[size_t(r.image)];
        auto t = std::make_unique<Sprite>(s.height, s.width);
        for (int32_t y = 0; y < s.height; y++)
            for (int32_t x = 0; x < s.width; x++) t->SetPixel(y, x, s.GetPixel(x, y));
        d->transposed[size_t(r.image)] = std::move(t);
    }
    for (const TileRef& r : d->tiles) {
        // A gap has no size to count. The reaches start at 0 and only grow, so tiles smaller than
        // a cell leave them alone.
        if (r.image < 0) continue;
        // Either way round, a tile is at most this wide or high.
        const int32_t side = std::max(r.w, r.h), offY = r.dy + r.h;
        // A tile 32 x 48 in cells of 16 x 16 with no offset has side 48 and offY 0, giving a right
        // reach of 32, a top reach of 32 and nothing on the left or below.
        d->reachLeft = std::max(d->reachLeft, -r.dx);
        d->reachRight = std::max(d->reachRight, r.dx + side - raw.tileW);
        d->reachTop = std::max(d->reachTop, side - raw.tileH - offY);
        d->reachBottom = std::max(d->reachBottom, offY);
    }
    map.vMapSize = {raw.width, raw.height};
    map.vTileSize = {raw.tileW, raw.tileH};
    map.pBackground = raw.background;
    map.properties = std::move(raw.properties);
    // Moved last because the loops above read the layers. The original gids stay in vLayers for
    // GetTile, beside the resolved cells.
    map.vLayers = std::move(raw.layers);
}

// ---- The map ----

// A map loaded from a file reloads from it (with asset reload on); a move
// takes that along.
TileMap::TileMap() : pData(std::make_unique<Data>()) {}
// Reloading calls back with this address as the owner, so the entry has to go before the object
// does.
TileMap::~TileMap() { reload::Forget(this); }
// The map moved from is left with a null pData. Update, ResetAnimations, quor_Decal and the tile
// property lookups dereference it, so that map must be assigned or loaded again before they are
// called.
TileMap::TileMap(TileMap&& other) noexcept
    : vMapSize(other.vMapSize), vTileSize(other.vTileSize), pBackground(other.pBackground),
      properties(std::move(other.properties)), vLayers(std::move(other.vLayers)), pData(std::move(other.pData)) {
    reload::Move(&other, this);
}
TileMap& TileMap::operator=(TileMap&& other) noexcept {
    if (this == &other) return *this;
    quor_TakeContents(other);
    // This map's old registration goes first, so that the one brought over from other replaces it.
    // Assigning an empty TileMap therefore also ends the tracking of the earlier file.
    reload::Forget(this);
    reload::Move(&other, this);
    return *this;
}

// Swaps in the contents without touching the reload registration. The old data is destroyed here,
// so pointers got earlier from the property lookups, FindObjects or quor_Decal no longer hold.
void TileMap::quor_TakeContents(TileMap& other) {
    vMapSize = other.vMapSize;
    vTileSize = other.vTileSize;
    pBackground = other.pBackground;
    properties = std::move(other.properties);
    vLayers = std::move(other.vLayers);
    pData = std::move(other.pData);
}

// Reads the file into a fresh map and, when it reads, takes its contents; a
// map that does not read leaves the one in use as it was.
ResultCode quor_ReloadTileMap(void* owner, const std::string& sFile) {
    // No pack is passed because only maps loaded without one are tracked. The load also registers
    // fresh under its own address, and its destructor removes that again.
    TileMap fresh;
    const ResultCode r = fresh.LoadFromFile(sFile);
    if (r != OK) return r;
    // A move assignment here would drop the owner's registration, and the file would be followed
    // no longer.
    static_cast<TileMap*>(owner)->quor_TakeContents(fresh);
    return OK;
}

// The map is emptied before anything is read, so any failure leaves an empty map, not the previous
// one. An unreadable file gives NO_FILE; a fault in its contents gives FAIL, with the place and
// cause in the file error.
ResultCode TileMap::LoadFromFile(const std::string& sFile, ResourcePack* pack) {
    *this = TileMap();
    MapFiles files(pack);
    MapSource src;
    if (!files.Read(sFile, src)) return NO_FILE;
    try {
        RawMap raw;
        bool json = false;
        // The first byte that is not white space decides the format, not the file's extension: '{'
        // means JSON, and anything else, even an empty file, goes to the XML reader.
        for (char c : src.bytes) {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
            json = c == '{';
            break;
        }
        if (json)
            ReadTmj(src, files, raw);
        else
            ReadTmx(src, files, raw);
        MapBuilder(*this, pack).Build(raw);
        // Registered only once the build has succeeded, under the path as the caller gave it.
        if (pack == nullptr) reload::Track(this, sFile, &quor_ReloadTileMap);
        return OK;
    } catch (const MapError& e) {
        SetFileError("cannot load map", sFile, e.where + ": " + e.cause);
    } catch (const nlohmann::json::exception& e) {
        // Parse turns syntax errors into MapError itself, so what arrives here is another library
        // error, such as a value used as the wrong type.
        SetFileError("cannot load map", sFile, std::string("unexpected JSON (") + e.what() + ")");
    } catch (const std::bad_alloc&) {
        SetFileError("cannot load map", sFile, "too large");
    }
    *this = TileMap();
    return FAIL;
}

// There is one clock per animated tile, not per cell, so all cells showing that tile change frame
// together.
void TileMap::Update(float fElapsedTime) {
    for (TileAnimation& a : pData->anims) a.Advance(fElapsedTime);
}

void TileMap::ResetAnimations() {
    for (TileAnimation& a : pData->anims) a.Reset();
}

// Returns the first layer with exactly this name. Groups are not compared, so of two layers with
// one name in different groups the earlier is found.
int32_t TileMap::FindLayer(const std::string& sName) const {
    for (size_t i = 0; i < vLayers.size(); i++)
        if (vLayers[i].sName == sName) return int32_t(i);
    return -1;
}

// The gid comes back with its flip bits, as the file has it. Cells are stored row by row: in a
// layer 10 wide, (3, 2) is entry 23. Outside the layer, or on a layer without tiles, the result is
// 0, the same as an empty cell.
uint32_t TileMap::GetTile(size_t nLayer, int32_t x, int32_t y) const {
    if (nLayer >= vLayers.size()) return 0;
    const MapLayer& l = vLayers[nLayer];
    if (l.kind != MapLayer::TILES || x < 0 || y < 0 || x >= l.vSize.x || y >= l.vSize.y) return 0;
    return l.vGids[size_t(y) * size_t(l.vSize.x) + size_t(x)];
}

namespace {
// Makes the same backward search as Build, but gives null where Build throws, so callers can pass
// any gid, flip bits included. An id in a collection's gap still finds its tileset.
const TilesetEntry* TilesetOf(const TileMap::Data& d, uint32_t gid) {
    gid &= TileMap::GID_MASK;
    if (gid == 0) return nullptr;
    size_t t = d.tilesets.size();
    while (t > 0 && d.tilesets[t - 1].nFirstGid > gid) t--;
    if (t == 0 || gid - d.tilesets[t - 1].nFirstGid >= d.tilesets[t - 1].nCount) return nullptr;
    return &d.tilesets[t - 1];
}
} // namespace

// Null means no tileset holds the gid or the tile has no properties, as AddTileset lists only
// tiles that have some. The pointer is into the map's data and lasts until the next load or
// reload.
const Properties* TileMap::GetTileProperties(uint32_t nGid) const {
    const TilesetEntry* e = TilesetOf(*pData, nGid);
    if (e == nullptr) return nullptr;
    const int32_t local = int32_t((nGid & GID_MASK) - e->nFirstGid);
    const auto it = std::lower_bound(e->vTileProperties.begin(), e->vTileProperties.end(), local,
                                     [](const auto& a, int32_t id) { return a.first < id; });
    return it != e->vTileProperties.end() && it->first == local ? &it->second : nullptr;
}

// Unlike the lookup for a tile, this returns a non-null, empty set when the tileset exists but has
// no properties.
const Properties* TileMap::GetTilesetProperties(uint32_t nGid) const {
    const TilesetEntry* e = TilesetOf(*pData, nGid);
    return e == nullptr ? nullptr : &e->properties;
}

// Looks through all layers in order, hidden ones too. The pointers lead into vLayers, so changing
// the layers or their object lists can invalidate them.
std::vector<const MapObject*> TileMap::FindObjects(const std::string& sType) const {
    std::vector<const MapObject*> out;
    for (const MapLayer& l : vLayers)
        for (const MapObject& o : l.vObjects)
            if (o.sType == sType) out.push_back(&o);
    return out;
}

// Makes each decal on first request and keeps it, so loading a map creates none. Null is returned
// for an index past the images, and for a transposed image that Build did not make.
Decal* TileMap::quor_Decal(size_t i, bool bTransposed) const {
    Data& d = *pData;
    auto& decals = bTransposed ? d.transposedDecals : d.decals;
    if (decals.size() < d.images.size()) decals.resize(d.images.size());
    if (i >= decals.size()) return nullptr;
    Sprite* s = bTransposed ? d.transposed[i].get() : d.images[i].get();
    if (s == nullptr) return nullptr;
    if (!decals[i]) decals[i] = std::make_unique<Decal>(s);
    return decals[i].get();
}

} // namespace quor
