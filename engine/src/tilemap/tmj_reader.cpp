// Maps and tilesets in JSON (.tmj, .tsj), through nlohmann-json. A fault is
// placed by its path in the document: layers[2].data[7].

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "quor/file_error.h"
#include "tilemap/map_reader.h"

namespace quor {

namespace {

using json = nlohmann::json;

// Typed access to one JSON document, with a shared rule: a missing key gives the default, while a
// key of the wrong type is a fault. It keeps a reference to the source, which must outlive it.
class JsonFile {
public:
    JsonFile(const MapSource& s, bool nested) : src(s) {
        // For a tileset file named by a map, the prefix tells its faults apart from those of the
        // map, which carry no file name of their own.
        if (nested) prefix = "in \"" + s.path + "\", ";
    }

    // Never returns, which is why callers go on to use an iterator or value straight after a
    // failed check without a return of their own.
    [[noreturn]] void Fail(const std::string& at, const std::string& cause) const {
        throw MapError(prefix + (at.empty() ? std::string("top level") : at), cause);
    }

    // Adds the name people see in the editor to the position: layers[2] becomes layers[2]
    // "Ground". A missing name, or one that is not a string, leaves the position as it is.
    static std::string Named(const std::string& at, const json& j) {
        if (j.is_object() && j.contains("name") && j["name"].is_string())
            return at + " \"" + j["name"].get<std::string>() + "\"";
        return at;
    }

    const json& Object(const json& j, const std::string& at) const {
        if (!j.is_object()) Fail(at, "an object is expected");
        return j;
    }

    // Both bounds are inclusive and apply to values in the file; the default is returned
    // unchecked, so callers must pass one they can use.
    int64_t Int(const json& j, const std::string& at, const char* key, int64_t def, int64_t lo, int64_t hi,
                bool required = false) const {
        const auto it = j.find(key);
        if (it == j.end()) {
            if (required) Fail(at, std::string(key) + " is missing");
            return def;
        }
        int64_t v = 0;
        if (it->is_number_integer()) {
            // A number above INT64_MAX would wrap to a negative one in the conversion below, so it
            // is refused first.
            if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX))
                Fail(at, std::string(key) + " is out of range");
            v = it->get<int64_t>();
        } else if (it->is_number_float() && std::isfinite(it->get<double>()) &&
                   std::floor(it->get<double>()) == it->get<double>() && std::fabs(it->get<double>()) < 9e15) {
            // A float with no fraction is accepted, so 16.0 reads as 16 and 16.5 is a fault. The
            // 9e15 limit is just below 2^53, up to which a double holds each whole number exactly.
            v = int64_t(it->get<double>());
        } else {
            Fail(at, std::string(key) + " is not a whole number");
        }
        if (v < lo || v > hi)
            Fail(at, std::string(key) + " " + std::to_string(v) + " is out of range (" + std::to_string(lo) + " to " +
                         std::to_string(hi) + ")");
        return v;
    }

    double Float(const json& j, const std::string& at, const char* key, double def) const {
        const auto it = j.find(key);
        if (it == j.end()) return def;
        // The limit of 1e9 also keeps the later narrowing to float well within that type's range.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || std::fabs(it->get<double>()) > 1e9)
            Fail(at, std::string(key) + " is not a number");
        return it->get<double>();
    }

    bool Bool(const json& j, const std::string& at, const char* key, bool def) const {
        const auto it = j.find(key);
        if (it == j.end()) return def;
        if (!it->is_boolean()) Fail(at, std::string(key) + " is not true or false");
        return it->get<bool>();
    }

    // A missing key and an empty string look the same to the caller unless the key is required.
    // Where the difference matters, as with image or class, callers test contains first.
    std::string String(const json& j, const std::string& at, const char* key, bool required = false) const {
        const auto it = j.find(key);
        if (it == j.end()) {
            if (required) Fail(at, std::string(key) + " is missing");
            return {};
        }
        if (!it->is_string()) Fail(at, std::string(key) + " is not a string");
        return it->get<std::string>();
    }

