// The input as a pack file through LoadPack with a fixed key, then every
// stored file read back through its buffer.

#include <quor/file_error.h>
#include <quor/resource_pack.h>

#include <istream>
#include <iterator>

#include "fuzz_support.h"

namespace {
lffuzz::MemoryFile* packFile = nullptr;
const std::string kKey = "fuzz-key";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    packFile = new lffuzz::MemoryFile("pack");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    packFile->Write(data, size);
    quor::ResourcePack pack;
    const bool loaded = pack.LoadPack(packFile->Path(), kKey);
    LF_FUZZ_CHECK(loaded == pack.Loaded());
    if (!loaded) {
        // A refused pack adds nothing and says why.
        LF_FUZZ_CHECK(pack.mapEntries.empty());
        LF_FUZZ_CHECK(quor::GetLastFileError().find(packFile->Path()) != std::string::npos);
        return 0;
    }

    const size_t entries = pack.mapEntries.size();
    for (const auto& [path, entry] : pack.mapEntries) {
        // Every entry lies inside the file, so every byte it names comes back.
        LF_FUZZ_CHECK(uint64_t(entry.nFileOffset) + entry.nFileSize <= size);
        quor::ResourceBuffer buffer = pack.GetFileBuffer(path);
        LF_FUZZ_CHECK(buffer.vBytes.size() == entry.nFileSize);
        std::istream is(&buffer);
        size_t n = 0;
        for (std::istreambuf_iterator<char> it(is), end; it != end; ++it, ++n)
            LF_FUZZ_CHECK(uint8_t(*it) == data[entry.nFileOffset + n]);
        LF_FUZZ_CHECK(n == entry.nFileSize);
    }
    // Lookups of names that are not there leave the table alone.
    (void)pack.GetFileBuffer("no such entry");
    (void)pack.GetFileBuffer("");
    LF_FUZZ_CHECK(pack.mapEntries.size() == entries);
    return 0;
}
