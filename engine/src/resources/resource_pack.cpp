#include "quor/resource_pack.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>

#include "resources/file_error.h"

namespace quor {

namespace {

// Length of an open input stream, leaving the read position at the start.
// Returns -1 when the length cannot be found.
int64_t StreamLength(std::ifstream& ifs) {
    ifs.clear();
    ifs.seekg(0, std::ios::end);
    const std::streamoff end = ifs.tellg();
    ifs.seekg(0, std::ios::beg);
    return ifs ? int64_t(end) : -1;
}

void PutU32(std::vector<char>& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(char((v >> (8 * i)) & 0xFF));
}

void PutU32(std::ofstream& ofs, uint32_t v) {
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    ofs.write(bytes, 4);
}

// Sequential reader over the unscrambled table that refuses to step past its end.
class TableReader {
public:
    explicit TableReader(const std::vector<char>& table) : data(table) {}

    bool U32(uint32_t& v) {
        if (data.size() - pos < 4) return false;
        v = 0;
        for (int i = 0; i < 4; i++) v |= uint32_t(uint8_t(data[pos + size_t(i)])) << (8 * i);
        pos += 4;
        return true;
    }

    bool Bytes(std::string& s, uint32_t n) {
        if (data.size() - pos < n) return false;
        s.assign(data.data() + pos, n);
        pos += n;
        return true;
    }

