#pragma once

// The two file formats (XML in tmx_reader.cpp, JSON in tmj_reader.cpp) read
// into the same plain description, which tilemap.cpp then checks and turns
// into images and cells.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "quor/tilemap.h"

namespace quor {

class ResourcePack;

// A fault in a map: where (line and element, or JSON path) and why.
struct MapError : std::exception {
    std::string where, cause;
    MapError(std::string w, std::string c) : where(std::move(w)), cause(std::move(c)) {}
    const char* what() const noexcept override { return cause.c_str(); }
};

// The map file, or a tileset file it names, with the folder its paths are
// relative to.
struct MapSource {
    std::string path; // as shown in messages
    std::string folder;
    std::vector<char> bytes;
};

struct RawTile {
    int32_t id = 0;
    std::string image; // an image of its own (collections), resolved
    std::string where;
    Properties properties;
    std::vector<std::pair<int32_t, int32_t>> frames; // (local id, ms)
    std::string framesWhere;
};

struct RawTileset {
    uint32_t firstGid = 1;
    std::string where; // where it is defined, for messages
    std::string name;
    int32_t tileW = 0, tileH = 0, margin = 0, spacing = 0;
    v_2d<int> offset{0, 0};
    std::string image; // the one sheet, resolved; empty for a collection
    std::string imageWhere;
    bool hasTrans = false;
    Pixel trans = BLANK;
    std::vector<RawTile> tiles;
    Properties properties;
};

struct RawMap {
    int32_t width = 0, height = 0, tileW = 0, tileH = 0;
    Pixel background = BLANK;
    Properties properties;
    std::vector<RawTileset> tilesets;
    std::vector<MapLayer> layers;
    std::vector<std::string> layerWhere;
};

// Loads files for the readers: from disk or the pack, paths relative to a folder.
class MapFiles {
public:
    explicit MapFiles(ResourcePack* p) : pack(p) {}
    // folder joined with a relative path, normalised; an absolute path as it is.
    static std::string Resolve(const std::string& folder, const std::string& rel);
    // The file's bytes; false (with GetLastFileError set) when it cannot be read.
    bool Read(const std::string& path, MapSource& out) const;
    ResourcePack* pack;
};

// Limits that keep a damaged or hostile file from asking for memory out of
// all proportion to it.
constexpr int64_t kMaxCells = int64_t(1) << 22;      // per layer
constexpr int64_t kMaxTotalCells = int64_t(1) << 24; // all layers
constexpr int64_t kMaxTiles = int64_t(1) << 20;      // all tilesets
constexpr int32_t kMaxDepth = 32;                    // nested groups

// Each reads one whole file into the description; MapError on a fault.
void ReadTmx(const MapSource& src, const MapFiles& files, RawMap& map);
void ReadTmj(const MapSource& src, const MapFiles& files, RawMap& map);
// A tileset file (.tsx or .tsj) into ts, keeping its firstGid.
void ReadTsx(const MapSource& src, RawTileset& ts);
void ReadTsj(const MapSource& src, RawTileset& ts);
// Whichever format the bytes are in.
void ReadTilesetFile(const MapSource& src, RawTileset& ts);

// A tile layer's data as the file stores it: "csv" or "base64" (or "" for
// the XML per-tile form, read by the caller), with "", "zlib" or "gzip"
// compression. Exactly n gids, or MapError with `where`.
std::vector<uint32_t> DecodeCsv(const std::string& text, int64_t n, const std::string& where);
std::vector<uint32_t> DecodeBase64(const std::string& text, const std::string& compression, int64_t n,
                                   const std::string& where);

// "#rrggbb" or "#aarrggbb" (the '#' optional); false when it is not one.
bool ParseColour(const std::string& s, Pixel& out);
// Property values as kept: colours as "#aarrggbb", bools as "true"/"false".
std::string NormaliseProperty(const std::string& type, const std::string& value);

} // namespace quor
