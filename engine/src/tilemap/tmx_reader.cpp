// Maps and tilesets in XML (.tmx, .tsx), through pugixml; the browser build
// has no pugixml and refuses them.

#include "tilemap/map_reader.h"

#ifdef LUMENFORGE_TMX
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "quor/file_error.h"

namespace quor {

namespace {

// Where things are in one file: lines from byte offsets.
class XmlFile {
public:
    XmlFile(const MapSource& s, bool nested) : src(s) {
        for (size_t i = 0; i < s.bytes.size(); i++)
            if (s.bytes[i] == '\n') newlines.push_back(i);
        if (nested) prefix = "in \"" + s.path + "\", ";
    }

    int64_t Line(ptrdiff_t offset) const {
        if (offset < 0) return 0;
        return int64_t(std::lower_bound(newlines.begin(), newlines.end(), size_t(offset)) - newlines.begin()) + 1;
    }

    std::string Where(const pugi::xml_node& n) const {
        std::string w = prefix;
        const int64_t line = Line(n.offset_debug());
        if (line > 0) w += "line " + std::to_string(line) + ", ";
        w += "<";
        w += n.name();
        if (const auto name = n.attribute("name"); name) w += std::string(" name=\"") + name.value() + "\"";
        w += ">";
        return w;
    }

    std::string AtLine(int64_t line) const { return prefix + "line " + std::to_string(line); }

    [[noreturn]] void Fail(const pugi::xml_node& n, const std::string& cause) const { throw MapError(Where(n), cause); }

    bool HasAttr(const pugi::xml_node& n, const char* a) const { return bool(n.attribute(a)); }

    int64_t Int(const pugi::xml_node& n, const char* a, int64_t def, int64_t lo, int64_t hi,
                bool required = false) const {
        const auto at = n.attribute(a);
        if (!at) {
            if (required) Fail(n, std::string(a) + " is missing");
            return def;
        }
        const char* s = at.value();
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(s, &end, 10);
        if (end == s || *end != '\0' || errno != 0) Fail(n, std::string(a) + "=\"" + s + "\" is not a whole number");
        if (v < lo || v > hi)
            Fail(n, std::string(a) + "=\"" + s + "\" is out of range (" + std::to_string(lo) + " to " +
                        std::to_string(hi) + ")");
        return v;
    }

    double Float(const pugi::xml_node& n, const char* a, double def) const {
        const auto at = n.attribute(a);
        if (!at) return def;
        const char* s = at.value();
        char* end = nullptr;
        const double v = std::strtod(s, &end);
        if (end == s || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e9)
            Fail(n, std::string(a) + "=\"" + s + "\" is not a number");
        return v;
    }

    std::string Path(const std::string& rel) const { return MapFiles::Resolve(src.folder, rel); }

