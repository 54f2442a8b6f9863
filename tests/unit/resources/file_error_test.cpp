/*
 * Checks what failed image and pack operations leave behind: a return value that reports the
 * failure and a one-line reason from GetLastFileError. The first test prepares broken inputs on
 * disk, then runs a table of calls, comparing the recorded reason with the path and cause expected
 * for that row. The second test checks how long a reason lasts and which thread sees it. Sprite
 * loads go through the static Sprite::loader that the fixture installs before a test body runs.
 */
#include <gtest/gtest.h>

#include <quor/file_error.h>
#include <quor/image_loader.h>
#include <quor/resource_pack.h>
#include <quor/sprite.h>

#include <functional>
#include <thread>

#include "backends/libpng/image_loader_libpng.h"
#include "test_files.h"

namespace {

using lftest::Bytes;
namespace fs = std::filesystem;

// Every failed load or save leaves one line naming the file and the cause,
// and nothing reaches stderr on the way.
class FileErrors : public lftest::TempDir {
protected:
    void SetUp() override {
        TempDir::SetUp();
        quor::Sprite::loader = std::make_unique<quor::ImageLoader_LibPNG>();
    }
};

TEST_F(FileErrors, EveryFailureNamesTheFileAndTheCause) {
    quor::ImageLoader_LibPNG loader;
    quor::Sprite good(4, 4);
    ASSERT_EQ(loader.SaveImageResource(&good, Path("good.png")), quor::OK);
    const Bytes png = lftest::ReadBytes(Path("good.png"));
    Bytes corrupt = png;
    corrupt[png.size() - 20] ^= 0x40; // inside the image data, whose checksum then fails
    // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes in total. Keeping
    // 45 leaves both intact and stops inside the next chunk, so the cause is truncation and not a
    // bad signature.
    lftest::WriteBytes(Path("cut.png"), Bytes(png.begin(), png.begin() + 45));
    lftest::WriteBytes(Path("corrupt.png"), corrupt);
    lftest::WriteBytes(Path("text.png"), Bytes{'h', 'e', 'l', 'l', 'o', '\n', 'w', 'o', 'r', 'l', 'd'});
    lftest::WriteBytes(Path("empty.png"), {});
    lftest::WriteBytes(Path("huge.png"), lftest::HostileHeader(8192, 8193));
    fs::create_directory(Path("folder.png"));
    // The first four bytes claim a table of 40 bytes but only 3 follow, which reads as a truncated
    // pack.
    lftest::WriteBytes(Path("damaged.pak"), Bytes{40, 0, 0, 0, 1, 2, 3});
    // Here the declared length of 8 matches the file, but the count of 9 entries cannot fit in the
    // 4 bytes left. This reaches the "damaged" cause instead of "truncated".
    lftest::WriteBytes(Path("bad_table.pak"), Bytes{8, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0});

    quor::ResourcePack emptyPack;
    quor::ResourcePack toSave;
    // On Linux, writes to /dev/full fail with a no-space error. Other systems may lack the device.
    const bool hasFull = fs::exists("/dev/full");

    const struct {
        const char* what;
        // The path the reason must quote. It is a plain name when the lookup happens inside a
        // pack.
        std::string file;
        std::function<bool()> fails; // runs the call, true when it reported failure
        const char* cause;
    } cases[] = {
        {"missing image", Path("nowhere.png"),
         [&] {
             quor::Sprite s;
             return s.LoadFromFile(Path("nowhere.png")) == quor::NO_FILE;
         },
         "no such file"},
        {"directory as image", Path("folder.png"),
         [&] {
             quor::Sprite s;
             return s.LoadFromFile(Path("folder.png")) == quor::FAIL;
         },
         "directory"},
        {"text file", Path("text.png"),
         [&] {
             quor::Sprite s;
             return s.LoadFromFile(Path("text.png")) == quor::FAIL;
         },
         "not a PNG"},
        {"empty file", Path("empty.png"),
         [&] {
             quor::Sprite s;
             return s.LoadFromFile(Path("empty.png")) == quor::FAIL;
         },
         "not a PNG"},
        {"cut file", Path("cut.png"),
         [&] {
             quor::Sprite s;
             return s.LoadFromFile(Path("cut.png")) == quor::FAIL;
         },
         "truncated"},
        {"corrupt file", Path("corrupt.png"),
         [&] {
             quor::Sprite s;
             return s.LoadFromFile(Path("corrupt.png")) == quor::FAIL;
         },
         "corrupt"},
        {"huge file", Path("huge.png"),
         [&] {
             quor::Sprite s;
             return s.LoadFromFile(Path("huge.png")) == quor::FAIL;
         },
         "too large"},
        {"entry not in pack", "sheet.png",
         [&] {
             quor::Sprite s;
             return s.LoadFromFile("sheet.png", &emptyPack) == quor::FAIL;
         },
         "not in the resource pack"},
        {"save into missing folder", Path("no/such/dir.png"),
         [&] { return loader.SaveImageResource(&good, Path("no/such/dir.png")) == quor::FAIL; }, "unwritable"},
        {"save over a folder", Path("folder.png"),
         [&] { return loader.SaveImageResource(&good, Path("folder.png")) == quor::FAIL; }, "unwritable"},
        {"save an empty sprite", Path("blank.png"),
         [&] {
             quor::Sprite blank;
             return loader.SaveImageResource(&blank, Path("blank.png")) == quor::FAIL;
         },
         "holds no image"},
        {"missing pack", Path("none.pak"),
         [&] {
             quor::ResourcePack p;
             return !p.LoadPack(Path("none.pak"), "k");
         },
         "no such file"},
        {"cut pack", Path("damaged.pak"),
         [&] {
             quor::ResourcePack p;
             return !p.LoadPack(Path("damaged.pak"), "");
         },
         "truncated"},
        {"damaged pack", Path("bad_table.pak"),
         [&] {
             quor::ResourcePack p;
             return !p.LoadPack(Path("bad_table.pak"), "");
         },
         "damaged"},
        {"pack into missing folder", Path("no/dir.pak"), [&] { return !toSave.SavePack(Path("no/dir.pak"), "k"); },
         "unwritable"},
        {"image to a full disk", "/dev/full",
         [&] { return !hasFull || loader.SaveImageResource(&good, "/dev/full") == quor::FAIL; }, "no space"},
        {"pack to a full disk", "/dev/full", [&] { return !hasFull || !toSave.SavePack("/dev/full", "k"); },
         "no space"},
    };
    // The lambdas hold toSave by reference, so a file added after the table is built is still seen
    // by the save cases.
    ASSERT_TRUE(toSave.AddFile(Path("good.png")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the device no call would be made, and the checks below would read the reason
        // left by the previous case. Skipping before the capture starts also keeps captures
        // paired.
        if (c.file == "/dev/full" && !hasFull) continue;
        // The capture works on the file descriptor, so text printed by libpng itself would be
        // caught too. It spans just the call under test.
        testing::internal::CaptureStderr();
        const bool failed = c.fails();
        const std::string stderrText = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(failed);
        const std::string& reason = quor::GetLastFileError();
        // The surrounding quotes are part of the search, so a longer path that merely contains
        // this one does not match.
        EXPECT_NE(reason.find("\"" + c.file + "\""), std::string::npos) << reason;
        EXPECT_NE(reason.find(c.cause), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        EXPECT_EQ(stderrText, "");
    }
}

TEST_F(FileErrors, SuccessKeepsTheLastReasonAndThreadsKeepTheirOwn) {
    quor::Sprite good(2, 2);
    quor::ImageLoader_LibPNG loader;
    ASSERT_EQ(loader.SaveImageResource(&good, Path("ok.png")), quor::OK);

    quor::Sprite s;
    ASSERT_EQ(s.LoadFromFile(Path("gone.png")), quor::NO_FILE);
    // Copied by value: a reference could follow later changes and make the comparisons below pass
    // trivially.
    const std::string reason = quor::GetLastFileError();
    ASSERT_EQ(s.LoadFromFile(Path("ok.png")), quor::OK);
    EXPECT_EQ(quor::GetLastFileError(), reason);

    std::string other;
    std::thread([&] {
        // Read before this thread has failed at anything, so it must be empty although the main
        // thread already holds a reason. The load that follows then fails here and must not
        // replace the main thread's text.
        other = quor::GetLastFileError();
        quor::Sprite t;
        (void)t.LoadFromFile(Path("elsewhere.png"));
    }).join();
    EXPECT_EQ(other, "");
    EXPECT_EQ(quor::GetLastFileError(), reason);
}

} // namespace
