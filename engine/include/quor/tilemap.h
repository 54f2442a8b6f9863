#pragma once

/// \file
/// Tile maps made in the Tiled editor: orthogonal maps read from .tmx (XML) or
/// .tmj (JSON) files, with their tilesets, layers, objects and properties.
/// Draw one with Lumenforge::DrawTileMap. docs/tilemaps.md lists what is read
/// and what is not.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quor/pixel.h"
#include "quor/result_code.h"
#include "quor/v_2d.h"

namespace quor {

class Decal;
class Lumenforge;
class ResourcePack;
class Sprite;

/// Custom properties of a map, layer, tileset, tile or object, by name. Values
/// are kept as the file wrote them; the getters convert, and give the default
/// for a name that is missing or a value that does not convert.
class Properties {
public:
    /// One property: its type as the file names it ("string", "int", "float",
    /// "bool", "color", "file", "object" or "class") and its value as text
    /// (a colour as "#aarrggbb", a bool as "true" or "false").
    struct Value {
        std::string sType = "string"; ///< The type, as the file names it.
        std::string sValue;           ///< The value as text.
    };

    /// The property is there.
    bool Has(const std::string& sName) const;
    /// The value as text; sDefault when missing.
    std::string GetString(const std::string& sName, const std::string& sDefault = "") const;
    /// The value as a whole number (a float value is truncated); nDefault when
    /// missing or not a number.
    int64_t GetInt(const std::string& sName, int64_t nDefault = 0) const;
    /// The value as a number; fDefault when missing or not a number.
    double GetFloat(const std::string& sName, double fDefault = 0.0) const;
    /// The value as a flag ("true", or a number other than 0); bDefault when missing.
    bool GetBool(const std::string& sName, bool bDefault = false) const;
    /// A colour value ("#rrggbb" or "#aarrggbb"); pDefault when missing or not a colour.
    Pixel GetColour(const std::string& sName, Pixel pDefault = BLANK) const;

    /// Every property, by name.
    std::map<std::string, Value> mapValues;
};

/// One object of an object layer, in map pixels.
struct MapObject {
    /// What the object is drawn as in the editor.
    enum Shape : uint8_t { RECTANGLE, ELLIPSE, POINT, POLYGON, POLYLINE, TEXT, TILE };
    int32_t nId = 0;   ///< The object's id in the map.
    std::string sName; ///< The object's name.
    /// The object's class (called type in older files).
    std::string sType;
    Shape shape = RECTANGLE; ///< What the object is drawn as.
    /// Position: the top-left, or for a tile object its bottom-left.
    v_2d<float> vPos{0.0f, 0.0f};
    v_2d<float> vSize{0.0f, 0.0f}; ///< Width and height (0 for points).
    /// Degrees clockwise about vPos.
    float fRotation = 0.0f;
    bool bVisible = true; ///< Shown in the editor.
    /// A tile object's global tile id, flip bits included (as TileMap::GetTile); 0 for others.
    uint32_t nGid = 0;
    /// A polygon's or polyline's points, relative to vPos.
    std::vector<v_2d<float>> vPoints;
    /// A text object's text.
    std::string sText;
    Properties properties; ///< The object's custom properties.
};

/// One layer. Group layers are flattened: their layers appear in their place,
/// with the group's offset, opacity and visibility already applied and the
/// groups' names in sGroup ("outer/inner").
struct MapLayer {
    /// What the layer holds.
    enum Kind : uint8_t { TILES, OBJECTS, IMAGE };
    Kind kind = TILES;  ///< What this layer holds.
    int32_t nId = 0;    ///< The layer's id in the map.
    std::string sName;  ///< The layer's name.
    std::string sGroup; ///< The names of the groups around it, outermost first ("outer/inner").
    /// Shown: false when the layer or a group around it is hidden. DrawTileMap
    /// leaves hidden layers out; the per-layer form draws them when asked.
    bool bVisible = true;
    /// 0 to 1, the groups' opacities multiplied in.
    float fOpacity = 1.0f;
    /// In map pixels, the groups' offsets added in; drawn rounded to whole pixels.
    v_2d<float> vOffset{0.0f, 0.0f};
    Properties properties; ///< The layer's custom properties.
    /// A tile layer's size in cells (the map's size).
    v_2d<int> vSize{0, 0};
    /// A tile layer's cells, row by row: global tile ids with the flip bits
    /// (TileMap::FLIP_*) in the top three bits; 0 for an empty cell.
    std::vector<uint32_t> vGids;
    /// An object layer's objects, in file order.
    std::vector<MapObject> vObjects;
};

/// A tile map read from a Tiled .tmx or .tmj file: tile layers, object layers,
/// tilesets (embedded or in .tsx / .tsj files; one sheet image, or one image
/// per tile) and custom properties. Images are read through the engine's image
/// loader, so load a map after the engine object exists (as for a Sprite).
/// Moving is fine; copying is not. Use from one thread (the engine thread once
/// it has been drawn as decals, as decals are).
class TileMap {
public:
    /// The flip bits of a global tile id; the rest is the tile's id.
    static constexpr uint32_t FLIP_HORIZONTAL = 0x80000000u; ///< Mirrored left to right.
    static constexpr uint32_t FLIP_VERTICAL = 0x40000000u;   ///< Mirrored top to bottom.
    /// Mirrored about the top-left to bottom-right diagonal (done before the other two).
    static constexpr uint32_t FLIP_DIAGONAL = 0x20000000u;
    static constexpr uint32_t GID_MASK = 0x0FFFFFFFu; ///< The bits of a global tile id that name the tile.

