// Record and replay through the engine's own calls, with a small program that
// is not the game: it paints with the mouse on a back layer, draws a cursor
// and decals (one spinning with the frame time) on layer 0, and stops on
// Escape. The recording run takes its input from a scripted fake platform;
// the replay runs on the headless back end.

#include <gtest/gtest.h>

#include "scratch_path.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

#include "headless.h"

namespace {

class Doodle : public quor::Lumenforge {
public:
    explicit Doodle(std::string name = "Doodle") {
        sAppName = std::move(name);
        fnFrameSleep = [this](std::chrono::nanoseconds) { ++sleeps; };
        SetFrameRateLimit(30.0f);
    }
    void Rename(std::string name) { sAppName = std::move(name); }

    std::vector<float> times; // frame times OnUserUpdate was given
    int frames = 0;
    int markFrame = 0;   // draws one extra pixel in this frame
    int refuseStops = 0; // OnUserDestroy refuses this many stops
    int destroyCalls = 0;
    int sleeps = 0;     // waits the frame cap asked for
    int tweakFrame = 0; // calls tweak at the end of this frame's update
    std::function<void(Doodle&)> tweak;

    bool OnUserCreate() override {
        brush = std::make_unique<quor::Renderable>();
        brush->Create(3, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                brush->Sprite()->SetPixel(x, y, quor::Pixel(uint8_t(80 * x), uint8_t(80 * y), 200));
        other = std::make_unique<quor::Renderable>();
        other->Create(2, 2);
        EnableLayer(uint8_t(CreateLayer()), true);
        return true;
    }

    bool OnUserUpdate(float dt) override {
        ++frames;
        times.push_back(dt);
        angle += dt * 50.0f;
        radius += GetMouseWheel() / 120;

        SetDrawTarget(uint8_t(1));
        if (GetMouse(quor::Mouse::LEFT).bHeld) FillCircle(GetMousePos(), radius, quor::YELLOW);
        SetDrawTarget(nullptr);
        Clear(quor::BLANK);
        DrawLine(GetMouseX() - 2, GetMouseY(), GetMouseX() + 2, GetMouseY(), quor::WHITE);
        if (frames == markFrame) Draw(0, 0, quor::RED);
        DrawDecal({float(GetMouseX()), float(GetMouseY())}, brush->Decal());
        DrawRotatedDecal({32.0f, 24.0f}, brush->Decal(), angle, {1.5f, 1.5f});
        DrawStringDecal({1.0f, 40.0f}, GetKey(quor::SPACE).bHeld ? "space" : "-");
        // What the sound subsystem would log: a call every third frame.
        if (frames % 3 == 0) quor_vFrameSoundCalls.insert(quor_vFrameSoundCalls.end(), {uint8_t(frames), 7});
        if (frames == tweakFrame && tweak) tweak(*this);
        return !GetKey(quor::ESCAPE).bPressed;
    }

    bool OnUserDestroy() override {
        ++destroyCalls;
        return refuseStops-- <= 0;
    }

    quor::Decal* Other() { return other->Decal(); }

private:
    std::unique_ptr<quor::Renderable> brush, other;
    float angle = 0.0f;
    int radius = 2;
};

// What the fake platform does in the event step of frame n.
using Script = std::function<void(quor::Lumenforge&, int)>;

// Moves the mouse, paints from frame 5 to 15, scrolls, holds Space and ends
// with Escape in frame 30.
void Paint(quor::Lumenforge& e, int n) {
    if (n == 1) e.quor_UpdateKeyFocus(true);
    e.quor_UpdateMouse(n * 7 % 256, n * 5 % 192);
    if (n == 5) e.quor_UpdateMouseState(quor::Mouse::LEFT, true);
    if (n == 15) e.quor_UpdateMouseState(quor::Mouse::LEFT, false);
    if (n == 8 || n == 9) e.quor_UpdateMouseWheel(120);
    if (n == 12) e.quor_UpdateKeyState(quor::SPACE, true);
    if (n == 18) e.quor_UpdateKeyState(quor::SPACE, false);
    if (n == 30) e.quor_UpdateKeyState(quor::ESCAPE, true);
}

class SessionTest : public ::testing::Test {
protected:
    std::string path = lftest::ScratchPath("session_test.rec");

    void TearDown() override {
        std::remove(path.c_str());
        for (int n = 1; n <= 40; ++n) std::remove((path + ".frame" + std::to_string(n) + ".png").c_str());
    }

