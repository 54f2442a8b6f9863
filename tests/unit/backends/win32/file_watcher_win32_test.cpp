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

#include <quor/lumenforge.h>

#include "backends/win32/file_watcher_win32.h"
#include "scratch_path.h"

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
    const std::string target = Spelled(dir / "a.png");

    auto waitFor = [&](const std::string& path) {
        std::vector<std::string> seen;
        // Changes arrive from the system a little after the call that made them.
        for (int i = 0; i < 300; ++i) {
            w.Poll(seen);
            if (std::find(seen.begin(), seen.end(), path) != seen.end()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    // A save may come as several changes: the rest of one step's are let go
    // before the next, so that each step is seen for itself.
    auto drain = [&] {
        std::vector<std::string> rest;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        w.Poll(rest);
    };
    Write(target, "one");
    EXPECT_TRUE(waitFor(target)) << "written in place";
    drain();
    Write(dir / "a.png.tmp", "two");
    fs::rename(dir / "a.png.tmp", target);
    EXPECT_TRUE(waitFor(target)) << "renamed over";
    drain();
    fs::remove(target);
    EXPECT_TRUE(waitFor(target)) << "deleted";
    fs::remove_all(dir);
}

// A headless program that loads a sheet, rewrites it on disk in its second
// frame, and watches what its sprite holds from then on.
class Rewriter : public quor::Lumenforge {
public:
    fs::path file;
    std::string next;
    quor::Sprite sheet;
    int frames = 0, blueFrame = 0;
    std::chrono::steady_clock::time_point written;

    Rewriter() { sAppName = "Rewriter"; }
    bool OnUserCreate() override { return sheet.LoadFromFile(file.string()) == quor::OK; }
    bool OnUserUpdate(float) override {
        ++frames;
        if (frames == 2) {
            Write(file.string() + ".new", next);
            fs::rename(file.string() + ".new", file);
            written = std::chrono::steady_clock::now();
        }
        if (frames > 2 && blueFrame == 0 && sheet.GetPixel(0, 0) == quor::BLUE) blueFrame = frames;
        const bool waited = frames > 2 && std::chrono::steady_clock::now() - written > std::chrono::seconds(2);
        return blueFrame == 0 && !waited;
    }
};

std::string Png(quor::Pixel colour, const fs::path& scratch) {
    quor::Sprite s(4, 4);
    for (auto& p : s.pixels) p = colour;
    if (s.SaveToFile(scratch.string()) != quor::OK) return {};
    std::ifstream in(scratch, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Win32Reload, AProgramWithAssetReloadSeesItsRewrittenSheet) {
    const fs::path dir = fs::path(lftest::ScratchPath("win32reload"));
    fs::create_directories(dir);
    Rewriter app;
    app.file = dir / "sheet.png";
    app.next = Png(quor::BLUE, app.file);
    ASSERT_FALSE(app.next.empty());
    Write(app.file, Png(quor::RED, app.file));
    ASSERT_EQ(app.Construct(16, 16, 1, 1), quor::OK);
    app.UseHeadlessBackend();
    app.SetFrameRateLimit(200.0f);
    app.SetAssetReload(true);
    ASSERT_EQ(app.Start(), quor::OK);
    EXPECT_GT(app.blueFrame, 2) << "never reloaded";
    fs::remove_all(dir);
}

} // namespace
