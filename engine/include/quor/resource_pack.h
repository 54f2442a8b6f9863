#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

#include "quor/file_error.h"

namespace quor {

/// An in-memory copy of one stored file, readable from start to end through a
/// std::istream: `std::istream in(&buffer);`. It owns its bytes and no longer
/// needs the pack. Movable, not copyable.
class ResourceBuffer : public std::streambuf {
public:
    /// Empty: the stream is at its end at once.
    ResourceBuffer() = default;
    /// Copies size bytes from offset of ifs. A range that does not lie inside
    /// the file gives an empty buffer.
    ResourceBuffer(std::ifstream& ifs, uint32_t offset, uint32_t size);
    /// Takes over the bytes and the read position; other is left empty.
    ResourceBuffer(ResourceBuffer&& other) noexcept;
    /// Same as the move constructor, dropping what this buffer held.
    ResourceBuffer& operator=(ResourceBuffer&& other) noexcept;
    ResourceBuffer(const ResourceBuffer&) = delete;
    ResourceBuffer& operator=(const ResourceBuffer&) = delete;

    /// The stored file's bytes.
    std::vector<char> vBytes;
};

/// Many asset files in one file, with a table of contents scrambled by a key
/// the program supplies (the engine stores none). The scrambling hides file
/// names from a casual look; it is not encryption. Build one with AddFile and
/// SavePack; read one with LoadPack and pass the pack to Sprite::LoadFromFile or
/// Renderable::Load. Paths inside the pack are the paths given to AddFile, with
/// backslashes turned into slashes. Use a pack from one thread at a time.
class ResourcePack : public std::streambuf {
public:
    /// Empty, with no pack file open.
    ResourcePack();
    /// Closes the pack file.
    virtual ~ResourcePack();

    /// Records a file on disk for the next SavePack (its bytes are read then).
    /// False when nothing exists at the path; a path naming a directory throws
    /// std::filesystem::filesystem_error.
    bool AddFile(const std::string& sFile);
    /// Opens a pack and adds its table of contents to the entries, keeping the
    /// file open for reading. False, with nothing added, when the file cannot be
    /// opened, is damaged, or the key is wrong (a wrong key reads as damage), or
    /// when this object already has a pack open; GetLastFileError() says which.
    bool LoadPack(const std::string& sFile, const std::string& sKey);
    /// Writes every entry into a new pack file, reading each from disk under
    /// its path (an unreadable one is stored as zeros). False when the file
    /// cannot be created or written, or would exceed 4 GiB; GetLastFileError()
    /// says which (unwritable, no space left, too large).
    bool SavePack(const std::string& sFile, const std::string& sKey);
    /// A copy of one stored file, looked up by exactly the path stored (no
    /// backslash conversion). Empty when the path is not in the pack or no pack
    /// is open; a path that is not in the pack leaves the table as it was.
    ResourceBuffer GetFileBuffer(const std::string& sFile);
    /// A pack file is open (LoadPack succeeded).
    bool Loaded();

    /// One entry of the table of contents.
    struct sResourceFile {
        uint32_t nFileSize = 0;   ///< Size of the stored file in bytes.
        uint32_t nFileOffset = 0; ///< Its first byte, counted from the start of the pack file.
    };

    /// The table of contents, by path in byte order.
    std::map<std::string, sResourceFile> mapEntries;
    /// The pack file LoadPack opened; stays open until the pack is destroyed.
    std::ifstream packFile;

    /// data XORed with the key, repeated; the same call unscrambles. An empty key changes nothing.
    static std::vector<char> scramble(const std::vector<char>& data, const std::string& key);
    /// path with every backslash replaced by a slash; nothing else changes.
    static std::string makeposix(const std::string& path);
};

} // namespace quor
