/*
 * Checks that sprites, their decals and tile maps take up a changed file while they are in use,
 * and keep their old contents when the new file cannot be read. The fixture writes a sheet to a
 * scratch folder, puts its path in a list that a fake watcher hands over, and polls the reloader,
 * which reloads whatever came from that file and calls back with the path. Failures are judged by
 * the text on stderr. Further tests run the inotify watcher on real files, and an engine loop with
 * and without a recording.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <quor/lumenforge.h>
#include <quor/tilemap.h>

#include "backends/inotify/file_watcher_inotify.h"
#include "headless.h"
#include "reload/asset_reload.h"
#include "replay/recording_format.h"
#include "scratch_path.h"
#include "sheet_rewriter.h"
#include "watcher_steps.h"

namespace {

namespace fs = std::filesystem;

// Reports what the test says changed; remembers the folders it was asked to watch.
class FakeWatcher : public quor::FileWatcher {
public:
    // Both lists belong to the fixture, which declares them ahead of the reloader and so destroys
    // them after it.
    std::vector<std::string>* pending;
    std::vector<std::string>* folders;
    FakeWatcher(std::vector<std::string>* p, std::vector<std::string>* f) : pending(p), folders(f) {}
    bool WatchFolder(const std::string& s) override {
        // Repeats are not filtered out, so a folder asked for twice would show up twice in a
        // test's comparison.
        folders->push_back(s);
        return true;
    }
    void Poll(std::vector<std::string>& out) override {
        // Appends to the caller's list and then empties its own, so each report is delivered once.
        out.insert(out.end(), pending->begin(), pending->end());
        pending->clear();
    }
};

std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
    // Truncating matters when the new bytes are fewer than the old: no tail of the former file may
    // remain.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class Reload : public ::testing::Test {
protected:
    quor::Lumenforge engine; // installs the image loader
    lftest::Fakes fakes = lftest::InstallFakes();
    fs::path dir = fs::path(lftest::ScratchPath("reload"));
    fs::path sheet = dir / "sheet.png";
    std::vector<uint8_t> red, blue; // a 4 x 4 sheet of each colour, as PNG bytes
    std::vector<std::string> pending, folders, reloaded;
    // Declared last, so it is destroyed first, while the lists its watcher points to still exist.
    quor::reload::Reloader reloader{std::make_unique<FakeWatcher>(&pending, &folders)};

    void SetUp() override {
        fs::create_directories(dir);
        // Each colour is encoded once and read back as bytes, so that a test can swap the sheet,
        // or spoil it, by plain writes.
        for (auto [colour, bytes] : {std::pair{quor::RED, &red}, std::pair{quor::BLUE, &blue}}) {
            quor::Sprite s(4, 4);
            for (auto& p : s.pixels) p = colour;
            ASSERT_EQ(s.SaveToFile(sheet.string()), quor::OK);
            *bytes = Bytes(sheet);
        }
        // The loop leaves the blue sheet on disk; every test starts from the red one.
        Write(sheet, red);
    }
    void TearDown() override { fs::remove_all(dir); }

    // One frame's reload, with the sheet reported as changed.
    std::string Changed() {
        // The absolute, normalised path is the form in which the reloader gives the file back to
        // its callback.
        pending.push_back(fs::absolute(sheet).lexically_normal().string());
        ::testing::internal::CaptureStderr();
        // The callback records each file that was reloaded, and stderr is captured around the poll
        // so that an empty result means nothing was said.
        reloader.Poll([this](const std::string& f) { reloaded.push_back(f); });
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(Reload, ARewrittenSheetLoadsAgainAndItsDecalIsUploaded) {
    quor::Renderable r;
    ASSERT_EQ(r.Load(sheet.string()), quor::OK);
    // The count is looked up under this id to the end, so the new picture must go into the same
    // texture.
    const uint32_t id = uint32_t(r.Decal()->id);
    const int uploadsBefore = fakes.renderer->uploads[id];
    // The bytes are still the red ones here. A report alone causes a reload and an upload, which
    // is why two of each are expected at the end.
    EXPECT_EQ(Changed(), "");
    EXPECT_EQ(folders, std::vector<std::string>{fs::absolute(dir).lexically_normal().string()});

    Write(sheet, blue);
    EXPECT_EQ(Changed(), "");
    EXPECT_EQ(r.Sprite()->GetPixel(2, 2), quor::BLUE);
    EXPECT_EQ(fakes.renderer->uploads[id], uploadsBefore + 2);
    EXPECT_EQ(reloaded.size(), 2u);
    EXPECT_EQ(reloaded.back(), fs::absolute(sheet).lexically_normal().string());
}

TEST_F(Reload, ASheetThatDoesNotLoadKeepsItsPixelsWithOneLineThenLoadsOnceWhole) {
    struct Case {
        const char* name;
        // Damages the file; whole is the complete picture that was meant to arrive. The cause is a
        // piece of the message expected for it.
        void (*spoil)(const fs::path& p, const std::vector<uint8_t>& whole);
        const char* cause;
    };
    const Case cases[] = {
        {"half-written",
         [](const fs::path& p, const std::vector<uint8_t>& whole) {
             // The first half still has the PNG signature, so the message must speak of a cut file
             // and not of a foreign format.
             Write(p, std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)));
         },
         "truncated"},
        {"not a picture",
         [](const fs::path& p, const std::vector<uint8_t>&) {
             Write(p, {'h', 'i', '\n'});
         },
         "not a PNG"},
        {"deleted", [](const fs::path& p, const std::vector<uint8_t>&) { fs::remove(p); }, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left a blue sheet, so red is put back before the new sprite loads.
        Write(sheet, red);
        quor::Sprite s;
        ASSERT_EQ(s.LoadFromFile(sheet.string()), quor::OK);
        reloaded.clear();

        c.spoil(sheet, blue);
        const std::string first = Changed();
        EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
        EXPECT_NE(first.find(sheet.filename().string()), std::string::npos) << first;
        EXPECT_NE(first.find(c.cause), std::string::npos) << first;
        // Spoiled and reported a second time with the same fault. For the deleted file, fs::remove
        // just returns false when there is nothing to remove.
        c.spoil(sheet, blue);
        EXPECT_EQ(Changed(), "") << "said once, not every time";
        EXPECT_EQ(s.Size(), quor::vi2d(4, 4));
        EXPECT_EQ(s.GetPixel(0, 0), quor::RED);
        // The callback is for successful reloads only; a failed one must leave the list empty.
        EXPECT_TRUE(reloaded.empty());

        Write(sheet, blue);
        EXPECT_EQ(Changed(), "");
        EXPECT_EQ(s.GetPixel(0, 0), quor::BLUE);
        EXPECT_EQ(reloaded.size(), 1u);
    }
}

TEST_F(Reload, CopiesReloadAndSpritesThatAreGoneAreLeftAlone) {
    quor::Sprite assigned;
    // The temporary that loaded the file is gone after this line, so the link to the file has to
    // pass over with the assignment.
    assigned = quor::Sprite(sheet.string());
    quor::Sprite copied(assigned);
    { quor::Sprite gone(sheet.string()); }
    quor::Sprite fromPack(4, 4); // made by hand: no file behind it
    Write(sheet, blue);
    Changed();
    EXPECT_EQ(assigned.GetPixel(1, 1), quor::BLUE);
    EXPECT_EQ(copied.GetPixel(1, 1), quor::BLUE);
    EXPECT_EQ(fromPack.GetPixel(1, 1), quor::BLACK);
    // A sprite that loads another file follows that one; one that fails to
    // load follows none.
    ASSERT_NE(copied.LoadFromFile((dir / "missing.png").string()), quor::OK);
    Write(sheet, red);
    Changed();
    EXPECT_EQ(assigned.GetPixel(1, 1), quor::RED);
    // The failed load left this sprite empty and unlinked, so the red sheet must not fill it
    // again.
    EXPECT_EQ(copied.Size(), quor::vi2d(0, 0));
}

// The kernel's watcher: a file written in place, one renamed over the
// watched name (as editors save), and a deletion are all reported.
TEST(InotifyWatcher, ReportsWritesRenamesAndDeletions) {
    const fs::path dir = fs::path(lftest::ScratchPath("inotify"));
    fs::create_directories(dir);
    quor::FileWatcher_Inotify w;
    ASSERT_TRUE(w.IsOpen());
    ASSERT_TRUE(w.WatchFolder(dir.string()));
    // A folder that does not exist is refused, without disturbing the watch already set.
    EXPECT_FALSE(w.WatchFolder((dir / "not-there").string()));
    lftest::ExpectSaveStepsNamed(w, dir, (dir / "a.png").string());
    std::vector<std::string> none;
    // Nothing may be left over: a change that was already reported must not come up again.
    w.Poll(none);
    EXPECT_TRUE(none.empty());
    fs::remove_all(dir);
}

} // namespace

namespace {

using Rewriter = lftest::SheetRewriter;

class ReloadInTheLoop : public Reload {
protected:
    // Returns nothing because ASSERT macros leave a function by a plain return, so the captured
    // text goes out through a reference.
    void Run(Rewriter& app, bool bRecord, std::string& stderrText) {
        app.file = sheet;
        app.next = blue;
        app.UseHeadlessBackend();
        // At 200 frames a second a frame lasts about 5 ms, so the loop does not race through its
        // frames.
        app.SetFrameRateLimit(200.0f);
        app.SetAssetReload(true);
        if (bRecord) {
            ASSERT_EQ(app.RecordTo((dir / "run.rec").string()), quor::OK);
        }
        ::testing::internal::CaptureStderr();
        const quor::ResultCode r = app.Start();
        stderrText = ::testing::internal::GetCapturedStderr();
        // The captured text never reached the console, so it is printed with the failure.
        ASSERT_EQ(r, quor::OK) << stderrText;
    }
};

TEST_F(ReloadInTheLoop, TheFrameAfterTheWriteSeesTheNewSheet) {
    Rewriter app;
    std::string said;
    Run(app, false, said);
    // 0 means that blue was never seen, as in the recording test below.
    EXPECT_GT(app.blueFrame, 2) << "never reloaded";
    EXPECT_EQ(said, "");
    ASSERT_EQ(app.told.size(), 1u);
    EXPECT_EQ(app.told[0], fs::absolute(sheet).lexically_normal().string());
}

TEST_F(ReloadInTheLoop, ARecordingHoldsTheAssetsStillAndSaysSo) {
    Rewriter app;
    std::string said;
    Run(app, true, said);
    EXPECT_EQ(app.blueFrame, 0);
    EXPECT_TRUE(app.told.empty());
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("asset reload is off"), std::string::npos) << said;
    // The recording says so from its first frame.
    quor::RecordingReader reader;
    ASSERT_TRUE(reader.OpenFile((dir / "run.rec").string())) << reader.Error();
    quor::RecordedFrame first;
    ASSERT_TRUE(reader.Next(first));
    EXPECT_TRUE(first.bAssetsHeld);
}

} // namespace

namespace {

// A 2 x 1 map of 4 x 4 tiles over the fixture's sheet (one tile); the cells given.
std::string SmallMap(const char* cells) {
    return std::string(
               "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"2\" height=\"1\" "
               "tilewidth=\"4\" tileheight=\"4\">\n <tileset firstgid=\"1\" tilewidth=\"4\" tileheight=\"4\" "
               "tilecount=\"1\" columns=\"1\"><image source=\"sheet.png\" width=\"4\" height=\"4\"/></tileset>\n"
               " <layer name=\"a\" width=\"2\" height=\"1\"><data encoding=\"csv\">") +
           cells + "</data></layer>\n</map>\n";
}

TEST_F(Reload, AMapReadsAgainAndOneThatNoLongerReadsKeepsWhatItHad) {
    const fs::path file = dir / "small.tmx";
    auto put = [&](const std::string& text) { Write(file, std::vector<uint8_t>(text.begin(), text.end())); };
    put(SmallMap("1,0"));
    quor::TileMap map;
    ASSERT_EQ(map.LoadFromFile(file.string()), quor::OK) << quor::GetLastFileError();
    auto changed = [&] {
        pending.push_back(fs::absolute(file).lexically_normal().string());
        ::testing::internal::CaptureStderr();
        // Polled with an empty callback: a reload has to work when nobody wants to be told.
        reloader.Poll({});
        return ::testing::internal::GetCapturedStderr();
    };
    put(SmallMap("0,1"));
    EXPECT_EQ(changed(), "");
    EXPECT_EQ(map.GetTile(0, 0, 0), 0u);
    // The arguments are layer, column and row, so "0,1" puts tile 1 in column 1.
    EXPECT_EQ(map.GetTile(0, 1, 0), 1u);

    // 120 characters end inside the tileset tag, before any layer, so there is no map to be had
    // from the text.
    put(SmallMap("0,1").substr(0, 120));
    const std::string said = changed();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("small.tmx"), std::string::npos) << said;
    EXPECT_EQ(map.GetTile(0, 1, 0), 1u);

    // A moved map takes its file along; the sheet inside it still reloads.
    quor::TileMap moved(std::move(map));
    put(SmallMap("1,1"));
    EXPECT_EQ(changed(), "");
    EXPECT_EQ(moved.GetTile(0, 0, 0), 1u);
    // The sheet is now the file reported, not the map, so the map's own picture has to be tracked
    // as well.
    Write(sheet, blue);
    Changed();
    quor::Sprite shot(8, 4);
    engine.SetDrawTarget(&shot);
    engine.DrawTileMap(moved, {0, 0});
    // Tiles are 4 wide, so x = 5 lies in the second cell, which "1,1" has just filled. Blue there
    // needs both the new map text and the new sheet.
    EXPECT_EQ(shot.GetPixel(5, 1), quor::BLUE);
}

} // namespace
