// quor::Font: loading through the font reader of the build or from an image
// sheet, and the glyph cache (text/font_atlas.h).

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <istream>
#include <utility>

#include "quor/file_error.h"
#include "quor/resource_pack.h"
#include "quor/sprite.h"
#include "resources/file_error.h"
#include "text/font_atlas.h"

namespace quor {

namespace {

// Fonts come from a file, a resource pack or an image sheet as a glyph source, which an atlas
// wraps to rasterise glyphs on first use and pack them into texture pages. Cache finds or makes a
// glyph's slot, Place copies its pixels into the newest page and marks that page dirty, and
// UpdatePages later refreshes the decals of dirty pages. A loader replaces pAtlas only as its last
// step, so a failed load leaves the earlier font usable.
constexpr const char* kLoadFont = "cannot load font";
// The error text in LoadFromFile spells this limit out as 1024, so the two must change together.
constexpr int32_t kMaxPixelHeight = 1024;
// The largest font file read: far beyond any real font, small enough that a
// stray path to a huge file fails instead of filling memory.
constexpr long kMaxFontBytes = 256L << 20;

// The whole file, from the pack or from disk; false with the reason set.
bool ReadFontBytes(const std::string& file, ResourcePack* pack, std::vector<uint8_t>& bytes) {
    if (pack != nullptr) {
        if (pack->mapEntries.find(file) == pack->mapEntries.end() || !pack->Loaded()) {
            SetFileError(kLoadFont, file, "not in the resource pack");
            return false;
        }
        ResourceBuffer buffer = pack->GetFileBuffer(file);
        bytes.assign(buffer.vBytes.begin(), buffer.vBytes.end());
        return true;
    }
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) {
        SetFileError(kLoadFont, file, ReadCause(errno));
        return false;
    }
    // On POSIX systems fopen can open a directory for reading, so a directory has to be caught
    // here to get its own reason.
    struct stat info {};
    if (fstat(fileno(f), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(f);
        SetFileError(kLoadFont, file, ReadCause(EISDIR));
        return false;
    }
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        // errno is saved first because fclose may overwrite it.
        const int err = errno;
        std::fclose(f);
        SetFileError(kLoadFont, file, ReadCause(err == 0 ? EISDIR : err));
        return false;
    }
    if (size > kMaxFontBytes) {
        std::fclose(f);
        SetFileError(kLoadFont, file, "too large for a font (over 256 MiB)");
        return false;
    }
    // An empty file passes through here as a successful read of zero bytes; LoadFromFile reports
    // it.
    bytes.resize(size_t(size));
    const bool ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int err = errno;
    std::fclose(f);
    if (!ok) {
        SetFileError(kLoadFont, file, ReadCause(err == 0 ? EISDIR : err));
        return false;
    }
    return true;
}

} // namespace

// ---- The atlas ----

Font::Atlas::Atlas(std::unique_ptr<GlyphSource> src, bool monochrome)
    : source(std::move(src)), metrics(source->Metrics()), mono(monochrome), kerning(source->HasKerning()) {
    // The initialisers above read source after src has moved into it, which holds only while the
    // class declares source before metrics and kerning.
    metrics.lineHeight = std::clamp(metrics.lineHeight, 1, 8192);
    metrics.ascent = std::clamp(metrics.ascent, -8192, 8192);
    // Room for about a hundred glyphs a page; at most 2048 x 2048 (16 MiB).
    int32_t size = 256;
    while (size < 2048 && size < metrics.lineHeight * 12) size *= 2;
    // A line height of 20 asks for 240 and keeps 256, 40 asks for 480 and gets 512, and from 86 up
    // the page is 2048.
    pageSize = size;
}

// Slots are keyed by glyph index, not code point, so characters that share a glyph share a slot,
// as do those the font lacks (index 0). The returned slot number stays good because slots only
// grows here.
int32_t Font::Atlas::Cache(char32_t cp) {
    const uint32_t index = source->GlyphIndex(cp);
    if (const auto it = byGlyphIndex.find(index); it != byGlyphIndex.end()) return it->second;
    GlyphBitmap bitmap;
    int32_t s;
    if (!source->Rasterise(index, bitmap)) {
        // A failed glyph is cached too, so it is not rasterised again at each use; Measure passes
        // over such a slot.
        s = int32_t(slots.size());
        slots.push_back({});
        slots.back().drawable = false;
    } else {
        s = Place(bitmap, index);
    }
    byGlyphIndex[index] = s;
    return s;
}