    const MapSource& src;

private:
    std::vector<size_t> newlines;
    std::string prefix;
};

pugi::xml_document Parse(const MapSource& src, const XmlFile& f, const char* root, pugi::xml_node& out) {
    pugi::xml_document doc;
    const pugi::xml_parse_result r =
        doc.load_buffer(src.bytes.data(), src.bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r)
        throw MapError(f.AtLine(std::max<int64_t>(1, f.Line(r.offset))),
                       std::string("not well-formed XML (") + r.description() + ")");
    out = doc.child(root);
    if (!out) {
        const pugi::xml_node first = doc.first_child();
        if (!first) throw MapError(f.AtLine(1), std::string("no <") + root + "> element");
        f.Fail(first, std::string("<") + root + "> expected here");
    }
    return doc;
}

void ReadProperties(const XmlFile& f, const pugi::xml_node& owner, Properties& props) {
    for (const pugi::xml_node p : owner.child("properties").children("property")) {
        if (!p.attribute("name")) f.Fail(p, "name is missing");
        Properties::Value v;
        v.sType = p.attribute("type") ? p.attribute("type").value() : "string";
        static const char* kTypes[] = {"string", "int", "float", "bool", "color", "file", "object", "class"};
        if (std::find_if(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return v.sType == t; }) ==
            std::end(kTypes))
            f.Fail(p, "type \"" + v.sType + "\" is not a property type");
        // Multi-line strings are kept as the element's text.
        v.sValue = p.attribute("value") ? p.attribute("value").value() : p.text().get();
        if (v.sType == "file" && !v.sValue.empty()) v.sValue = f.Path(v.sValue);
        v.sValue = NormaliseProperty(v.sType, v.sValue);
        props.mapValues[p.attribute("name").value()] = std::move(v);
    }
}

void ReadImage(const XmlFile& f, const pugi::xml_node& img, std::string& path, std::string& where, RawTileset* ts) {
    if (img.child("data")) f.Fail(img, "image data inside the file is not read (use an image file)");
    const auto src = img.attribute("source");
    if (!src || src.value()[0] == '\0') f.Fail(img, "source is missing");
    path = f.Path(src.value());
    where = f.Where(img);
    if (ts != nullptr && img.attribute("trans")) {
        if (!ParseColour(img.attribute("trans").value(), ts->trans))
            f.Fail(img, std::string("trans=\"") + img.attribute("trans").value() + "\" is not a colour");
        ts->hasTrans = true;
    }
}

void ReadTilesetBody(const XmlFile& f, const pugi::xml_node& t, RawTileset& ts) {
    ts.where = f.Where(t);
    ts.name = t.attribute("name").value();
    ts.tileW = int32_t(f.Int(t, "tilewidth", 0, 1, 1 << 16, true));
    ts.tileH = int32_t(f.Int(t, "tileheight", 0, 1, 1 << 16, true));
    ts.spacing = int32_t(f.Int(t, "spacing", 0, 0, 1 << 16));
    ts.margin = int32_t(f.Int(t, "margin", 0, 0, 1 << 16));
    if (const pugi::xml_node o = t.child("tileoffset"))
        ts.offset = {int32_t(f.Int(o, "x", 0, -(1 << 16), 1 << 16)), int32_t(f.Int(o, "y", 0, -(1 << 16), 1 << 16))};
    ReadProperties(f, t, ts.properties);
    if (const pugi::xml_node img = t.child("image")) ReadImage(f, img, ts.image, ts.imageWhere, &ts);
    for (const pugi::xml_node tile : t.children("tile")) {
        RawTile rt;
        rt.where = f.Where(tile);
        rt.id = int32_t(f.Int(tile, "id", 0, 0, kMaxTiles - 1, true));
        ReadProperties(f, tile, rt.properties);
        if (const pugi::xml_node img = tile.child("image")) {
            if (!ts.image.empty()) f.Fail(img, "a tile of a tileset with one image has an image of its own");
            std::string w;
            ReadImage(f, img, rt.image, w, nullptr);
        }
        if (const pugi::xml_node anim = tile.child("animation")) {
            rt.framesWhere = f.Where(anim);
            for (const pugi::xml_node fr : anim.children("frame"))
                rt.frames.emplace_back(int32_t(f.Int(fr, "tileid", 0, 0, kMaxTiles - 1, true)),
                                       int32_t(f.Int(fr, "duration", 0, 0, 1 << 30, true)));
        }
        ts.tiles.push_back(std::move(rt));
    }
}

void ReadData(const XmlFile& f, const pugi::xml_node& data, MapLayer& layer) {
    const std::string enc = data.attribute("encoding").value();
    const std::string comp = data.attribute("compression").value();
    const int64_t n = int64_t(layer.vSize.x) * layer.vSize.y;
    if (data.child("chunk")) f.Fail(data, "chunks (infinite maps) are not read");
    const std::string where = f.Where(data);
    if (enc == "csv") {
        if (!comp.empty()) f.Fail(data, "CSV data cannot be compressed");
        layer.vGids = DecodeCsv(data.text().get(), n, where);
    } else if (enc == "base64") {
        layer.vGids = DecodeBase64(data.text().get(), comp, n, where);
    } else if (enc.empty()) {
        for (const pugi::xml_node t : data.children("tile")) {
            if (int64_t(layer.vGids.size()) >= n)
                f.Fail(t, "data has more than the layer's " + std::to_string(n) + " tiles");
            layer.vGids.push_back(uint32_t(f.Int(t, "gid", 0, 0, 0xFFFFFFFFll)));
        }
        if (int64_t(layer.vGids.size()) != n)
            f.Fail(data,
                   "data has " + std::to_string(layer.vGids.size()) + " tiles, the layer needs " + std::to_string(n));
    } else {
        f.Fail(data, "encoding \"" + enc + "\" is not read (use csv or base64)");
    }
}

std::vector<v_2d<float>> ReadPoints(const XmlFile& f, const pugi::xml_node& n) {
    std::vector<v_2d<float>> pts;
    const char* s = n.attribute("points").value();
    while (*s != '\0') {
        char* end = nullptr;
        const double x = std::strtod(s, &end);
        if (end == s || *end != ',') f.Fail(n, "points is not a list of x,y pairs");
        s = end + 1;
        const double y = std::strtod(s, &end);
        if (end == s || !std::isfinite(x) || !std::isfinite(y)) f.Fail(n, "points is not a list of x,y pairs");
        pts.push_back({float(x), float(y)});
        s = end;
        while (*s == ' ') s++;
    }
    return pts;
}

void ReadObject(const XmlFile& f, const pugi::xml_node& o, MapObject& obj) {
    if (o.attribute("template")) f.Fail(o, "object templates are not read (detach them in the editor)");
    obj.nId = int32_t(f.Int(o, "id", 0, 0, INT32_MAX));
    obj.sName = o.attribute("name").value();
    obj.sType = o.attribute("class") ? o.attribute("class").value() : o.attribute("type").value();
    obj.vPos = {float(f.Float(o, "x", 0)), float(f.Float(o, "y", 0))};
    obj.vSize = {float(f.Float(o, "width", 0)), float(f.Float(o, "height", 0))};
    obj.fRotation = float(f.Float(o, "rotation", 0));
    obj.bVisible = f.Int(o, "visible", 1, 0, 1) != 0;
    obj.nGid = uint32_t(f.Int(o, "gid", 0, 0, 0xFFFFFFFFll));
    if (obj.nGid != 0)
        obj.shape = MapObject::TILE;
    else if (o.child("ellipse"))
        obj.shape = MapObject::ELLIPSE;
    else if (o.child("point"))
        obj.shape = MapObject::POINT;
    else if (const pugi::xml_node p = o.child("polygon")) {
        obj.shape = MapObject::POLYGON;
        obj.vPoints = ReadPoints(f, p);
    } else if (const pugi::xml_node p = o.child("polyline")) {
        obj.shape = MapObject::POLYLINE;
        obj.vPoints = ReadPoints(f, p);
    } else if (const pugi::xml_node t = o.child("text")) {
        obj.shape = MapObject::TEXT;
        obj.sText = t.text().get();
    }
    ReadProperties(f, o, obj.properties);
}

struct GroupState {
    std::string path;
    bool visible = true;
    float opacity = 1.0f;
    v_2d<float> offset{0.0f, 0.0f};
};

void ReadLayers(const XmlFile& f, const pugi::xml_node& parent, const GroupState& g, int depth, RawMap& map) {
    if (depth > kMaxDepth) f.Fail(parent, "groups are nested more than " + std::to_string(kMaxDepth) + " deep");
    for (const pugi::xml_node n : parent.children()) {
        const std::string kind = n.name();
        if (kind != "layer" && kind != "objectgroup" && kind != "imagelayer" && kind != "group") continue;
        MapLayer layer;
        layer.nId = int32_t(f.Int(n, "id", 0, 0, INT32_MAX));
        layer.sName = n.attribute("name").value();
        layer.sGroup = g.path;
        layer.bVisible = g.visible && f.Int(n, "visible", 1, 0, 1) != 0;
        const double opacity = f.Float(n, "opacity", 1.0);
        if (opacity < 0.0 || opacity > 1.0) f.Fail(n, "opacity is outside 0 to 1");
        layer.fOpacity = g.opacity * float(opacity);
        layer.vOffset = {g.offset.x + float(f.Float(n, "offsetx", 0)), g.offset.y + float(f.Float(n, "offsety", 0))};
        ReadProperties(f, n, layer.properties);
        if (kind == "group") {
            GroupState inner{g.path.empty() ? layer.sName : g.path + "/" + layer.sName, layer.bVisible, layer.fOpacity,
                             layer.vOffset};
            ReadLayers(f, n, inner, depth + 1, map);
            continue;
        }
        if (kind == "layer") {
            layer.kind = MapLayer::TILES;
            layer.vSize = {int32_t(f.Int(n, "width", map.width, 0, kMaxCells)),
                           int32_t(f.Int(n, "height", map.height, 0, kMaxCells))};
            if (int64_t(layer.vSize.x) * layer.vSize.y > kMaxCells)
                f.Fail(n, "the layer has more than " + std::to_string(kMaxCells) + " cells");
            const pugi::xml_node data = n.child("data");
            if (!data) f.Fail(n, "<data> is missing");
            ReadData(f, data, layer);
        } else if (kind == "objectgroup") {
            layer.kind = MapLayer::OBJECTS;
            for (const pugi::xml_node o : n.children("object")) {
                MapObject obj;
                ReadObject(f, o, obj);
                layer.vObjects.push_back(std::move(obj));
            }
        } else {
            layer.kind = MapLayer::IMAGE;
        }
        map.layerWhere.push_back(f.Where(n));
        map.layers.push_back(std::move(layer));
    }
}

} // namespace

