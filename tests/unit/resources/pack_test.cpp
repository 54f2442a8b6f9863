/*
 * Exercises the resource pack format and the class that writes and reads it. Some tests save packs
 * from small files and read them back; others assemble pack bytes by hand, so the layout is
 * checked independently of SavePack and damage can be placed exactly. A pack is a 4-byte table
 * length, a table XORed with the key, and then the file data, with offsets counted from the start
 * of the file. The tests depend on the process-wide working directory, which the fixture changes
 * and restores.
 */
#include <gtest/gtest.h>

#include <quor/resource_pack.h>

#include <istream>
#include <iterator>

#include "alloc_tracker.h"
#include "test_files.h"

namespace {

using lftest::Bytes;
namespace fs = std::filesystem;

// Packs store paths as given, so the tests work inside their directory with
// short relative paths.
class Pack : public lftest::TempDir {
protected:
    fs::path oldCwd;

    void SetUp() override {
        TempDir::SetUp();
        oldCwd = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        // The process leaves the directory before the base class tears it down, since some
        // platforms refuse to remove a current directory.
        fs::current_path(oldCwd);
        TempDir::TearDown();
    }

    // Byte i is seed + 7 * i modulo 256, so Filled(10, 1) is 1, 8, 15 and so on up to 64.
    // Neighbouring bytes differ, which makes a read that is off by one show up.
    static Bytes Filled(size_t n, uint8_t seed) {
        Bytes b(n);
        for (size_t i = 0; i < n; i++) b[i] = uint8_t(seed + i * 7);
        return b;
    }

    // Writes a.png (10 bytes) and b.png (20 bytes) and packs both into sPack.
    static void PackTwoFiles(const std::string& sPack, const std::string& sKey) {
        lftest::WriteBytes("a.png", Filled(10, 1));
        lftest::WriteBytes("b.png", Filled(20, 2));
        quor::ResourcePack source;
        // A fatal assertion in a helper returns only from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(source.AddFile("a.png"));
        ASSERT_TRUE(source.AddFile("b.png"));
        ASSERT_TRUE(source.SavePack(sPack, sKey));
    }

