// The input as a font file, loaded through the build's font reader at a few
// sizes, monochrome and anti-aliased. A refusal names the file on one line;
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
    const int height = size > 0 ? 1 + data[size - 1] % 48 : 16;
    for (const quor::Font::Raster raster : {quor::Font::MONO, quor::Font::ANTIALIASED}) {
        quor::Font font;
        const quor::ResultCode code = font.LoadFromFile(fontFile->Path(), height, nullptr, raster);
        if (code != quor::OK) {
            const std::string& why = quor::GetLastFileError();
            LF_FUZZ_CHECK(why.rfind("cannot load font \"" + fontFile->Path() + "\": ", 0) == 0);
            LF_FUZZ_CHECK(why.find('\n') == std::string::npos);
            LF_FUZZ_CHECK(!font.IsLoaded());
            continue;
        }
        LF_FUZZ_CHECK(font.LineHeight() > 0);
        const quor::v_2d<int> box = font.GetTextSize(kSample);
        LF_FUZZ_CHECK(box.x >= 0);
        LF_FUZZ_CHECK(box.y == 2 * font.LineHeight());
        (void)font.HasGlyph(U'A');
    }
    return 0;
}