    // The pointer leads into the parsed document and lasts only as long as that does. Null stands
    // for a missing list, which callers treat as nothing to read; an empty list is returned as
    // such.
    const json* Array(const json& j, const std::string& at, const char* key) const {
        const auto it = j.find(key);
        if (it == j.end()) return nullptr;
        if (!it->is_array()) Fail(at, std::string(key) + " is not a list");
        return &*it;
    }

    // Relative to the folder of the file being read, so an image named in a tileset file is looked
    // up from that file's folder, not from the map's.
    std::string Path(const std::string& rel) const { return MapFiles::Resolve(src.folder, rel); }

    const MapSource& src;

private:
    std::string prefix;
};

// Turns a syntax error into a MapError with a line number, because the library's exception carries
// a byte position and the JSON paths used elsewhere do not exist yet.
json Parse(const MapSource& src, const JsonFile& f) {
    try {
        return json::parse(src.bytes.begin(), src.bytes.end());
    } catch (const json::parse_error& e) {
        const size_t end = std::min(src.bytes.size(), size_t(e.byte));
        const int64_t line = 1 + std::count(src.bytes.begin(), src.bytes.begin() + ptrdiff_t(end), '\n');
        std::string why = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> after the position.
        if (const size_t k = why.find(": "); k != std::string::npos) why = why.substr(k + 2);
        f.Fail("line " + std::to_string(line), "not well-formed JSON (" + why + ")");
    }
}

// Adds the owner's properties to props as text plus type. Values are stored under their name, so
// when a name occurs twice the later one wins.
void ReadProperties(const JsonFile& f, const json& owner, const std::string& at, Properties& props) {
    const json* list = f.Array(owner, at, "properties");
    if (list == nullptr) return;
    for (size_t i = 0; i < list->size(); i++) {
        const std::string pat = at + ".properties[" + std::to_string(i) + "]";
        const json& p = f.Object((*list)[i], pat);
        const std::string name = f.String(p, pat, "name", true);
        Properties::Value v;
        v.sType = p.contains("type") ? f.String(p, pat, "type") : "string";
        const auto it = p.find("value");
        if (it == p.end() || v.sType == "class") {
            v.sValue = ""; // members of class properties are not read
        } else if (it->is_string()) {
            v.sValue = it->get<std::string>();
        } else if (it->is_boolean()) {
            v.sValue = it->get<bool>() ? "true" : "false";
        } else if (it->is_number()) {
            // Numbers are kept as JSON text, so 12 becomes "12" and 0.5 becomes "0.5", which
            // GetInt and GetFloat parse again on request.
            v.sValue = it->dump();
        } else {
            f.Fail(pat, "value is not a string, number or flag");
        }
        static const char* kTypes[] = {"string", "int", "float", "bool", "color", "file", "object", "class"};
        // An unknown type fails the whole map; it is not kept as a plain string.
        if (std::find_if(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return v.sType == t; }) ==
            std::end(kTypes))
            f.Fail(pat, "type \"" + v.sType + "\" is not a property type");
        if (v.sType == "file" && !v.sValue.empty()) v.sValue = f.Path(v.sValue);
        // GetColour tells a colour with alpha by its nine characters, so colours have to be in the
        // "#aarrggbb" form before they are stored.
        v.sValue = NormaliseProperty(v.sType, v.sValue);
        props.mapValues[name] = std::move(v);
    }
}