void ReadTsx(const MapSource& src, RawTileset& ts) {
    XmlFile f(src, true);
    pugi::xml_node t;
    const pugi::xml_document doc = Parse(src, f, "tileset", t);
    ReadTilesetBody(f, t, ts);
}

void ReadTmx(const MapSource& src, const MapFiles& files, RawMap& map) {
    XmlFile f(src, false);
    pugi::xml_node m;
    const pugi::xml_document doc = Parse(src, f, "map", m);
    const std::string orientation = m.attribute("orientation") ? m.attribute("orientation").value() : "orthogonal";
    if (orientation != "orthogonal")
        f.Fail(m, "orientation \"" + orientation + "\" is not read (only orthogonal maps are)");
    if (f.Int(m, "infinite", 0, 0, 1) != 0) f.Fail(m, "infinite maps are not read");
    map.width = int32_t(f.Int(m, "width", 0, 0, kMaxCells, true));
    map.height = int32_t(f.Int(m, "height", 0, 0, kMaxCells, true));
    map.tileW = int32_t(f.Int(m, "tilewidth", 0, 1, 1 << 16, true));
    map.tileH = int32_t(f.Int(m, "tileheight", 0, 1, 1 << 16, true));
    if (const auto bg = m.attribute("backgroundcolor"); bg && !ParseColour(bg.value(), map.background))
        f.Fail(m, std::string("backgroundcolor=\"") + bg.value() + "\" is not a colour");
    ReadProperties(f, m, map.properties);
    for (const pugi::xml_node t : m.children("tileset")) {
        RawTileset ts;
        ts.firstGid = uint32_t(f.Int(t, "firstgid", 0, 1, TileMap::GID_MASK, true));
        if (const auto source = t.attribute("source")) {
            MapSource sub;
            const std::string path = f.Path(source.value());
            if (!files.Read(path, sub)) f.Fail(t, "the tileset file cannot be read (" + GetLastFileError() + ")");
            ReadTilesetFile(sub, ts);
        } else {
            ReadTilesetBody(f, t, ts);
        }
        map.tilesets.push_back(std::move(ts));
    }
    ReadLayers(f, m, GroupState{}, 0, map);
}

#else

namespace quor {
void ReadTsx(const MapSource&, RawTileset&) {
    throw MapError("line 1", "XML files are not read in this build (use .tmj and .tsj)");
}
void ReadTmx(const MapSource&, const MapFiles&, RawMap&) {
    throw MapError("line 1", "XML files are not read in this build (use .tmj and .tsj)");
}
#endif

void ReadTilesetFile(const MapSource& src, RawTileset& ts) {
    for (char c : src.bytes) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '{') return ReadTsj(src, ts);
        break;
    }
    ReadTsx(src, ts);
}

} // namespace quor
