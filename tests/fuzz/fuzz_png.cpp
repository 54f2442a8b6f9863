// The input as a PNG file on disk and as a PNG stored in a resource pack,
// both through the sprite loader. Both sources feed the same decoder, so they
// must agree: same result, same pixels.

#include <quor/file_error.h>
#include <quor/image_loader.h>
#include <quor/resource_pack.h>
#include <quor/sprite.h>

#include <cstring>
#include <memory>
#include <vector>

#include "backends/libpng/image_loader_libpng.h"
#include "fuzz_support.h"

namespace {

lffuzz::MemoryFile* pngFile = nullptr;
lffuzz::MemoryFile* packFile = nullptr;
const std::string kKey = "fuzz-key";
const std::string kEntry = "sheets/img.png";

void PutU32(std::vector<char>& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(char(v >> (8 * i)));
}

// A pack holding the input as its one file.
std::vector<char> PackOf(const uint8_t* data, size_t size) {
    std::vector<char> table;
    PutU32(table, 1);
    PutU32(table, uint32_t(kEntry.size()));
    table.insert(table.end(), kEntry.begin(), kEntry.end());
    PutU32(table, uint32_t(size));
    PutU32(table, uint32_t(4 + table.size() + 4));
    std::vector<char> pack;
    PutU32(pack, uint32_t(table.size()));
    const std::vector<char> scrambled = quor::ResourcePack::scramble(table, kKey);
    pack.insert(pack.end(), scrambled.begin(), scrambled.end());
    pack.insert(pack.end(), data, data + size);
    return pack;
}

void CheckOutcome(const quor::Sprite& s, quor::ResultCode r, const std::string& name) {
    if (r == quor::OK) {
        LF_FUZZ_CHECK(s.width > 0 && s.height > 0);
        LF_FUZZ_CHECK(s.pixels.size() == size_t(s.width) * size_t(s.height));
        LF_FUZZ_CHECK(uint64_t(s.width) * uint64_t(s.height) <= quor::ImageLoader::GetMaxImagePixels());
    } else {
        LF_FUZZ_CHECK(r == quor::FAIL);
        LF_FUZZ_CHECK(s.width == 0 && s.height == 0 && s.pixels.empty());
        const std::string& reason = quor::GetLastFileError();
        LF_FUZZ_CHECK(reason.find(name) != std::string::npos);
        LF_FUZZ_CHECK(reason.find('\n') == std::string::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quor::Sprite::loader = std::make_unique<quor::ImageLoader_LibPNG>();
    // As a program that loads files it does not trust would: sheets of up to
    // 4 Mi pixels (16 MiB). Keeps honest decodes far below the malloc limit.
    quor::ImageLoader::SetMaxImagePixels(uint64_t(1) << 22);
    pngFile = new lffuzz::MemoryFile("png");
    packFile = new lffuzz::MemoryFile("pack");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pngFile->Write(data, size);
    quor::Sprite fromFile(3, 3);
    const quor::ResultCode r1 = fromFile.LoadFromFile(pngFile->Path());
    CheckOutcome(fromFile, r1, pngFile->Path());

    const std::vector<char> pack = PackOf(data, size);
    packFile->Write(reinterpret_cast<const uint8_t*>(pack.data()), pack.size());
    quor::ResourcePack rp;
    LF_FUZZ_CHECK(rp.LoadPack(packFile->Path(), kKey));
    quor::Sprite fromPack(2, 2);
    const quor::ResultCode r2 = fromPack.LoadFromFile(kEntry, &rp);
    CheckOutcome(fromPack, r2, kEntry);

    LF_FUZZ_CHECK(r1 == r2);
    if (r1 == quor::OK) {
        LF_FUZZ_CHECK(fromFile.width == fromPack.width && fromFile.height == fromPack.height);
        LF_FUZZ_CHECK(std::memcmp(fromFile.pixels.data(), fromPack.pixels.data(),
                                  fromFile.pixels.size() * sizeof(quor::Pixel)) == 0);
    }
    return 0;
}