    void Record(Doodle& app, const Script& script, bool bFollowWindow = false) {
        ASSERT_EQ(app.Construct(64, 48, 4, 4, false, false, false, bFollowWindow), quor::OK);
        lftest::Fakes fakes = lftest::InstallFakes();
        fakes.platform->onHandleEvents = script;
        ASSERT_EQ(app.RecordTo(path), quor::OK);
        ASSERT_EQ(app.Start(), quor::OK);
    }

    quor::ReplayResult Replay(Doodle& app, bool bFollowWindow = false) {
        EXPECT_EQ(app.Construct(64, 48, 4, 4, false, false, false, bFollowWindow), quor::OK);
        app.UseHeadlessBackend();
        EXPECT_EQ(app.ReplayFrom(path), quor::OK) << app.GetReplayResult().sError;
        EXPECT_EQ(app.Start(), quor::OK);
        return app.GetReplayResult();
    }
};

TEST_F(SessionTest, AReplayDrawsEveryFrameAsRecordedWithTheRecordedTimes) {
    Doodle recorded;
    Record(recorded, Paint);
    ASSERT_EQ(recorded.frames, 30);

    Doodle replayed;
    const quor::ReplayResult r = Replay(replayed);
    EXPECT_TRUE(r.AllMatched()) << "first mismatch " << r.nFirstMismatch;
    EXPECT_EQ(r.sProgram, "Doodle");
    EXPECT_EQ(r.nFramesRecorded, 30u);
    EXPECT_EQ(r.nFramesReplayed, 30u);
    EXPECT_EQ(replayed.times, recorded.times);
    EXPECT_EQ(replayed.destroyCalls, 1);
    // The frame cap paces the recorded run; a replay runs as fast as it can.
    EXPECT_GT(recorded.sleeps, 0);
    EXPECT_EQ(replayed.sleeps, 0);
}

TEST_F(SessionTest, TheFirstFrameThatDrawsDifferentlyIsReportedWithItsPicture) {
    Doodle recorded;
    Record(recorded, Paint);

    Doodle changed;
    changed.markFrame = 12;
    const quor::ReplayResult r = Replay(changed);
    EXPECT_FALSE(r.AllMatched());
    EXPECT_EQ(r.nFirstMismatch, 12u);
    // Layer 0 is cleared every frame, so only that frame differs.
    EXPECT_EQ(r.nMismatchedFrames, 1u);
    EXPECT_EQ(r.nFramesReplayed, 30u);
    ASSERT_EQ(r.sMismatchImage, path + ".frame12.png");
    quor::Sprite picture(r.sMismatchImage);
    ASSERT_EQ(picture.width, 64);
    EXPECT_EQ(picture.GetPixel(0, 0).r, 255);
    EXPECT_EQ(picture.GetPixel(0, 0).g, 0);
}

TEST_F(SessionTest, AWindowClosedWhileRecordingEndsTheReplayInTheSameFrame) {
    Doodle recorded;
    Record(recorded, [](quor::Lumenforge& e, int n) {
        if (n == 1) e.quor_UpdateKeyFocus(true);
        if (n == 7) e.quor_Terminate();
    });
    ASSERT_EQ(recorded.frames, 7);

    Doodle replayed;
    const quor::ReplayResult r = Replay(replayed);
    EXPECT_TRUE(r.AllMatched());
    EXPECT_EQ(replayed.frames, 7);
}

// The recorded program refused its first stop and ran on; the replay does the
// same. A replay whose program refuses every stop still ends with the
// recording instead of running for ever.
TEST_F(SessionTest, RefusedStopsAreReplayedAndTheRecordingStillEndsTheRun) {
    Doodle recorded;
    recorded.refuseStops = 1;
    Record(recorded, [](quor::Lumenforge& e, int n) {
        if (n == 1) e.quor_UpdateKeyFocus(true);
        e.quor_UpdateKeyState(quor::ESCAPE, n == 10);
        if (n == 16) e.quor_Terminate();
    });
    ASSERT_EQ(recorded.frames, 16);
    ASSERT_EQ(recorded.destroyCalls, 2);

    Doodle stubborn;
    stubborn.refuseStops = 1000;
    const quor::ReplayResult r = Replay(stubborn);
    EXPECT_TRUE(r.AllMatched());
    EXPECT_EQ(stubborn.frames, 16);
    EXPECT_EQ(stubborn.destroyCalls, 2);
}

// A program that stops early, or would run on, differs in the first frame it
// did not match.
TEST_F(SessionTest, StoppingBeforeOrAfterTheRecordingDiffers) {
    Doodle recorded;
    Record(recorded, Paint);

    struct Quitter : Doodle {
        bool OnUserUpdate(float dt) override { return Doodle::OnUserUpdate(dt) && frames < 20; }
    } quitter;
    quor::ReplayResult r = Replay(quitter);
    EXPECT_EQ(r.nFramesReplayed, 20u);
    EXPECT_EQ(r.nFirstMismatch, 21u);
    EXPECT_FALSE(r.AllMatched());

    struct Stayer : Doodle {
        bool OnUserUpdate(float dt) override { return Doodle::OnUserUpdate(dt) || true; }
    } stayer;
    r = Replay(stayer);
    EXPECT_EQ(r.nFramesReplayed, 30u);
    EXPECT_EQ(r.nFirstMismatch, 31u);
    EXPECT_EQ(stayer.frames, 30);
}

TEST_F(SessionTest, RecordingsOfAnotherProgramOrNoneAtAllAreRefused) {
    Doodle recorded;
    Record(recorded, Paint);

    Doodle other("Other");
    ASSERT_EQ(other.Construct(64, 48, 4, 4), quor::OK);
    other.UseHeadlessBackend();
    EXPECT_EQ(other.ReplayFrom(path), quor::FAIL);
    EXPECT_EQ(other.GetReplayResult().sError, "recording '" + path + "' was made by 'Doodle', not by 'Other'");
    // Started anyway: the engine starts and stops without running a frame.
    EXPECT_EQ(other.Start(), quor::OK);
    EXPECT_EQ(other.frames, 0);

    Doodle none;
    EXPECT_EQ(none.ReplayFrom(path + ".missing"), quor::FAIL);
    EXPECT_EQ(none.GetReplayResult().sError, "recording '" + path + ".missing' cannot be opened");
    EXPECT_EQ(none.RecordTo(::testing::TempDir() + "no/such/folder/x.rec"), quor::FAIL);
}

// Every file the session calls fail on is named with its cause in
// GetLastFileError(), and nothing reaches stderr.
TEST_F(SessionTest, FailedRecordingAndReplayFilesAreExplained) {
    Doodle recorded;
    Record(recorded, Paint);
    const std::string dir = lftest::ScratchPath("session_dir");
    const std::string text = lftest::ScratchPath("session_text.rec");
    std::filesystem::create_directory(dir);
    std::ofstream(text) << "hello\n";
    const bool hasFull = std::filesystem::exists("/dev/full");

    const struct {
        const char* what;
        std::string file;
        std::function<bool(Doodle&)> fails; // true when the call reported failure
        const char* cause;
    } cases[] = {
        {"record into a missing folder", dir + "/no/x.rec",
         [&](Doodle& d) { return d.RecordTo(dir + "/no/x.rec") == quor::FAIL; }, "unwritable (no such directory)"},
        {"record over a folder", dir, [&](Doodle& d) { return d.RecordTo(dir) == quor::FAIL; },
         "unwritable (is a directory)"},
        {"record to a full disk", "/dev/full",
         [&](Doodle& d) {
             if (d.RecordTo("/dev/full") != quor::OK) return false;
             lftest::Fakes fakes = lftest::InstallFakes();
             fakes.platform->onHandleEvents = Paint;
             return d.Start() == quor::FAIL;
         },
         "no space left on device"},
        {"replay a missing file", path + ".gone", [&](Doodle& d) { return d.ReplayFrom(path + ".gone") == quor::FAIL; },
         "no such file"},
        {"replay a folder", dir, [&](Doodle& d) { return d.ReplayFrom(dir) == quor::FAIL; }, "is not a file"},
        {"replay a text file", text, [&](Doodle& d) { return d.ReplayFrom(text) == quor::FAIL; },
         "is not a session recording"},
        {"replay another program's", path,
         [&](Doodle& d) {
             d.Rename("Other");
             return d.ReplayFrom(path) == quor::FAIL;
         },
         "was made by 'Doodle', not by 'Other'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file == "/dev/full" && !hasFull) continue;
        Doodle app;
        ASSERT_EQ(app.Construct(64, 48, 4, 4), quor::OK);
        testing::internal::CaptureStderr();
        const bool failed = c.fails(app);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(failed);
        const std::string& reason = quor::GetLastFileError();
        EXPECT_NE(reason.find("\"" + c.file + "\": "), std::string::npos) << reason;
        EXPECT_NE(reason.find(c.cause), std::string::npos) << reason;
    }
    std::filesystem::remove_all(dir);
    std::remove(text.c_str());
}

// The report names what differs in the first differing frame: the layer,
// and its pixels or the decal and which of its fields.
TEST_F(SessionTest, TheReportNamesTheLayerAndTheDecalFieldThatDiffer) {
    Doodle recorded;
    Record(recorded, Paint);

    using Change = std::function<void(Doodle&)>;
    auto decal = [](Doodle& d, size_t i) -> quor::DecalInstance& { return d.GetLayers()[0].vDecalInstances[i]; };
    struct Case {
        Change change;
        const char* detail;
    };
    const Case cases[] = {
        {[](Doodle& d) { d.Draw(0, 0, quor::RED); }, "layer 0: its pixels"},
        {[](Doodle& d) {
             d.SetDrawTarget(uint8_t(1));
             d.Draw(5, 5, quor::RED);
         },
         "layer 1: its pixels"},
        {[](Doodle& d) { d.SetLayerTint(1, quor::GREY); },
         "layer 1: its settings (shown, offset, scale, tint or size)"},
        {[&](Doodle& d) { decal(d, 1).pos[2].x += 0.5f; }, "layer 0: decal 1: position"},
        {[&](Doodle& d) { decal(d, 0).uv[1].y = 0.5f; }, "layer 0: decal 0: texture coordinates"},
        {[&](Doodle& d) {
             decal(d, 1).tint[0] = quor::RED;
             decal(d, 1).mode = quor::DecalMode::ADDITIVE;
         },
         "layer 0: decal 1: mode, tint"},
        {[&](Doodle& d) { decal(d, 0).structure = quor::DecalStructure::STRIP; }, "layer 0: decal 0: structure"},
        {[&](Doodle& d) { decal(d, 0).decal = d.Other(); }, "layer 0: decal 0: picture"},
        {[](Doodle& d) {
             d.DrawDecal({0.0f, 0.0f}, d.Other());
         },
         "layer 0: the number of decals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        Doodle changed;
        changed.tweakFrame = 12;
        changed.tweak = c.change;
        const quor::ReplayResult r = Replay(changed);
        EXPECT_EQ(r.nFirstMismatch, 12u);
        EXPECT_EQ(r.sMismatchDetail.substr(0, std::string(c.detail).size()), c.detail) << r.sMismatchDetail;
        EXPECT_EQ(r.sMismatchImage, path + ".frame12.png");
    }
}

TEST_F(SessionTest, TheFirstFrameWhoseSoundCallsDifferIsReported) {
    Doodle recorded;
    Record(recorded, Paint);

    Doodle louder;
    louder.tweakFrame = 9;
    louder.tweak = [](Doodle& d) { d.quor_vFrameSoundCalls.back() = 8; };
    const quor::ReplayResult r = Replay(louder);
    EXPECT_EQ(r.nFirstSoundMismatch, 9u);
    EXPECT_EQ(r.nFirstMismatch, 0u);
    EXPECT_FALSE(r.AllMatched());

    Doodle same;
    EXPECT_TRUE(Replay(same).AllMatched());
}

// Pictures an earlier replay saved beside the recording go; others stay.
TEST_F(SessionTest, AReplayRemovesThePicturesAnEarlierReplayLeft) {
    Doodle recorded;
    Record(recorded, Paint);
    const std::string stale = path + ".frame7.png", other = path + ".frame7.png.keep";
    std::ofstream(stale) << "old";
    std::ofstream(other) << "mine";
    Doodle replayed;
    EXPECT_TRUE(Replay(replayed).AllMatched());
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other));
    std::remove(other.c_str());
}

// A run killed before its trailer was written: the frames it holds replay,
// the result says so, and running on past them is no mismatch.
TEST_F(SessionTest, ARecordingWithoutItsTrailerReplaysTheFramesItHolds) {
    Doodle recorded;
    Record(recorded, Paint);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 20);