// Glyphs fill shelves from left to right, each shelf as tall as its tallest glyph. Only the last
// page takes new glyphs; gaps left on earlier shelves and pages are not revisited.
int32_t Font::Atlas::Place(GlyphBitmap& bitmap, uint32_t index) {
    GlyphSlot g;
    g.index = index;
    g.advance = bitmap.advance;
    g.left = bitmap.left;
    // Turns a height above the baseline into a distance below the line's top: ascent 12 and top 9
    // give 3.
    g.top = metrics.ascent - bitmap.top;
    // A glyph larger than a page keeps its top-left part.
    g.w = std::min(bitmap.width, pageSize);
    g.h = std::min(bitmap.height, pageSize);
    // A glyph without pixels, such as a space, still gets a slot for its advance but takes no page
    // room.
    if (g.w > 0 && g.h > 0) {
        // One clear pixel between glyphs keeps a scaled decal's edge from
        // picking up its neighbour.
        if (shelfX + g.w > pageSize) {
            // On a 256 page with shelfX at 250, a glyph 10 wide does not fit; after a first shelf
            // 12 high the next starts at y 13.
            shelfX = 0;
            shelfY += shelfHeight + 1;
            shelfHeight = 0;
        }
        if (pages.empty() || shelfY + g.h > pageSize) {
            auto page = std::make_unique<Renderable>();
            page->Create(uint32_t(pageSize), uint32_t(pageSize), false, true);
            std::fill_n(page->Sprite()->GetData(), size_t(pageSize) * size_t(pageSize), BLANK);
            pages.push_back(std::move(page));
            pageDirty.push_back(1);
            shelfX = shelfY = shelfHeight = 0;
        }
        g.page = int32_t(pages.size()) - 1;
        g.x = shelfX;
        g.y = shelfY;
        shelfX += g.w + 1;
        shelfHeight = std::max(shelfHeight, g.h);

        Sprite& sheet = *pages.back()->Sprite();
        for (int32_t y = 0; y < g.h; y++)
            for (int32_t x = 0; x < g.w; x++) {
                // Rows in the bitmap are bitmap.width apart even when g.w was cut to the page.
                // Coverage goes into alpha over white, so a tint supplies the colour.
                const uint8_t c = bitmap.coverage[size_t(y) * size_t(bitmap.width) + size_t(x)];
                sheet.SetPixel(g.x + x, g.y + y, c == 0 ? BLANK : Pixel(255, 255, 255, c));
            }
        // The page may have been refreshed since its last glyph, so it is marked again.
        pageDirty.back() = 1;

        if (mono) {
            // One bit per pixel, with each row starting on a new word: a glyph 70 wide takes 2
            // words a row, and its pixel 65 is bit 1 of the second.
            g.inkWords = (g.w + 63) / 64;
            // An offset rather than a pointer, since the resize may move the shared ink storage.
            g.ink = uint32_t(ink.size());
            ink.resize(ink.size() + size_t(g.inkWords) * size_t(g.h), 0);
            for (int32_t y = 0; y < g.h; y++)
                for (int32_t x = 0; x < g.w; x++)
                    if (bitmap.coverage[size_t(y) * size_t(bitmap.width) + size_t(x)] != 0)
                        ink[g.ink + size_t(y * g.inkWords + x / 64)] |= uint64_t(1) << (x % 64);
        }
    }
    slots.push_back(g);
    return int32_t(slots.size()) - 1;
}

// Measuring can add glyphs to the atlas. Width is the furthest pen position, not the extent of the
// ink, and empty text is one line high.
v_2d<int> Font::Atlas::Measure(std::string_view text) {
    // As Layout walks, with newlines and tabs counted too.
    int32_t width = 0, lines = 1, pen = 0;
    uint32_t previous = 0;
    bool hasPrevious = false;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = utf8::Next(text, i);
        if (cp == '\n') {
            pen = 0;
            lines++;
            hasPrevious = false;
        } else if (cp == '\t') {
            // A tab adds four space advances from wherever the pen is, with no tab stops: with a
            // space of 4, a pen at 5 moves to 21.
            pen += 4 * Glyph(' ').advance;
            hasPrevious = false;
        } else {
            const GlyphSlot& g = Glyph(cp);
            if (!g.drawable) continue;
            // Kerning joins neighbours on one line only; a tab or newline breaks the pair, while a
            // skipped undrawable glyph does not.
            if (kerning && hasPrevious) pen += source->Kerning(previous, g.index);
            pen += g.advance;
            previous = g.index;
            hasPrevious = true;
        }
        width = std::max(width, pen);
    }
    return {width, lines * metrics.lineHeight};
}

