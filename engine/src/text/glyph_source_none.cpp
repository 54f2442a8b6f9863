// The font file reader of builds without FreeType (the browser build): font
// files are refused with that reason, and image fonts are the way to draw
// text in a loaded font there.

#include "text/glyph_source.h"

namespace quor {

std::unique_ptr<GlyphSource> OpenFontFile(std::vector<uint8_t>, int32_t, Font::Raster, std::string& reason) {
    reason = "this build reads image fonts only (it has no FreeType)";
    return nullptr;
}

} // namespace quor