// Shared by tilesets written inside the map and those in files of their own. It does not touch
// firstGid, which only the map knows and the caller has already set.
void ReadTilesetBody(const JsonFile& f, const json& t, const std::string& at, RawTileset& ts) {
    ts.where = JsonFile::Named(at, t);
    ts.name = f.String(t, at, "name");
    // The lower bound of 1 matters beyond this reader: AddTileset divides the sheet by tile size
    // plus spacing, and with spacing at least 0 that sum cannot be zero.
    ts.tileW = int32_t(f.Int(t, at, "tilewidth", 0, 1, 1 << 16, true));
    ts.tileH = int32_t(f.Int(t, at, "tileheight", 0, 1, 1 << 16, true));
    ts.spacing = int32_t(f.Int(t, at, "spacing", 0, 0, 1 << 16));
    ts.margin = int32_t(f.Int(t, at, "margin", 0, 0, 1 << 16));
    if (const auto it = t.find("tileoffset"); it != t.end()) {
        const json& o = f.Object(*it, at + ".tileoffset");
        ts.offset = {int32_t(f.Int(o, at + ".tileoffset", "x", 0, -(1 << 16), 1 << 16)),
                     int32_t(f.Int(o, at + ".tileoffset", "y", 0, -(1 << 16), 1 << 16))};
    }
    ReadProperties(f, t, at, ts.properties);
    // The presence of this key makes the tileset a single sheet. Without it ts.image stays empty,
    // which AddTileset takes as a collection, and transparentcolor is not looked at.
    if (t.contains("image")) {
        const std::string img = f.String(t, at, "image");
        if (img.empty()) f.Fail(at, "image is empty");
        ts.image = f.Path(img);
        ts.imageWhere = at + ".image";
        if (t.contains("transparentcolor")) {
            const std::string c = f.String(t, at, "transparentcolor");
            if (!ParseColour(c, ts.trans)) f.Fail(at, "transparentcolor \"" + c + "\" is not a colour");
            ts.hasTrans = true;
        }
    }
    if (const json* tiles = f.Array(t, at, "tiles")) {
        for (size_t i = 0; i < tiles->size(); i++) {
            const std::string tat = at + ".tiles[" + std::to_string(i) + "]";
            const json& tile = f.Object((*tiles)[i], tat);
            RawTile rt;
            rt.where = tat;
            // The bounds keep the id non-negative and small enough for AddTileset to add one to
            // it. Whether the tileset really has such a tile is checked there, once the sheet's
            // size is known.
            rt.id = int32_t(f.Int(tile, tat, "id", 0, 0, kMaxTiles - 1, true));
            ReadProperties(f, tile, tat, rt.properties);
            if (tile.contains("image")) {
                // AddTileset cuts a sheet or loads single images, not both, so a mixture is
                // refused here. It relies on the tileset's own image having been read above.
                if (!ts.image.empty()) f.Fail(tat, "a tile of a tileset with one image has an image of its own");
                const std::string img = f.String(tile, tat, "image");
                if (img.empty()) f.Fail(tat, "image is empty");
                rt.image = f.Path(img);
            }
            if (const json* anim = f.Array(tile, tat, "animation")) {
                rt.framesWhere = tat + ".animation";
                for (size_t k = 0; k < anim->size(); k++) {
                    const std::string fat = tat + ".animation[" + std::to_string(k) + "]";
                    const json& fr = f.Object((*anim)[k], fat);
                    // The frame's id is still local to the tileset, and its duration is in
                    // milliseconds. AddTileset checks the id against the tile count and converts
                    // it to a table index.
                    rt.frames.emplace_back(int32_t(f.Int(fr, fat, "tileid", 0, 0, kMaxTiles - 1, true)),
                                           int32_t(f.Int(fr, fat, "duration", 0, 0, 1 << 30, true)));
                }
            }
            ts.tiles.push_back(std::move(rt));
        }
    }
}

// Keeps the points in file order. A missing x or y counts as 0, and an empty list gives an object
// without points.
std::vector<v_2d<float>> ReadPoints(const JsonFile& f, const json& list, const std::string& at) {
    if (!list.is_array()) f.Fail(at, "a list of points is expected");
    std::vector<v_2d<float>> pts;
    for (size_t i = 0; i < list.size(); i++) {
        const std::string pat = at + "[" + std::to_string(i) + "]";
        const json& p = f.Object(list[i], pat);
        pts.push_back({float(f.Float(p, pat, "x", 0)), float(f.Float(p, pat, "y", 0))});
    }
    return pts;
}

