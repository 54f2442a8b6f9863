// The browser build's font file reader. FreeType is not built for the
// browser here; until a reader of its own lands, font files are refused
// there with that reason and image fonts are the way to draw loaded text.

#include "text/glyph_source.h"

namespace quor {

std::unique_ptr<GlyphSource> OpenFontFile(std::vector<uint8_t>, int32_t, Font::Raster, std::string& reason) {
    reason = "this build reads image fonts only (no font file reader in the browser build)";
    return nullptr;
}

} // namespace quor
