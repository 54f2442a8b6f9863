// The input as a font file, loaded through the build's font reader at a size
// and raster its last byte picks. A refusal names the file on one line;
// a font that loads measures text in every script (which rasterises each
// glyph into the atlas) with sane metrics.

#include <string>

#include <quor/file_error.h>
#include <quor/font.h>

#include "fuzz_support.h"

namespace {

lffuzz::MemoryFile* fontFile = nullptr;

const std::string kSample = "Az09 ?é Ωж א ═ 中 \xF0\x9F\x98\x80 \xFF\n\tq";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fontFile = new lffuzz::MemoryFile("font");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fontFile->Write(data, size);
    // The last byte picks the size and the raster, so both vary with the input.
    const uint8_t pick = size > 0 ? data[size - 1] : 0;
    const int height = 1 + (pick >> 1) % 48;
    const quor::Font::Raster raster = (pick & 1) ? quor::Font::ANTIALIASED : quor::Font::MONO;
    quor::Font font;
    if (font.LoadFromFile(fontFile->Path(), height, nullptr, raster) != quor::OK) {
        const std::string& why = quor::GetLastFileError();
        LF_FUZZ_CHECK(why.rfind("cannot load font \"" + fontFile->Path() + "\": ", 0) == 0);
        LF_FUZZ_CHECK(why.find('\n') == std::string::npos);
        LF_FUZZ_CHECK(!font.IsLoaded());
        return 0;
    }
    LF_FUZZ_CHECK(font.LineHeight() > 0);
    const quor::v_2d<int> box = font.GetTextSize(kSample);
    LF_FUZZ_CHECK(box.x >= 0);
    LF_FUZZ_CHECK(box.y == 2 * font.LineHeight());
    (void)font.HasGlyph(U'A');
    return 0;
}
