// The Windows file watcher on a real folder: what an editor's save does is
// reported in the spelling the reloader keeps its files in, and a headless
// program with asset reload on sees its rewritten sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/win32/file_watcher_win32.h"
#include "scratch_path.h"
#include "sheet_rewriter.h"
#include "watcher_steps.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// As the reloader names a file it follows.
std::string Spelled(const fs::path& p) { return fs::absolute(p).lexically_normal().string(); }

TEST(Win32Watcher, ReportsWritesRenamesAndDeletionsAsTheReloaderSpellsThem) {
    const fs::path dir = fs::path(lftest::ScratchPath("win32watch"));
    fs::create_directories(dir);
    quor::FileWatcher_Win32 w;
    ASSERT_TRUE(w.WatchFolder(fs::path(Spelled(dir)).string()));
    EXPECT_TRUE(w.WatchFolder(fs::path(Spelled(dir)).string()));
    EXPECT_FALSE(w.WatchFolder(Spelled(dir / "not-there")));
    lftest::ExpectSaveStepsNamed(w, dir, Spelled(dir / "a.png"));
    fs::remove_all(dir);
}

// More changes between two polls than the system's buffer holds: every file
// of the folder is named, so none that changed is missed.
TEST(Win32Watcher, ABurstLargerThanItsBufferStillNamesEveryFile) {
    const fs::path dir = fs::path(lftest::ScratchPath("win32burst"));
    fs::create_directories(dir);
    quor::FileWatcher_Win32 w;
    ASSERT_TRUE(w.WatchFolder(Spelled(dir)));
    std::vector<std::string> files;
    for (int i = 0; i < 400; ++i) {
        files.push_back(Spelled(dir / ("a-rather-long-file-name-to-fill-the-buffer-" + std::to_string(i) + ".png")));
        Write(files.back(), "x");
    }
    std::vector<std::string> seen;
    for (int i = 0; i < 300 && !std::all_of(files.begin(), files.end(),
                                            [&](const std::string& f) {
                                                return std::find(seen.begin(), seen.end(), f) != seen.end();
                                            });
         ++i) {
        w.Poll(seen);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const std::string& f : files) EXPECT_NE(std::find(seen.begin(), seen.end(), f), seen.end()) << f;
    fs::remove_all(dir);
}

std::vector<uint8_t> Png(quor::Pixel colour, const fs::path& scratch) {
    quor::Sprite s(4, 4);
    for (auto& p : s.pixels) p = colour;
    if (s.SaveToFile(scratch.string()) != quor::OK) return {};
    std::ifstream in(scratch, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Win32Reload, AProgramWithAssetReloadSeesItsRewrittenSheet) {
    const fs::path dir = fs::path(lftest::ScratchPath("win32reload"));
    fs::create_directories(dir);
    lftest::SheetRewriter app;
    app.file = dir / "sheet.png";
    app.wait = std::chrono::seconds(2);
    app.next = Png(quor::BLUE, app.file);
    ASSERT_FALSE(app.next.empty());
    Png(quor::RED, app.file);
    ASSERT_EQ(app.Construct(16, 16, 1, 1), quor::OK);
    app.UseHeadlessBackend();
    app.SetFrameRateLimit(200.0f);
    app.SetAssetReload(true);
    ASSERT_EQ(app.Start(), quor::OK);
    EXPECT_GT(app.blueFrame, 2) << "never reloaded";
    ASSERT_EQ(app.told.size(), 1u);
    EXPECT_EQ(app.told[0], Spelled(app.file));
    fs::remove_all(dir);
}

} // namespace
