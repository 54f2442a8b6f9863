#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

namespace quor {

// An in-memory copy of one stored file, readable through a std::istream.
class ResourceBuffer : public std::streambuf {
public:
    ResourceBuffer() = default;
    ResourceBuffer(std::ifstream& ifs, uint32_t offset, uint32_t size);
    ResourceBuffer(ResourceBuffer&& other) noexcept;
    ResourceBuffer& operator=(ResourceBuffer&& other) noexcept;
    ResourceBuffer(const ResourceBuffer&) = delete;
    ResourceBuffer& operator=(const ResourceBuffer&) = delete;

    std::vector<char> vBytes;
};

// Many asset files in one file, with a table of contents scrambled by a key
// that the caller supplies.
class ResourcePack : public std::streambuf {
public:
    ResourcePack();
    virtual ~ResourcePack();

    bool AddFile(const std::string& sFile);
    bool LoadPack(const std::string& sFile, const std::string& sKey);
    bool SavePack(const std::string& sFile, const std::string& sKey);
    ResourceBuffer GetFileBuffer(const std::string& sFile);
    bool Loaded();

    struct sResourceFile {
        uint32_t nFileSize = 0;
        uint32_t nFileOffset = 0;
    };

    std::map<std::string, sResourceFile> mapEntries;
    std::ifstream packFile;

    static std::vector<char> scramble(const std::vector<char>& data, const std::string& key);
    static std::string makeposix(const std::string& path);
};

} // namespace quor