    Doodle replayed;
    const quor::ReplayResult r = Replay(replayed);
    EXPECT_TRUE(r.AllMatched()) << r.nFirstMismatch;
    EXPECT_EQ(r.nFramesReplayed, 30u);
    EXPECT_EQ(r.sInterrupted, "the recording ends at frame 30 without its trailer (the run was interrupted)");
}

// SIGINT while recording stops the run as a closed window would, in the
// frame it arrives in; the file is complete and the handler that was there
// before is back afterwards.
TEST_F(SessionTest, SigintEndsARecordingAsACloseRequest) {
    static int nPrevious = 0;
#ifdef _WIN32 // Windows' C library has only signal()
    const auto old = std::signal(SIGINT, [](int) { ++nPrevious; });
    ASSERT_NE(old, SIG_ERR);
#else
    struct sigaction mine {
    }, old{};
    mine.sa_handler = [](int) { ++nPrevious; };
    ASSERT_EQ(sigaction(SIGINT, &mine, &old), 0);
#endif
    Doodle recorded;
    Record(recorded, [](quor::Lumenforge& e, int n) {
        Paint(e, n);
        if (n == 10) std::raise(SIGINT);
    });
    EXPECT_EQ(recorded.frames, 10);
    EXPECT_EQ(nPrevious, 0);
    std::raise(SIGINT);
    EXPECT_EQ(nPrevious, 1);
#ifdef _WIN32
    std::signal(SIGINT, old);
#else
    sigaction(SIGINT, &old, nullptr);
#endif

    Doodle replayed;
    const quor::ReplayResult r = Replay(replayed);
    EXPECT_TRUE(r.AllMatched());
    EXPECT_TRUE(r.sInterrupted.empty());
    EXPECT_EQ(replayed.frames, 10);
}

// The replay hands the program the recorded input record, every field of it,
// and the same one-frame input (wheel, drops, close) in the same frames.
TEST_F(SessionTest, AReplayGivesEachFrameTheRecordedInputRecord) {
    struct Seen {
        quor::InputRecord record;
        int wheel;
        std::vector<std::string> drops;
        quor::v_2d<int> dropPoint, screen;
        bool operator==(const Seen&) const = default;
    };
    struct Spy : Doodle {
        std::vector<Seen> seen;
        bool OnUserUpdate(float dt) override {
            seen.push_back({input, GetMouseWheel(), GetDroppedFiles(), GetDroppedFilesPoint(), GetScreenSize()});
            return Doodle::OnUserUpdate(dt);
        }
    };

    Spy recorded;
    Record(
        recorded,
        [](quor::Lumenforge& e, int n) {
            if (n == 2) {
                e.quor_UpdateKeyState(quor::SPACE, true);
                e.quor_UpdateKeyState(quor::Z, true);
                e.quor_UpdateMouseState(quor::Mouse::LEFT, true);
                e.quor_UpdateMouseState(4, true);
                e.quor_UpdateMouse(100, 90);
                e.quor_UpdateMouseWheel(-120);
                e.quor_UpdateKeyFocus(true);
                e.quor_UpdateWindowPos(7, 9);
                e.quor_DropFiles(40, 30, {"one.png", "two words"});
            }
            if (n == 4) {
                e.quor_UpdateMouseFocus(false);
                e.quor_UpdateWindowSize(300, 200);
                e.quor_UpdateMouseState(quor::Mouse::LEFT, false);
            }
            if (n == 6) e.quor_Terminate();
        },
        true);
    ASSERT_EQ(recorded.seen.size(), 6u);
    // The script reached the program: not a run of empty records.
    EXPECT_TRUE(recorded.seen[1].record.bKeys[quor::Z]);
    EXPECT_EQ(recorded.seen[1].record.bButtons,
              (std::array<bool, quor::nMouseButtons>{true, false, false, false, true}));
    EXPECT_EQ(recorded.seen[1].wheel, -120);
    EXPECT_EQ(recorded.seen[1].drops.size(), 2u);
    EXPECT_EQ(recorded.seen[4].screen.x, 300);

    Spy replayed;
    const quor::ReplayResult r = Replay(replayed, true);
    EXPECT_TRUE(r.AllMatched()) << r.nFirstMismatch;
    ASSERT_EQ(replayed.seen.size(), recorded.seen.size());
    for (size_t n = 0; n < recorded.seen.size(); ++n)
        EXPECT_TRUE(replayed.seen[n] == recorded.seen[n]) << "frame " << n + 1;
}

} // namespace