    TileMap();
    ~TileMap();
    TileMap(TileMap&&) noexcept;            ///< Takes the other map's contents; it is left empty.
    TileMap& operator=(TileMap&&) noexcept; ///< Takes the other map's contents; it is left empty.
    TileMap(const TileMap&) = delete;
    TileMap& operator=(const TileMap&) = delete;

    /// Reads a .tmx or .tmj map (chosen by its contents: XML or JSON) with its
    /// tilesets and images, from disk or, with a pack, from the pack. Paths in
    /// the map are relative to the map file's folder; in a pack they are looked
    /// up in normalised form ("maps/../tiles/a.png" as "tiles/a.png"). OK;
    /// NO_FILE when the map file cannot be opened; FAIL for a map that cannot
    /// be read, with GetLastFileError() naming the file, the line (or JSON
    /// path) and element, and the cause. A failed load leaves the map empty.
    /// A map read from disk remembers its file: with asset reload on
    /// (Lumenforge::SetAssetReload) it is read again when the file changes,
    /// and a map that no longer reads keeps what it had.
    [[nodiscard]] ResultCode LoadFromFile(const std::string& sFile, ResourcePack* pack = nullptr);

    /// Advances the tile animations by fElapsedTime seconds (pass OnUserUpdate's).
    void Update(float fElapsedTime);
    /// Puts every tile animation back to its first frame.
    void ResetAnimations();

    /// Size in cells.
    v_2d<int> GetMapSize() const { return vMapSize; }
    /// One cell's size in pixels.
    v_2d<int> GetTileSize() const { return vTileSize; }
    /// Size in pixels (cells times the cell size).
    v_2d<int> GetPixelSize() const { return {vMapSize.x * vTileSize.x, vMapSize.y * vTileSize.y}; }
    /// The map's background colour; BLANK when it has none. DrawTileMap does not fill it.
    Pixel GetBackgroundColour() const { return pBackground; }
    /// The map's own properties.
    const Properties& GetProperties() const { return properties; }
    /// Every layer, bottom first.
    const std::vector<MapLayer>& GetLayers() const { return vLayers; }
    /// The index of the first layer named sName, or -1.
    int32_t FindLayer(const std::string& sName) const;
    /// The global tile id (with flip bits) at a cell of a layer; 0 outside it
    /// or for a layer that holds no tiles.
    uint32_t GetTile(size_t nLayer, int32_t x, int32_t y) const;
    /// The properties of a tile, by global tile id (flip bits ignored); null
    /// for a tile that has none or no tile.
    const Properties* GetTileProperties(uint32_t nGid) const;
    /// The properties of the tileset a tile belongs to; null for no tile.
    const Properties* GetTilesetProperties(uint32_t nGid) const;
    /// Objects of every object layer whose class (or type) is sType, in layer order.
    std::vector<const MapObject*> FindObjects(const std::string& sType) const;

    /// Engine-internal: what DrawTileMap reads. Defined in tilemap/tilemap_data.h.
    struct Data;
    /// Engine-internal: the map as read.
    const Data& quor_Data() const { return *pData; }
    /// Engine-internal: the decal of tile image i, made on first use.
    Decal* quor_Decal(size_t i, bool bTransposed) const;

private:
    v_2d<int> vMapSize{0, 0};
    v_2d<int> vTileSize{0, 0};
    Pixel pBackground = BLANK;
    Properties properties;
    std::vector<MapLayer> vLayers;
    std::unique_ptr<Data> pData;
    friend class MapBuilder;
    // Asset reload puts a freshly read map in place.
    void quor_TakeContents(TileMap& other);
    friend ResultCode quor_ReloadTileMap(void* owner, const std::string& sFile);
};

} // namespace quor