void ReadObject(const JsonFile& f, const json& o, const std::string& at, MapObject& obj) {
    if (o.contains("template")) f.Fail(at, "object templates are not read (detach them in the editor)");
    obj.nId = int32_t(f.Int(o, at, "id", 0, 0, INT32_MAX));
    obj.sName = f.String(o, at, "name");
    // The class key wins by being present, even when its text is empty; type is read only when
    // there is no class.
    obj.sType = o.contains("class") ? f.String(o, at, "class") : f.String(o, at, "type");
    obj.vPos = {float(f.Float(o, at, "x", 0)), float(f.Float(o, at, "y", 0))};
    obj.vSize = {float(f.Float(o, at, "width", 0)), float(f.Float(o, at, "height", 0))};
    obj.fRotation = float(f.Float(o, at, "rotation", 0));
    obj.bVisible = f.Bool(o, at, "visible", true);
    // The range covers all 32 bits because the flips sit in the top ones. Unlike the cells of a
    // tile layer, an object's gid is not matched against the tilesets during loading.
    obj.nGid = uint32_t(f.Int(o, at, "gid", 0, 0, 0xFFFFFFFFll));
    // The first match decides, so an object with a gid is a tile whatever else it has. Ellipse and
    // point are flags and must be true, while polygon, polyline and text count by being present.
    // If nothing matches, shape keeps its initial value.
    if (obj.nGid != 0)
        obj.shape = MapObject::TILE;
    else if (f.Bool(o, at, "ellipse", false))
        obj.shape = MapObject::ELLIPSE;
    else if (f.Bool(o, at, "point", false))
        obj.shape = MapObject::POINT;
    else if (o.contains("polygon")) {
        obj.shape = MapObject::POLYGON;
        obj.vPoints = ReadPoints(f, o["polygon"], at + ".polygon");
    } else if (o.contains("polyline")) {
        obj.shape = MapObject::POLYLINE;
        obj.vPoints = ReadPoints(f, o["polyline"], at + ".polyline");
    } else if (o.contains("text")) {
        obj.shape = MapObject::TEXT;
        const json& t = f.Object(o["text"], at + ".text");
        obj.sText = f.String(t, at + ".text", "text");
    }
    ReadProperties(f, o, at, obj.properties);
}

// What the enclosing groups add up to, handed down to the layers inside. The initial values change
// nothing, which suits the top level.
struct GroupState {
    std::string path;
    bool visible = true;
    float opacity = 1.0f;
    v_2d<float> offset{0.0f, 0.0f};
};

// Fills vGids with exactly width times height ids, or fails. GetTile computes its index from the
// size without checking the list, so the two must agree. The caller has already held the cell
// count to kMaxCells.
void ReadData(const JsonFile& f, const json& l, const std::string& at, MapLayer& layer) {
    const int64_t n = int64_t(layer.vSize.x) * layer.vSize.y;
    if (l.contains("chunks")) f.Fail(at, "chunks (infinite maps) are not read");
    const auto it = l.find("data");
    if (it == l.end()) f.Fail(at, "data is missing");
    // A missing encoding means the plain list, the same as "csv". For base64 the compression name
    // is passed on to DecodeBase64, while a plain list with any compression is a fault.
    const std::string enc = f.String(l, at, "encoding");
    const std::string comp = f.String(l, at, "compression");
    if (enc.empty() || enc == "csv") {
        if (!it->is_array()) f.Fail(at + ".data", "a list of tile ids is expected");
        if (!comp.empty()) f.Fail(at, "a list of tile ids cannot be compressed");
        if (int64_t(it->size()) != n)
            f.Fail(at + ".data",
                   "data has " + std::to_string(it->size()) + " tiles, the layer needs " + std::to_string(n));
        layer.vGids.resize(size_t(n));
        for (size_t i = 0; i < it->size(); i++) {
            const json& v = (*it)[i];
            // An unsigned value beyond the int64_t range comes out negative from the conversion
            // and is caught by the same test. Ids up to 0xFFFFFFFF pass, since the top bits hold
            // the flips.
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > int64_t(0xFFFFFFFF))
                f.Fail(at + ".data[" + std::to_string(i) + "]", "not a tile id");
            layer.vGids[i] = uint32_t(v.get<int64_t>());
        }
    } else if (enc == "base64") {
        if (!it->is_string()) f.Fail(at + ".data", "base64 text is expected");
        layer.vGids = DecodeBase64(it->get<std::string>(), comp, n, f.Named(at, l) + ".data");
    } else {
        f.Fail(at, "encoding \"" + enc + "\" is not read (use csv or base64)");
    }
}

