// Screenshots taken by the frame loop between composition and presenting, and
// the optional frame cap, through the recording back ends.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <unistd.h>

#include "core_fixture.h"

namespace {

using lfcore::Count;

// Makes the sleep hook of the engine reachable, so a test can replace the real wait with a
// recorder.
class PacedEngine : public lfcore::ScriptedEngine {
public:
    using Lumenforge::fnFrameSleep;
};

// Drives the frame loop by hand, one quor_CoreUpdate() at a time on the test's own thread. Start()
// is not used, so SetUp has to give the window size and prepare the engine itself before the first
// frame.
class FrameExtras : public ::testing::Test {
protected:
    PacedEngine e;
    lftest::Fakes f;
    std::vector<std::chrono::nanoseconds> sleeps;
    // The process id keeps test processes that run at the same time from writing to the same
    // picture.
    std::string shot = ::testing::TempDir() + "lf_shot_" + std::to_string(getpid()) + ".png";

    void SetUp() override {
        f = lftest::InstallFakes();
        ASSERT_EQ(e.Construct(256, 240, 4, 4), quor::OK);
        e.quor_UpdateWindowSize(1024, 960);
        e.quor_PrepareEngine();
        // The hook notes how long the engine wanted to sleep and returns at once, so the next
        // frame begins without any time having passed.
        e.fnFrameSleep = [this](std::chrono::nanoseconds d) { sleeps.push_back(d); };
        // A picture left by an earlier run would make the file checks meaningless.
        std::remove(shot.c_str());
    }
    void TearDown() override { std::remove(shot.c_str()); }

    std::vector<std::string> Frame() {
        // Cleared first, so the returned copy holds the calls of this one frame only.
        f.renderer->calls.clear();
        e.quor_CoreUpdate();
        return f.renderer->calls;
    }