// Has to run after the glyphs are cached and before their pages are drawn as decals, or new glyphs
// are missing from the texture.
void Font::Atlas::UpdatePages() {
    for (size_t i = 0; i < pages.size(); i++)
        if (pageDirty[i] != 0) {
            pages[i]->Decal()->Update();
            pageDirty[i] = 0;
        }
}

// ---- Font ----

Font::Font() = default;
Font::~Font() = default;
// A moved-from font holds no atlas, so IsLoaded is false and its sizes read as 0.
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

// NO_FILE means the bytes could not be had, FAIL that the height or the contents were refused. A
// null pack reads from disk.
ResultCode Font::LoadFromFile(const std::string& file, int pixelHeight, ResourcePack* pack, Raster raster) {
    if (pixelHeight < 1 || pixelHeight > kMaxPixelHeight) {
        SetFileError(kLoadFont, file, "pixel height " + std::to_string(pixelHeight) + " is outside 1 to 1024");
        return FAIL;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFontBytes(file, pack, bytes)) return NO_FILE;
    if (bytes.empty()) {
        SetFileError(kLoadFont, file, "the file is empty");
        return FAIL;
    }
    std::string reason;
    std::unique_ptr<GlyphSource> source = OpenFontFile(std::move(bytes), pixelHeight, raster, reason);
    if (!source) {
        SetFileError(kLoadFont, file, reason);
        return FAIL;
    }
    pAtlas = std::make_unique<Atlas>(std::move(source), raster == MONO);
    return OK;
}

ResultCode Font::LoadFromImage(const std::string& file, char32_t firstCodePoint, const v_2d<int>& cellSize,
                               ResourcePack* pack) {
    Sprite sheet;
    if (sheet.LoadFromFile(file, pack) != OK) {
        // The image loader's reason, told as a font's.
        std::string reason = GetLastFileError();
        const std::string prefix = "cannot load image \"" + file + "\": ";
        // The image loader's prefix is cut so the message does not name the file twice; a reason
        // that begins otherwise is kept whole.
        if (reason.rfind(prefix, 0) == 0) reason = reason.substr(prefix.size());
        SetFileError(kLoadFont, file, reason);
        return NO_FILE;
    }
    std::string reason;
    std::unique_ptr<GlyphSource> source = OpenImageFont(sheet, firstCodePoint, cellSize.x, cellSize.y, reason);
    if (!source) {
        SetFileError(kLoadFont, file, reason);
        return FAIL;
    }
    // Sheet fonts are always mono, so each glyph also gets its ink bits.
    pAtlas = std::make_unique<Atlas>(std::move(source), true);
    return OK;
}

ResultCode Font::LoadFromSprite(const Sprite& sheet, char32_t firstCodePoint, const v_2d<int>& cellSize) {
    std::string reason;
    std::unique_ptr<GlyphSource> source = OpenImageFont(sheet, firstCodePoint, cellSize.x, cellSize.y, reason);
    if (!source) {
        SetLastFileError("cannot load font from a sprite: " + reason);
        return FAIL;
    }
    pAtlas = std::make_unique<Atlas>(std::move(source), true);
    return OK;
}

bool Font::IsLoaded() const { return pAtlas != nullptr; }
int32_t Font::PixelHeight() const { return pAtlas ? pAtlas->metrics.pixelHeight : 0; }
int32_t Font::LineHeight() const { return pAtlas ? pAtlas->metrics.lineHeight : 0; }
int32_t Font::Ascent() const { return pAtlas ? pAtlas->metrics.ascent : 0; }
// Index 0 stands for a missing glyph. This asks the source alone and caches nothing.
bool Font::HasGlyph(char32_t cp) const { return pAtlas && pAtlas->source->GlyphIndex(cp) != 0; }

v_2d<int> Font::GetTextSize(const std::string& utf8) const { return pAtlas ? pAtlas->Measure(utf8) : v_2d<int>{0, 0}; }

} // namespace quor