    bool AtEnd() const { return pos == data.size(); }

private:
    const std::vector<char>& data;
    size_t pos = 0;
};

std::vector<char> BuildTable(const std::map<std::string, ResourcePack::sResourceFile>& entries) {
    std::vector<char> table;
    PutU32(table, uint32_t(entries.size()));
    for (const auto& [path, entry] : entries) {
        PutU32(table, uint32_t(path.size()));
        table.insert(table.end(), path.begin(), path.end());
        PutU32(table, entry.nFileSize);
        PutU32(table, entry.nFileOffset);
    }
    return table;
}

} // namespace

ResourceBuffer::ResourceBuffer(std::ifstream& ifs, uint32_t offset, uint32_t size) {
    // Only a range that lies inside the file is read; anything else would
    // allocate on the word of a damaged table.
    const int64_t length = ifs.is_open() ? StreamLength(ifs) : -1;
    if (length >= 0 && uint64_t(offset) + uint64_t(size) <= uint64_t(length)) {
        vBytes.resize(size);
        ifs.clear();
        ifs.seekg(std::streamoff(offset), std::ios::beg);
        ifs.read(vBytes.data(), std::streamsize(size));
        ifs.clear();
    }
    setg(vBytes.data(), vBytes.data(), vBytes.data() + vBytes.size());
}

ResourceBuffer::ResourceBuffer(ResourceBuffer&& other) noexcept { *this = std::move(other); }

ResourceBuffer& ResourceBuffer::operator=(ResourceBuffer&& other) noexcept {
    if (this == &other) return *this;
    // The vector's storage moves with it, so the read position carries over.
    const std::ptrdiff_t consumed = other.gptr() - other.eback();
    vBytes = std::move(other.vBytes);
    setg(vBytes.data(), vBytes.data() + consumed, vBytes.data() + vBytes.size());
    other.vBytes.clear();
    other.setg(nullptr, nullptr, nullptr);
    return *this;
}

ResourcePack::ResourcePack() = default;

ResourcePack::~ResourcePack() = default;

bool ResourcePack::AddFile(const std::string& sFile) {
    const std::string file = makeposix(sFile);
    if (!std::filesystem::exists(file)) return false;
    sResourceFile entry;
    entry.nFileSize = uint32_t(std::filesystem::file_size(file));
    entry.nFileOffset = 0;
    mapEntries[file] = entry;
    return true;
}

bool ResourcePack::LoadPack(const std::string& sFile, const std::string& sKey) {
    // The entries already read point into the open file; reading another pack
    // over them would mix offsets of two files.
    if (packFile.is_open()) {
        SetFileError("cannot load pack", sFile, "this pack object already holds an open pack");
        return false;
    }

    errno = 0;
    packFile.open(sFile, std::ifstream::binary);
    if (!packFile.is_open()) {
        SetFileError("cannot load pack", sFile, ReadCause(errno));
        return false;
    }

    auto fail = [this, &sFile](const char* cause) {
        SetFileError("cannot load pack", sFile, cause);
        packFile.close();
        packFile.clear();
        return false;
    };
    const char* damaged = "damaged pack or wrong key (the table of contents does not add up)";

    const int64_t length = StreamLength(packFile);
    if (length < 0) return fail("unreadable (not a plain file)");
    if (length < 4) return fail("truncated (shorter than its own header)");

    char head[4];
    if (!packFile.read(head, 4)) return fail("unreadable (read failed)");
    uint32_t nTableLength = 0;
    for (int i = 0; i < 4; i++) nTableLength |= uint32_t(uint8_t(head[i])) << (8 * i);
    // The smallest table is N alone; a longer one than the file is damaged.
    if (nTableLength < 4) return fail(damaged);
    if (uint64_t(nTableLength) > uint64_t(length) - 4) return fail("truncated (the table of contents is cut off)");

    std::vector<char> buffer(nTableLength);
    if (!packFile.read(buffer.data(), std::streamsize(nTableLength))) return fail("unreadable (read failed)");
    const std::vector<char> table = scramble(buffer, sKey);

    // Parse into a separate map so a damaged table adds nothing.
    std::map<std::string, sResourceFile> entries;
    TableReader reader(table);
    uint32_t nEntries = 0;
    if (!reader.U32(nEntries)) return fail(damaged);
    for (uint32_t i = 0; i < nEntries; i++) {
        uint32_t nPathLength = 0;
        std::string path;
        sResourceFile entry;
        if (!reader.U32(nPathLength) || !reader.Bytes(path, nPathLength) || !reader.U32(entry.nFileSize) ||
            !reader.U32(entry.nFileOffset))
            return fail(damaged);
        if (uint64_t(entry.nFileOffset) + uint64_t(entry.nFileSize) > uint64_t(length))
            // Under a wrong key the offsets read as noise, and most of them lie out there.
            return fail("truncated, damaged or wrong key (a stored file lies past the end of the pack)");
        entries[path] = entry;
    }
    // A table we wrote ends exactly at its last entry; anything else means a
    // wrong key or damage.
    if (!reader.AtEnd()) return fail(damaged);

    for (auto& [path, entry] : entries) mapEntries[path] = entry;
    return true;
}

bool ResourcePack::SavePack(const std::string& sFile, const std::string& sKey) {
    // Every offset must fit the 32-bit field: refuse a pack that cannot be written.
    uint64_t nTotal = 4 + BuildTable(mapEntries).size();
    for (const auto& [path, entry] : mapEntries) nTotal += entry.nFileSize;
    if (nTotal > std::numeric_limits<uint32_t>::max()) {
        SetFileError("cannot save pack", sFile, "too large (a pack holds at most 4 GiB)");
        return false;
    }

    errno = 0;
    std::ofstream ofs(sFile, std::ofstream::binary | std::ofstream::trunc);
    if (!ofs.is_open()) {
        SetFileError("cannot save pack", sFile, WriteCause(errno));
        return false;
    }

    // The errno of the first write that fails, for the reason.
    int writeError = 0;
    auto noteError = [&] {
        if (ofs.fail() && writeError == 0) writeError = errno;
    };

    // Placeholder length and plain table: the same size as the final table,
    // since scrambling keeps the length.
    const std::vector<char> placeholder = BuildTable(mapEntries);
    errno = 0;
    PutU32(ofs, 0);
    ofs.write(placeholder.data(), std::streamsize(placeholder.size()));
    noteError();

    uint32_t nOffset = uint32_t(4 + placeholder.size());
    std::vector<char> bytes;
    for (auto& [path, entry] : mapEntries) {
        entry.nFileOffset = nOffset;
        // A source that cannot be read is stored as zeros of its recorded size.
        bytes.assign(entry.nFileSize, 0);
        std::ifstream source(path, std::ifstream::binary);
        if (source.is_open()) source.read(bytes.data(), std::streamsize(bytes.size()));
        errno = 0;
        ofs.write(bytes.data(), std::streamsize(bytes.size()));
        noteError();
        nOffset += entry.nFileSize;
    }

    const std::vector<char> table = scramble(BuildTable(mapEntries), sKey);
    errno = 0;
    ofs.seekp(0, std::ios::beg);
    PutU32(ofs, uint32_t(table.size()));
    ofs.write(table.data(), std::streamsize(table.size()));
    noteError();
    // A full disk or a failed write leaves a broken pack: say so. A full disk
    // often shows only when the last buffer is flushed.
    errno = 0;
    ofs.close();
    noteError();
    if (ofs.fail()) {
        SetFileError("cannot save pack", sFile, WriteCause(writeError));
        return false;
    }
    return true;
}

ResourceBuffer ResourcePack::GetFileBuffer(const std::string& sFile) {
    // A miss adds nothing: a remembered empty entry would be written by a
    // later SavePack as a file nobody added.
    auto it = mapEntries.find(sFile);
    if (it == mapEntries.end()) return ResourceBuffer();
    if (!packFile.is_open()) return ResourceBuffer();
    return ResourceBuffer(packFile, it->second.nFileOffset, it->second.nFileSize);
}

bool ResourcePack::Loaded() { return packFile.is_open(); }

std::vector<char> ResourcePack::scramble(const std::vector<char>& data, const std::string& key) {
    if (key.empty()) return data;
    std::vector<char> out(data.size());
    const size_t k = key.size();
    for (size_t i = 0; i < data.size(); i++) out[i] = char(data[i] ^ key[i % k]);
    return out;
}

std::string ResourcePack::makeposix(const std::string& path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

} // namespace quor