// Flattens the tree of groups into one list, depth first and in file order. Groups leave no layer
// behind; their name, visibility, opacity and offset are worked into the layers below them.
void ReadLayers(const JsonFile& f, const json& list, const std::string& at, const GroupState& g, int depth,
                RawMap& map) {
    // The top-level list has depth 0, so layers inside 32 nested groups are read and a 33rd level
    // fails. This bounds the recursion.
    if (depth > kMaxDepth) f.Fail(at, "groups are nested more than " + std::to_string(kMaxDepth) + " deep");
    if (!list.is_array()) f.Fail(at, "a list of layers is expected");
    for (size_t i = 0; i < list.size(); i++) {
        const std::string lat = at + "[" + std::to_string(i) + "]";
        const json& l = f.Object(list[i], lat);
        const std::string named = JsonFile::Named(lat, l);
        const std::string type = f.String(l, named, "type", true);
        MapLayer layer;
        layer.nId = int32_t(f.Int(l, named, "id", 0, 0, INT32_MAX));
        layer.sName = f.String(l, named, "name");
        layer.sGroup = g.path;
        layer.bVisible = g.visible && f.Bool(l, named, "visible", true);
        const double opacity = f.Float(l, named, "opacity", 1.0);
        if (opacity < 0.0 || opacity > 1.0) f.Fail(named, "opacity is outside 0 to 1");
        // The layer's own opacity was checked just before, so the product stays within 0 to 1. A
        // layer at 0.5 in a group at 0.5 ends at 0.25, while offsets add up: 10 and 5 give 15.
        layer.fOpacity = g.opacity * float(opacity);
        layer.vOffset = {g.offset.x + float(f.Float(l, named, "offsetx", 0)),
                         g.offset.y + float(f.Float(l, named, "offsety", 0))};
        ReadProperties(f, l, named, layer.properties);
        if (type == "group") {
            // The values in layer already include the outer groups, so they are passed on as they
            // are. Names join with a slash: group "b" inside "a" has the path "a/b".
            GroupState inner{g.path.empty() ? layer.sName : g.path + "/" + layer.sName, layer.bVisible, layer.fOpacity,
                             layer.vOffset};
            const auto it = l.find("layers");
            // A group without a layers key is accepted and adds nothing.
            if (it != l.end()) ReadLayers(f, *it, named + ".layers", inner, depth + 1, map);
            continue;
        }
        if (type == "tilelayer") {
            layer.kind = MapLayer::TILES;
            // A layer that gives no size takes the map's, which is why ReadTmj reads the map's
            // size before the layers.
            layer.vSize = {int32_t(f.Int(l, named, "width", map.width, 0, kMaxCells)),
                           int32_t(f.Int(l, named, "height", map.height, 0, kMaxCells))};
            // Each side may be as large as 2^22 on its own, so the product can reach 2^44 and is
            // worked out in 64 bits.
            if (int64_t(layer.vSize.x) * layer.vSize.y > kMaxCells)
                f.Fail(named, "the layer has more than " + std::to_string(kMaxCells) + " cells");
            ReadData(f, l, named, layer);
        } else if (type == "objectgroup") {
            layer.kind = MapLayer::OBJECTS;
            if (const json* objs = f.Array(l, named, "objects"))
                for (size_t k = 0; k < objs->size(); k++) {
                    const std::string oat = named + ".objects[" + std::to_string(k) + "]";
                    MapObject obj;
                    ReadObject(f, f.Object((*objs)[k], oat), oat, obj);
                    layer.vObjects.push_back(std::move(obj));
                }
        } else if (type == "imagelayer") {
            // Only the fields common to all layers are kept; the image itself is not read.
            layer.kind = MapLayer::IMAGE;
        } else {
            f.Fail(named, "type \"" + type + "\" is not a layer type");
        }
        // The two lists grow together. Build uses a layer's number to find its place for messages,
        // so one must not be added to without the other.
        map.layerWhere.push_back(named);
        map.layers.push_back(std::move(layer));
    }
}

} // namespace