    // Reads through the stream interface and not from vBytes, so the get position is tested too.
    // It consumes the buffer: a second call on the same one would start at the end.
    static Bytes Contents(quor::ResourceBuffer& buf) {
        std::istream is(&buf);
        return Bytes(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
    }
};

// Appends the lowest byte first: 42 becomes 2A 00 00 00.
void PutLE(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
}

// The caller must ensure that at + 3 is inside b. Each byte is widened to unsigned before
// shifting, so a high byte of 0x80 or more does not overflow a signed int.
uint32_t GetLE(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// An entry takes 12 bytes plus the path, which has a length prefix and no terminator. "a.png"
// therefore costs 17 bytes.
void PutEntry(Bytes& table, const std::string& path, uint32_t size, uint32_t offset) {
    PutLE(table, uint32_t(path.size()));
    table.insert(table.end(), path.begin(), path.end());
    PutLE(table, size);
    PutLE(table, offset);
}

// L, then the table (unscrambled: these packs use the empty key), then data.
Bytes RawPack(const Bytes& table, const Bytes& data = {}) {
    Bytes out;
    PutLE(out, uint32_t(table.size()));
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST_F(Pack, FileLayoutIsExact) {
    const Bytes a = Filled(10, 1), b = Filled(20, 100);
    lftest::WriteBytes("a.png", a);
    lftest::WriteBytes("b.png", b);

    // The expected table has a 4-byte count and two 17-byte entries, 38 bytes in all. Data starts
    // after the length field at 4 + 38 = 42, the second file at 42 + 10 = 52, and the pack ends at
    // 72.
    Bytes plain;
    PutLE(plain, 2);
    PutEntry(plain, "a.png", 10, 42);
    PutEntry(plain, "b.png", 20, 52);
    ASSERT_EQ(plain.size(), 38u);

    // The keys cover no scrambling, a key that repeats within the table, and one of 48 characters
    // whose end is never reached.
    for (const std::string key : {"", "k3y!", "a key longer than the whole table of contents is"}) {
        SCOPED_TRACE("key '" + key + "'");
        quor::ResourcePack pack;
        ASSERT_TRUE(pack.AddFile("a.png"));
        ASSERT_TRUE(pack.AddFile("b.png"));
        ASSERT_TRUE(pack.SavePack("out.pak", key));

        const Bytes file = lftest::ReadBytes("out.pak");
        ASSERT_EQ(file.size(), 72u);
        EXPECT_EQ(GetLE(file, 0), 38u);
        // Only the table is scrambled. The key index starts at zero on the first table byte, file
        // byte 4, while the length field and the file data stay plain.
        for (size_t i = 0; i < 38; i++) {
            const uint8_t k = key.empty() ? 0 : uint8_t(key[i % key.size()]);
            EXPECT_EQ(uint8_t(file[4 + i] ^ k), plain[i]) << "table byte " << i;
        }
        EXPECT_EQ(Bytes(file.begin() + 42, file.begin() + 52), a);
        EXPECT_EQ(Bytes(file.begin() + 52, file.end()), b);
        // Saving moves the in-memory offsets to where the bytes went.
        EXPECT_EQ(pack.mapEntries["a.png"].nFileOffset, 42u);
        EXPECT_EQ(pack.mapEntries["b.png"].nFileOffset, 52u);
    }
}

TEST_F(Pack, SavedPackLoadsBackWithItsKey) {
    const Bytes png = Filled(300, 9), empty;
    fs::create_directory("assets");
    lftest::WriteBytes("assets/tiles.png", png);
    lftest::WriteBytes("B.png", empty);
    lftest::WriteBytes("a.png", Filled(5, 200));

    quor::ResourcePack pack;
    ASSERT_TRUE(pack.AddFile("assets\\tiles.png")); // stored under the forward-slash form
    ASSERT_TRUE(pack.AddFile("B.png"));
    ASSERT_TRUE(pack.AddFile("a.png"));
    EXPECT_FALSE(pack.AddFile("nowhere.png"));
    ASSERT_TRUE(pack.SavePack("game.pak", "secret"));
    // Saving writes the pack but does not open it for reading; that takes LoadPack.
    EXPECT_FALSE(pack.Loaded());

    // Byte order of paths: upper case before lower case.
    const Bytes file = lftest::ReadBytes("game.pak");
    const Bytes table = [&] {
        Bytes t(file.begin() + 4, file.begin() + 4 + GetLE(file, 0));
        const std::string key = "secret";
        for (size_t i = 0; i < t.size(); i++) t[i] ^= uint8_t(key[i % key.size()]);
        return t;
    }();
    // Bytes 0 to 3 hold the count and 4 to 7 the first path's length, so the first path starts at
    // 8.
    EXPECT_EQ(std::string(table.begin() + 8, table.begin() + 13), "B.png");

    quor::ResourcePack loaded;
    ASSERT_TRUE(loaded.LoadPack("game.pak", "secret"));
    EXPECT_TRUE(loaded.Loaded());
    ASSERT_EQ(loaded.mapEntries.size(), 3u);
    // The saved pack's own entries serve as the expectation, because SavePack has already updated
    // their offsets.
    for (const auto& [path, entry] : pack.mapEntries) {
        SCOPED_TRACE(path);
        ASSERT_EQ(loaded.mapEntries.count(path), 1u);
        EXPECT_EQ(loaded.mapEntries[path].nFileSize, entry.nFileSize);
        EXPECT_EQ(loaded.mapEntries[path].nFileOffset, entry.nFileOffset);
    }

    quor::ResourceBuffer buf = loaded.GetFileBuffer("assets/tiles.png");
    EXPECT_EQ(Contents(buf), png);
    quor::ResourceBuffer none = loaded.GetFileBuffer("B.png");
    EXPECT_TRUE(Contents(none).empty());

    // The lookup is byte for byte: the backslash form misses, and a miss
    // leaves the table as it was.
    quor::ResourceBuffer miss = loaded.GetFileBuffer("assets\\tiles.png");
    EXPECT_TRUE(miss.vBytes.empty());
    EXPECT_EQ(loaded.mapEntries.count("assets\\tiles.png"), 0u);
    EXPECT_EQ(loaded.mapEntries.size(), 3u);
}

// A lookup that inserted missing names into mapEntries would make them part of the next save. The
// probes run before a save and again before a resave to rule that out.
TEST_F(Pack, MissesAddNothingToASavedPack) {
    lftest::WriteBytes("real.png", Filled(12, 3));
    quor::ResourcePack pack;
    ASSERT_TRUE(pack.AddFile("real.png"));
    // Probes on a pack being built and on one read back.
    for (const char* name : {"ghost.png", "", "real.png ", "REAL.png"})
        EXPECT_TRUE(pack.GetFileBuffer(name).vBytes.empty()) << name;
    ASSERT_TRUE(pack.SavePack("probed.pak", "k"));

    quor::ResourcePack loaded;
    ASSERT_TRUE(loaded.LoadPack("probed.pak", "k"));
    for (int i = 0; i < 1000; i++) (void)loaded.GetFileBuffer("probe" + std::to_string(i));
    ASSERT_EQ(loaded.mapEntries.size(), 1u);
    EXPECT_EQ(loaded.mapEntries.begin()->first, "real.png");
    ASSERT_TRUE(loaded.SavePack("resaved.pak", "k"));

    // The table of the resaved pack lists the one real file.
    const Bytes file = lftest::ReadBytes("resaved.pak");
    // Count 4, path length 4, "real.png" 8, size and offset 8: a table of 24 bytes. With the
    // length field and 12 data bytes the file has 40.
    EXPECT_EQ(GetLE(file, 0), 4u + 4u + 8u + 8u);
    EXPECT_EQ(file.size(), 4u + 24u + 12u);
}

// Doubled separators, a leading "./" and letter case must come through unchanged.
TEST_F(Pack, MakePosixOnlySwapsBackslashes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"assets\\tiles.png", "assets/tiles.png"},
        {".\\A\\\\b.PNG", "./A//b.PNG"},
        {"./already/posix", "./already/posix"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(quor::ResourcePack::makeposix(c.in), c.out) << c.in;
}

// With key "AB" the second byte is 0x01 ^ 0x42 = 0x43 and the third returns to 'A', 0xFF ^ 0x41 =
// 0xBE. XOR is its own inverse, so the same call also unscrambles.
TEST_F(Pack, ScrambleXorsWithRepeatingKeyAndUndoesItself) {
    const std::vector<char> data = {0x00, 0x01, char(0xFF), 0x41, 0x10};
    const struct {
        std::string key;
        std::vector<char> expected;
    } cases[] = {
        {"", data},
        {"A", {0x41, 0x40, char(0xBE), 0x00, 0x51}},
        {"AB", {0x41, 0x43, char(0xBE), 0x03, 0x51}},
        {std::string("\0\0", 2), data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::vector<char> once = quor::ResourcePack::scramble(data, c.key);
        EXPECT_EQ(once, c.expected);
        EXPECT_EQ(quor::ResourcePack::scramble(once, c.key), data);
    }
}

// A directory raises an exception, whereas a missing path makes AddFile return false. Callers have
// to handle both.
TEST_F(Pack, AddFileOfDirectoryRaises) {
    fs::create_directory("folder");
    quor::ResourcePack pack;
    EXPECT_THROW(pack.AddFile("folder"), fs::filesystem_error);
}

TEST_F(Pack, DamagedPacksAreRejectedWholesale) {
    // A well-formed pack built by hand, to show the damaged ones differ only
    // in what they break.
    Bytes good;
    PutLE(good, 1);
    // The table is 4 + 13 = 17 bytes, so the data begins at 4 + 17 = 21.
    PutEntry(good, "a", 3, 4 + 17);

    // Writes the count exactly as given, whether or not it matches, then applies the entry writers
    // from left to right. That lets a case claim 1000 entries and supply one.
    auto table = [](uint32_t n, auto&&... entries) {
        Bytes t;
        PutLE(t, n);
        (entries(t), ...);
        return t;
    };
    auto entry = [](std::string path, uint32_t size, uint32_t offset) {
        // Captures by copy, because the writer runs after the parameters of entry are gone.
        return [=](Bytes& t) { PutEntry(t, path, size, offset); };
    };
    auto raw = [](Bytes extra) { return [=](Bytes& t) { t.insert(t.end(), extra.begin(), extra.end()); }; };

    Bytes declaredBig;
    PutLE(declaredBig, 0xFFFFFFFFu);
    // The extra bytes are counted in the table length, and the entry's range 21 to 24 still lies
    // inside the 27-byte file. Leftover table bytes are thus the only thing wrong.
    Bytes trailing = good;
    trailing.insert(trailing.end(), {0, 0, 0});

    // Sizes are chosen to hit one check at a time. In offset_plus_size_wraps, 0xFFFFFFFF + 2 is 1
    // in 32 bits and would look in range. In bad_second_entry the data starts at 34 and the first
    // entry is valid, so a loader that stored entries while parsing would leave it behind.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty_file", {}},
        {"three_bytes", {13, 0, 0}},
        {"zero_length_table", RawPack({}, {1, 2, 3})},
        {"table_shorter_than_count", RawPack({1, 0}, {})},
        {"table_longer_than_file",
         [] {
             Bytes b;
             PutLE(b, 100);
             b.resize(20);
             return b;
         }()},
        {"table_length_max", declaredBig},
        {"count_overruns_table", RawPack(table(1000, entry("a", 0, 0)))},
        {"path_overruns_table", RawPack(table(1, raw({0xF0, 0xFF, 0xFF, 0xFF, 'a'})))},
        {"fields_cut_short", RawPack(table(1, raw({1, 0, 0, 0, 'a', 3, 0, 0, 0})))},
        {"entry_past_end_of_file", RawPack(table(1, entry("a", 10, 21)), {'x', 'y', 'z'})},
        {"entry_offset_outside", RawPack(table(1, entry("a", 1, 1000)), {'x'})},
        {"entry_size_huge", RawPack(table(1, entry("a", 0xFFFFFFF0u, 21)), {'x'})},
        {"offset_plus_size_wraps", RawPack(table(1, entry("a", 2, 0xFFFFFFFFu)), {'x'})},
        {"bad_second_entry", RawPack(table(2, entry("a", 1, 34), entry("b", 50, 34)), {'x'})},
        {"trailing_bytes_in_table", RawPack(trailing, {'x', 'y', 'z'})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lftest::WriteBytes("bad.pak", c.file);
        quor::ResourcePack pack;
        // Reset just before the load, so that the peak measured below belongs to this case.
        lftest::ResetLargestAllocation();
        EXPECT_FALSE(pack.LoadPack("bad.pak", ""));
        // Nothing near the sizes the damaged fields claim (up to 4 GiB).
        EXPECT_LT(lftest::LargestAllocation(), size_t(1) << 20);
        EXPECT_TRUE(pack.mapEntries.empty());
        EXPECT_FALSE(pack.Loaded());

        // The failed load leaves the object usable for a good pack.
        lftest::WriteBytes("good.pak", RawPack(good, {'x', 'y', 'z'}));
        ASSERT_TRUE(pack.LoadPack("good.pak", ""));
        quor::ResourceBuffer buf = pack.GetFileBuffer("a");
        EXPECT_EQ(Contents(buf), (Bytes{'x', 'y', 'z'}));
    }
}

TEST_F(Pack, NoCutOrFlippedByteEscapesTheFile) {
    ASSERT_NO_FATAL_FAILURE(PackTwoFiles("ok.pak", "key"));
    const Bytes whole = lftest::ReadBytes("ok.pak");

    // Even losing the final byte must fail, because the last entry ends exactly at the end of the
    // file.
    for (size_t n = 0; n < whole.size(); n++) {
        lftest::WriteBytes("cut.pak", Bytes(whole.begin(), whole.begin() + long(n)));
        quor::ResourcePack pack;
        EXPECT_FALSE(pack.LoadPack("cut.pak", "key")) << "cut to " << n << " bytes";
    }

    for (size_t i = 0; i < whole.size(); i++) {
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            Bytes damaged = whole;
            damaged[i] ^= flip;
            lftest::WriteBytes("flip.pak", damaged);
            quor::ResourcePack pack;
            // The format has no checksum, so a flip in file data or in a path may still load. What
            // must hold then is that the entries stay within the file.
            if (!pack.LoadPack("flip.pak", "key")) continue;
            for (const auto& [path, entry] : pack.mapEntries) {
                // Added in 64 bits so the check itself cannot wrap.
                EXPECT_LE(uint64_t(entry.nFileOffset) + entry.nFileSize, whole.size()) << "byte " << i;
                EXPECT_LE(pack.GetFileBuffer(path).vBytes.size(), whole.size());
            }
        }
    }
}

TEST_F(Pack, WrongKeyFailsAndAddsNothing) {
    lftest::WriteBytes("a.png", Filled(10, 1));
    quor::ResourcePack source;
    ASSERT_TRUE(source.AddFile("a.png"));
    ASSERT_TRUE(source.SavePack("k.pak", "right key"));

    // Whatever part of the table the wrong key spoils, the reason names the key.
    for (const char* key : {"wrong key", "", "right kez", "r", "a key much longer than the table of contents"}) {
        SCOPED_TRACE(key);
        quor::ResourcePack pack;
        // The initializer is size, then offset. This entry shows that a failed load neither adds
        // to nor clears what was there.
        pack.mapEntries["kept"] = {1, 2};
        EXPECT_FALSE(pack.LoadPack("k.pak", key));
        EXPECT_FALSE(pack.Loaded());
        ASSERT_EQ(pack.mapEntries.size(), 1u);
        EXPECT_EQ(pack.mapEntries.count("kept"), 1u);
        EXPECT_NE(quor::GetLastFileError().find("wrong key"), std::string::npos) << quor::GetLastFileError();
    }
}

TEST_F(Pack, LoadMergesIntoEntriesAlreadyKnown) {
    // Two entries under one path: the later one wins.
    Bytes t;
    // Two 13-byte entries and the count make 30 bytes, so data starts at 34. The first entry
    // covers 'x' and the second "yz".
    PutLE(t, 2);
    PutEntry(t, "a", 1, 4 + 30);
    PutEntry(t, "a", 2, 4 + 30 + 1);
    lftest::WriteBytes("dup.pak", RawPack(t, {'x', 'y', 'z'}));

    quor::ResourcePack pack;
    pack.mapEntries["kept"] = {5, 6};
    // Replaced by the loaded entry of the same path, while "kept" has no counterpart in the file
    // and survives.
    pack.mapEntries["a"] = {7, 8};
    ASSERT_TRUE(pack.LoadPack("dup.pak", ""));
    ASSERT_EQ(pack.mapEntries.size(), 2u);
    EXPECT_EQ(pack.mapEntries["kept"].nFileSize, 5u);
    EXPECT_EQ(pack.mapEntries["kept"].nFileOffset, 6u);
    quor::ResourceBuffer buf = pack.GetFileBuffer("a");
    EXPECT_EQ(Contents(buf), (Bytes{'y', 'z'}));
}

TEST_F(Pack, SecondLoadOnAnOpenPackIsRefused) {
    lftest::WriteBytes("a.png", Filled(10, 1));
    lftest::WriteBytes("b.png", Filled(20, 2));
    quor::ResourcePack one, two;
    ASSERT_TRUE(one.AddFile("a.png"));
    ASSERT_TRUE(one.SavePack("one.pak", ""));
    ASSERT_TRUE(two.AddFile("b.png"));
    ASSERT_TRUE(two.SavePack("two.pak", ""));

    quor::ResourcePack pack;
    // A failed load does not count as open, so the next LoadPack is still accepted.
    EXPECT_FALSE(pack.LoadPack("missing.pak", ""));
    EXPECT_FALSE(pack.Loaded());
    ASSERT_TRUE(pack.LoadPack("one.pak", ""));
    // The refusal must leave the first pack's entries and its open file in place, as the read
    // below shows.
    EXPECT_FALSE(pack.LoadPack("two.pak", ""));
    EXPECT_EQ(pack.mapEntries.count("b.png"), 0u);
    quor::ResourceBuffer buf = pack.GetFileBuffer("a.png");
    EXPECT_EQ(Contents(buf), Filled(10, 1));
}

TEST_F(Pack, ResavingALoadedPackReadsTheDiskAgain) {
    ASSERT_NO_FATAL_FAILURE(PackTwoFiles("first.pak", ""));

    // The entry for b.png remains in the pack, but its source is gone when SavePack looks for it.
    fs::remove("b.png");
    lftest::WriteBytes("a.png", Filled(10, 50)); // changed on disk since

    quor::ResourcePack pack;
    ASSERT_TRUE(pack.LoadPack("first.pak", ""));
    ASSERT_TRUE(pack.SavePack("second.pak", ""));
    quor::ResourcePack again;
    ASSERT_TRUE(again.LoadPack("second.pak", ""));
    quor::ResourceBuffer a = again.GetFileBuffer("a.png");
    quor::ResourceBuffer b = again.GetFileBuffer("b.png");
    EXPECT_EQ(Contents(a), Filled(10, 50));
    // The missing file keeps its recorded size of 20, and its place is filled with zeros. The
    // parentheses matter: braces would make a two-byte vector.
    EXPECT_EQ(Contents(b), Bytes(20, 0));
}

TEST_F(Pack, BuffersNeverReachOutsideThePackFile) {
    lftest::WriteBytes("a.png", Filled(10, 1));
    quor::ResourcePack pack;
    ASSERT_TRUE(pack.AddFile("a.png"));
    // Not loaded: nothing to read from.
    EXPECT_TRUE(pack.GetFileBuffer("a.png").vBytes.empty());
    ASSERT_TRUE(pack.SavePack("p.pak", ""));
    EXPECT_FALSE(pack.SavePack("no_such_dir/p.pak", ""));

    std::ifstream ifs("p.pak", std::ios::binary);
    const uint32_t size = uint32_t(fs::file_size("p.pak"));
    const Bytes a = Filled(10, 1);
    // The arguments are offset, then size. The pack is 35 bytes, so 25 + 10 ends exactly at the
    // end and is allowed.
    EXPECT_EQ(quor::ResourceBuffer(ifs, size - 10, 10).vBytes, std::vector<char>(a.begin(), a.end()));
    // One byte too far gives an empty buffer, not the nine bytes that exist.
    EXPECT_TRUE(quor::ResourceBuffer(ifs, size - 9, 10).vBytes.empty());
    EXPECT_TRUE(quor::ResourceBuffer(ifs, 0xFFFFFFFFu, 0xFFFFFFFFu).vBytes.empty());
    std::ifstream closed;
    EXPECT_TRUE(quor::ResourceBuffer(closed, 0, 4).vBytes.empty());
}

TEST_F(Pack, BufferReadsOnceThenEndsAndMovesWithItsPosition) {
    lftest::WriteBytes("data.bin", Bytes{'a', 'b', 'c', 'd'});
    std::ifstream ifs("data.bin", std::ios::binary);
    // Skips 'a' and takes the three bytes from offset 1.
    quor::ResourceBuffer buf(ifs, 1, 3);

    std::istream is(&buf);
    EXPECT_EQ(is.get(), 'b');
    quor::ResourceBuffer moved(std::move(buf));
    // A new stream is needed because the first one still refers to the moved-from buffer. Reading
    // resumes at 'c', so the move has to carry the get position along with the bytes.
    std::istream rest(&moved);
    EXPECT_EQ(rest.get(), 'c');
    EXPECT_EQ(rest.get(), 'd');
    EXPECT_EQ(rest.get(), std::char_traits<char>::eof());
    EXPECT_TRUE(rest.eof());
}

} // namespace