    // Builds the expected text from the engine's current viewport instead of fixed numbers, in the
    // order x, y, width, height.
    std::string ReadFrameCall() const {
        return "ReadFrame " + std::to_string(e.vViewportPos.x) + " " + std::to_string(e.vViewportPos.y) + " " +
               std::to_string(e.vViewportSize.x) + " " + std::to_string(e.vViewportSize.y);
    }
};

TEST_F(FrameExtras, ScreenshotReadsTheComposedViewportBeforeItIsShownAndSavesIt) {
    quor::DecalInstance di;
    di.points = 4;
    e.onUpdate = [&](float) {
        // The queue is emptied when it is drawn, so the decal is queued again on each frame. The
        // screenshot is asked for on the first frame only, which lets the second show that a
        // request does not repeat.
        e.vLayers[0].vDecalInstances.push_back(di);
        if (e.updates == 1) e.SaveScreenshot(shot);
        return true;
    };
    EXPECT_FALSE(e.IsScreenshotPending());
    EXPECT_EQ(e.GetScreenshotResult(), quor::FAIL); // none taken yet

    // Layer, then its decal, then the read-back, then the picture is shown.
    const auto calls = Frame();
    // Guards the step back of three from the end on the next line.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"DrawDecal", ReadFrameCall(), "DisplayFrame"}));
    EXPECT_FALSE(e.IsScreenshotPending());
    EXPECT_EQ(e.GetScreenshotResult(), quor::OK);

    quor::Sprite saved;
    ASSERT_EQ(saved.LoadFromFile(shot), quor::OK);
    EXPECT_EQ(saved.Size(), e.vViewportSize);
    // Two opposite corners are checked, so a picture that was only partly filled or saved would be
    // noticed.
    EXPECT_EQ(saved.GetPixel(0, 0), quor::MAGENTA);
    EXPECT_EQ(saved.GetPixel(saved.width - 1, saved.height - 1), quor::MAGENTA);

    // One request, one picture.
    EXPECT_EQ(Count(Frame(), ReadFrameCall()), 0u);
}

TEST_F(FrameExtras, ScreenshotFailuresAreReported) {
    const struct {
        const char* name;
        quor::ResultCode read;
        std::string file;
        const char* cause;
    } cases[] = {
        {"renderer cannot read its frame back", quor::FAIL, shot, "the frame could not be read back"},
        {"file cannot be written", quor::OK, ::testing::TempDir() + "no/such/folder/shot.png", "unwritable"},
    };
    for (const auto& c : cases) {
        // Set for each case, so the second one reads its frame successfully and can fail only when
        // the file is written.
        f.renderer->readFrameResult = c.read;
        e.SaveScreenshot(c.file);
        Frame();
        EXPECT_FALSE(e.IsScreenshotPending()) << c.name;
        EXPECT_EQ(e.GetScreenshotResult(), quor::FAIL) << c.name;
        EXPECT_FALSE(std::ifstream(c.file).good()) << c.name;
        // The reason names the file and the cause.
        EXPECT_NE(quor::GetLastFileError().find("\"" + c.file + "\""), std::string::npos) << quor::GetLastFileError();
        EXPECT_NE(quor::GetLastFileError().find(c.cause), std::string::npos) << quor::GetLastFileError();
    }
}

TEST_F(FrameExtras, ScreenshotIsTakenAlsoWhenTheApplicationComposesItself) {
    e.bManualRender = true;
    e.SaveScreenshot(shot);
    // The exact list shows that the loop adds no drawing of its own in this mode, yet still reads
    // the frame before showing it.
    EXPECT_EQ(Frame(), (std::vector<std::string>{ReadFrameCall(), "DisplayFrame"}));
    EXPECT_EQ(e.GetScreenshotResult(), quor::OK);
}

TEST_F(FrameExtras, BaseRendererCannotReadItsFrame) {
    // A renderer written before ReadFrame existed keeps the default.
    struct OldRenderer : lftest::RecordingRenderer {
        quor::ResultCode ReadFrame(const quor::v_2d<int>& p, const quor::v_2d<int>& s, quor::Sprite* spr) override {
            return quor::Renderer::ReadFrame(p, s, spr);
        }
    } old;
    quor::Sprite spr(2, 2);
    EXPECT_EQ(old.ReadFrame({0, 0}, {2, 2}, &spr), quor::FAIL);
    // The sprite keeps its default pixel: a failed read must leave the target untouched.
    EXPECT_EQ(spr.GetPixel(0, 0), quor::Pixel(quor::nDefaultPixel));
}

TEST_F(FrameExtras, NoFrameCapUnlessAskedFor) {
    EXPECT_EQ(e.GetFrameRateLimit(), 0.0f);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(sleeps.empty());

    // NaN needs its own case because comparisons with it are false, so a plain test for a negative
    // or zero rate would let it through. The getter reports all three as 0.
    for (float off : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        e.SetFrameRateLimit(off);
        EXPECT_EQ(e.GetFrameRateLimit(), 0.0f) << off;
        Frame();
        EXPECT_TRUE(sleeps.empty()) << off;
    }
}

TEST_F(FrameExtras, FrameCapSleepsOutTheRestOfEachPeriodAfterPresenting) {
    e.SetFrameRateLimit(20.0f); // 50 ms, far longer than a recorded frame
    EXPECT_EQ(e.GetFrameRateLimit(), 20.0f);
    for (int i = 0; i < 3; ++i) {
        Frame();
        ASSERT_EQ(sleeps.size(), size_t(i + 1));
        EXPECT_GT(sleeps.back(), std::chrono::nanoseconds(0));
        // The recorder does not really wait, so a cap that simply added periods together would ask
        // for about 100 ms on the second frame. The bound shows that each wait is measured against
        // the real clock.
        EXPECT_LE(sleeps.back(), std::chrono::milliseconds(50));
    }
    // A vanishing rate waits an hour at most instead of overflowing the clock.
    e.SetFrameRateLimit(1e-30f);
    Frame();
    ASSERT_EQ(sleeps.size(), 4u);
    EXPECT_LE(sleeps.back(), std::chrono::hours(1));
    EXPECT_GT(sleeps.back(), std::chrono::minutes(59));

    e.SetFrameRateLimit(0.0f);
    Frame();
    EXPECT_EQ(sleeps.size(), 4u);
}

TEST_F(FrameExtras, FrameCapLetsTheFrameAfterALateOneStartAtOnce) {
    using namespace std::chrono;
    e.SetFrameRateLimit(1000.0f); // 1 ms
    bool slow = false;
    e.onUpdate = [&slow](float) {
        // This is a real wait of at least 5 ms, five times the period, so the frame is late even
        // on a fast machine.
        if (slow) std::this_thread::sleep_for(milliseconds(5));
        return true;
    };
    Frame(); // the first frame has no deadline yet: it waits one period
    ASSERT_EQ(sleeps.size(), 1u);

    slow = true; // work longer than the period: no sleep after it
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(sleeps.size(), 1u);

    // On time again: the deadline counted from the late frame's end.
    slow = false;
    // Three frames of 5 ms against periods of 1 ms leave the loop about 12 ms behind. If that debt
    // were carried over, this frame would skip its sleep to catch up; a second recorded sleep
    // shows that it is forgotten.
    Frame();
    ASSERT_EQ(sleeps.size(), 2u);
    EXPECT_GT(sleeps.back(), nanoseconds(0));
    EXPECT_LE(sleeps.back(), milliseconds(1));
}

} // namespace