// The name "tileset" starts the paths in messages, and the prefix adds the file. Everything put
// into ts is copied out of the document, which is gone on return.
void ReadTsj(const MapSource& src, RawTileset& ts) {
    JsonFile f(src, true);
    const json doc = Parse(src, f);
    ReadTilesetBody(f, f.Object(doc, ""), "tileset", ts);
}

// Reads the map's own fields first, then its tilesets, then its layers. Gids are not matched to
// tilesets here; that waits for Build, when the tile counts are known.
void ReadTmj(const MapSource& src, const MapFiles& files, RawMap& map) {
    JsonFile f(src, false);
    const json doc = Parse(src, f);
    const json& m = f.Object(doc, "");
    const std::string at = "map";
    // A missing type is accepted as a map, but any other type, such as a tileset file opened by
    // mistake, is refused.
    if (m.contains("type") && f.String(m, at, "type") != "map")
        f.Fail(at, "type \"" + m["type"].get<std::string>() + "\" is not a map");
    // A missing orientation counts as orthogonal, while one that is present but empty is a fault.
    const std::string orientation = m.contains("orientation") ? f.String(m, at, "orientation") : "orthogonal";
    if (orientation != "orthogonal")
        f.Fail(at, "orientation \"" + orientation + "\" is not read (only orthogonal maps are)");
    if (f.Bool(m, at, "infinite", false)) f.Fail(at, "infinite maps are not read");
    // A map may have no cells, so 0 is allowed here, but the tile size below must be at least 1.
    map.width = int32_t(f.Int(m, at, "width", 0, 0, kMaxCells, true));
    map.height = int32_t(f.Int(m, at, "height", 0, 0, kMaxCells, true));
    map.tileW = int32_t(f.Int(m, at, "tilewidth", 0, 1, 1 << 16, true));
    map.tileH = int32_t(f.Int(m, at, "tileheight", 0, 1, 1 << 16, true));
    if (m.contains("backgroundcolor")) {
        const std::string c = f.String(m, at, "backgroundcolor");
        if (!ParseColour(c, map.background)) f.Fail(at, "backgroundcolor \"" + c + "\" is not a colour");
    }
    ReadProperties(f, m, at, map.properties);
    if (const json* list = f.Array(m, at, "tilesets"))
        for (size_t i = 0; i < list->size(); i++) {
            const std::string tat = "tilesets[" + std::to_string(i) + "]";
            const json& t = f.Object((*list)[i], tat);
            RawTileset ts;
            // Starts at 1 because gid 0 marks an empty cell, and ends at GID_MASK because the bits
            // above it are flips.
            ts.firstGid = uint32_t(f.Int(t, tat, "firstgid", 0, 1, TileMap::GID_MASK, true));
            if (t.contains("source")) {
                MapSource sub;
                const std::string path = f.Path(f.String(t, tat, "source"));
                if (!files.Read(path, sub)) f.Fail(tat, "the tileset file cannot be read (" + GetLastFileError() + ")");
                // The bytes decide the format, so a JSON map can use an XML tileset. Faults inside
                // it are reported against that file.
                ReadTilesetFile(sub, ts);
            } else {
                ReadTilesetBody(f, t, tat, ts);
            }
            map.tilesets.push_back(std::move(ts));
        }
    // Layers are required but tilesets are not: a map without them still loads as long as its
    // cells are all empty.
    const auto it = m.find("layers");
    if (it == m.end()) f.Fail(at, "layers is missing");
    ReadLayers(f, *it, "layers", GroupState{}, 0, map);
}

} // namespace quor
