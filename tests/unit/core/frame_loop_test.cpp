/*
 * Drives the engine one frame at a time and checks the order of its work: events, input edges,
 * hooks and application update, layer composition, presentation, title report and any pending
 * resize. A test scripts the platform through onHandleEvents and the application through onUpdate,
 * then calls quor_CoreUpdate, or Frame() when it also needs the renderer calls of that frame.
 * Input reported during events is seen by the same frame, while input reported during the update
 * waits for the next one. Time is never slept away: tests move tpFramePrev back to make a frame
 * look long.
 */
#include <chrono>

#include "core_fixture.h"

namespace {

using lfcore::Count;
using lfcore::HeadlessEngine;
using lfcore::InOrder;

class FrameLoop : public HeadlessEngine {
protected:
    // The id is looked up at each call because a resize gives the layer another texture.
    std::string Tex(size_t layer) { return std::to_string(e.vLayers[layer].surface.Decal()->id); }

    // A queued instance we can recognise later by its point count.
    void Queue(size_t layer, uint32_t marker) {
        // The fake renderer only records instances, so points can carry a marker without any
        // vertices behind it.
        quor::DecalInstance di;
        di.points = marker;
        e.vLayers[layer].vDecalInstances.push_back(di);
    }

    // Gives the markers in the order they were drawn, which shows both the layer order and the
    // queue order within a layer.
    std::vector<uint32_t> DrawnMarkers() {
        std::vector<uint32_t> out;
        for (const auto& d : f.renderer->decals) out.push_back(d.points);
        return out;
    }
};

TEST_F(FrameLoop, ComposesFromTheHighestLayerDownEachWithItsDecalsRightAfterItsQuad) {
    // CreateLayer returns the new layer's index, and the names Tex(1) and Tex(2) below depend on
    // it.
    ASSERT_EQ(e.CreateLayer(), 1u);
    ASSERT_EQ(e.CreateLayer(), 2u);
    e.EnableLayer(1, true);
    e.EnableLayer(2, true);
    e.EnableLayer(0, false); // layer 0 is shown whatever the application says
    Queue(0, 100);
    Queue(1, 10);
    Queue(1, 11);
    Queue(2, 20);
    // Set to something other than NORMAL so that the last check proves the frame puts the mode
    // back.
    e.SetDecalMode(quor::DecalMode::ADDITIVE);

    const auto calls = Frame();

    // Layers 2 and 1 are not dirty, so each is bound once and drawn without an upload. Layer 0
    // comes last and so lies on top.
    const std::vector<std::string> want = {
        "UpdateViewport 0 0 1024 959", "ClearBuffer depth", "PrepareDrawing", "ApplyTexture " + Tex(2),
        "DrawLayerQuad " + Tex(2), "DrawDecal", "ApplyTexture " + Tex(1), "DrawLayerQuad " + Tex(1), "DrawDecal",
        "DrawDecal",
        // layer 0 is uploaded every frame
        "ApplyTexture " + Tex(0), "ApplyTexture " + Tex(0), "UpdateTexture " + Tex(0), "DrawLayerQuad " + Tex(0),
        "DrawDecal", "DisplayFrame"};
    EXPECT_EQ(calls, want);
    EXPECT_EQ(DrawnMarkers(), (std::vector<uint32_t>{20, 10, 11, 100}));
    // Drawing empties the queues; otherwise the same decals would come out again in the next
    // frame.
    for (auto& layer : e.vLayers) EXPECT_TRUE(layer.vDecalInstances.empty());
    EXPECT_TRUE(e.vLayers[0].bVisible);
    EXPECT_FALSE(e.vLayers[0].bDirty);
    EXPECT_EQ(e.nDecalMode, quor::DecalMode::NORMAL);
}

TEST_F(FrameLoop, HiddenLayerKeepsItsDecalsAndCustomRenderReplacesTheLayersOwnDrawing) {
    e.CreateLayer();
    e.CreateLayer();
    Queue(1, 10); // layer 1 stays hidden
    e.EnableLayer(2, true);
    // Marked dirty by hand, so that a skipped upload leaves something to see: the flag must still
    // be set after the frame.
    e.vLayers[2].bDirty = true;
    Queue(2, 20);
    int customCalls = 0;
    e.SetLayerCustomRenderFunction(2, [&] { ++customCalls; });

    auto calls = Frame();

    EXPECT_EQ(customCalls, 1);
    EXPECT_EQ(Count(calls, "ApplyTexture " + Tex(1)), 0u);
    // The custom function stands in for the whole of the layer's drawing: no bind, no upload, no
    // quad and no decals, so layer 2's queue and dirty flag stay as they were.
    EXPECT_EQ(Count(calls, "ApplyTexture " + Tex(2)), 0u);
    EXPECT_TRUE(e.vLayers[2].bDirty);
    EXPECT_EQ(e.vLayers[1].vDecalInstances.size(), 1u);
    EXPECT_EQ(e.vLayers[2].vDecalInstances.size(), 1u);
    EXPECT_TRUE(f.renderer->decals.empty());

    // Shown again, the hidden layer's decals come out; an empty function
    // gives layer 2 back its own drawing, with the decals it kept.
    e.EnableLayer(1, true);
    e.SetLayerCustomRenderFunction(2, {});
    calls = Frame();
    EXPECT_EQ(customCalls, 1);
    // Markers 20 and 10 were queued before the first frame and were not queued again, so they can
    // only come from the kept lists. Layer 2 is drawn before layer 1.
    EXPECT_EQ(DrawnMarkers(), (std::vector<uint32_t>{20, 10}));
    EXPECT_TRUE(InOrder(calls, {"ApplyTexture " + Tex(2), "UpdateTexture " + Tex(2), "DrawLayerQuad " + Tex(2)}));
}

// With manual rendering on, the frame skips composition, so the queued decal is neither drawn nor
// dropped, and presenting is the only renderer call left.
TEST_F(FrameLoop, ManualRenderOnlyPresents) {
    e.adv_ManualRenderEnable(true);
    Queue(0, 1);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"DisplayFrame"}));
    EXPECT_EQ(e.vLayers[0].vDecalInstances.size(), 1u);
}

// While transfers are suspended the quad is drawn with whatever the texture already holds. The
// dirty flag must survive, or the changed pixels would never be sent once transfers resume.
TEST_F(FrameLoop, SuspendedTextureTransferDrawsWithoutUploading) {
    e.bTextureTransferSuspended = true;
    const auto calls = Frame();
    EXPECT_TRUE(f.renderer->Matching("UpdateTexture").empty());
    EXPECT_EQ(Count(calls, "DrawLayerQuad " + Tex(0)), 1u);
    EXPECT_TRUE(e.vLayers[0].bDirty); // still owed an upload
}

// Raw states the platform reports before each frame, and what the
// application then sees, for one key and one mouse button alike.
struct EdgeCase {
    const char* name;
    // Needs at least as many entries as seen, since the test runs one frame per entry of seen and
    // looks up the reports by frame number. An empty entry means that nothing was reported, and
    // the last state stands.
    std::vector<std::vector<bool>> reports; // per frame, in report order
    std::vector<quor::HWButton> seen;       // per frame
};

class FrameLoopEdges : public FrameLoop, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(FrameLoopEdges, TurnRawStatesIntoPerFrameEdges) {
    const auto& c = GetParam();
    f.platform->onHandleEvents = [&c](quor::Lumenforge& eng, int frame) {
        // Frames are counted from 1 and the table from 0. Several states in one entry are all
        // reported before the engine compares anything, so only the last one counts.
        for (bool s : c.reports[size_t(frame - 1)]) {
            eng.quor_UpdateKeyState(quor::Key::D, s);
            eng.quor_UpdateMouseState(int32_t(quor::Mouse::LEFT), s);
        }
    };
    for (size_t i = 0; i < c.seen.size(); ++i) {
        e.quor_CoreUpdate();
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        // Key and button get the same reports and must agree, so one expected value serves both.
        for (const quor::HWButton b : {e.GetKey(quor::Key::D), e.GetMouse(quor::Mouse::LEFT)}) {
            EXPECT_EQ(b.bPressed, c.seen[i].bPressed);
            EXPECT_EQ(b.bHeld, c.seen[i].bHeld);
            EXPECT_EQ(b.bReleased, c.seen[i].bReleased);
        }
    }
    // A key that was never reported must not pick up the state of its neighbours.
    EXPECT_FALSE(e.GetKey(quor::Key::A).bHeld);
}

// The members are in the order pressed, released, held. A press also counts as held in its first
// frame, so kPressed sets both.
constexpr quor::HWButton kNone{false, false, false};
constexpr quor::HWButton kPressed{true, false, true};
constexpr quor::HWButton kHeld{false, false, true};
constexpr quor::HWButton kReleased{false, true, false};

// Edges come from comparing the state at the end of events with that of the frame before. In the
// third case frame 2 reports up then down: it ends down and was down before, so it reads as held,
// with no new press. The name function makes each case's name part of the test name, so names must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameLoopEdges,
    ::testing::Values(
        EdgeCase{"HeldAcrossFrames", {{true}, {}, {}, {false}, {}}, {kPressed, kHeld, kHeld, kReleased, kNone}},
        EdgeCase{"PressAndReleaseBetweenFramesLeaveNoTrace", {{true, false}, {}}, {kNone, kNone}},
        EdgeCase{
            "ReleaseAndPressBetweenFramesStaysHeld", {{true}, {false, true}, {false}}, {kPressed, kHeld, kReleased}},
        EdgeCase{"RepeatedDownReportsPressOnce", {{true}, {true}, {true}}, {kPressed, kHeld, kHeld}}),
    [](const auto& info) { return std::string(info.param.name); });

// With every key and button held, an index out of range still reads as a
// button never pressed (and reads nothing beyond the tables).
TEST_F(FrameLoop, KeysAndButtonsOutOfRangeReadAsReleased) {
    f.platform->onHandleEvents = [](quor::Lumenforge& eng, int) {
        for (int32_t b = 0; b < int32_t(quor::nMouseButtons); ++b) eng.quor_UpdateMouseState(b, true);
        for (int32_t k = 0; k < 256; ++k) eng.quor_UpdateKeyState(k, true);
    };
    e.quor_CoreUpdate();
    // Makes sure the buttons really are down; otherwise the false readings below would prove
    // nothing.
    ASSERT_TRUE(e.GetMouse(quor::nMouseButtons - 1).bHeld);
    // Starts with the first index past the end and goes up to 0xFFFFFFFF, which is what -1 becomes
    // as an unsigned index.
    for (uint32_t b : {quor::nMouseButtons, 6u, 255u, 0xFFFFFFFFu}) {
        const quor::HWButton h = e.GetMouse(b);
        EXPECT_FALSE(h.bHeld || h.bPressed || h.bReleased) << "button " << b;
    }
    // The key table has 256 entries, so 256 is the first index past it. Negative values need their
    // own check because the index is signed.
    for (int32_t k : {256, 1000, -1, INT32_MIN}) {
        const quor::HWButton h = e.GetKey(quor::Key(k));
        EXPECT_FALSE(h.bHeld || h.bPressed || h.bReleased) << "key " << k;
    }
}

TEST_F(FrameLoop, LatchesPendingInputForExactlyOneFrame) {
    e.quor_UpdateWindowSize(1200, 960); // viewport 1024 x 960 at (88, 0)
    f.platform->onHandleEvents = [](quor::Lumenforge& eng, int frame) {
        if (frame == 1) {
            eng.quor_UpdateMouseWheel(120);
            eng.quor_UpdateMouseWheel(120);
            // The drawn area starts at x = 88, so 600 is 512 pixels into it, and 512 * 256 / 1024
            // = 128. For y, 480 * 240 / 960 = 120.
            eng.quor_UpdateMouse(600, 480);
            // Dropped near the far corner: (1111 - 88) * 256 / 1024 = 255.75 and 959 * 240 / 960 =
            // 239.75, both cut down to the last column and row.
            eng.quor_DropFiles(1111, 959, {"a.png", "b.png"});
        }
    };

    e.quor_CoreUpdate();
    // Wheel steps add up within a frame, 120 + 120, instead of the last one winning.
    EXPECT_EQ(e.GetMouseWheel(), 240);
    EXPECT_EQ(e.GetMouseX(), 128);
    EXPECT_EQ(e.GetMouseY(), 120);
    EXPECT_EQ(e.GetDroppedFiles(), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(e.GetDroppedFilesPoint().x, 255);
    EXPECT_EQ(e.GetDroppedFilesPoint().y, 239);

    // Nothing is reported in this frame, so wheel and files must be empty while the position
    // stays.
    e.quor_CoreUpdate();
    EXPECT_EQ(e.GetMouseWheel(), 0);
    EXPECT_TRUE(e.GetDroppedFiles().empty());
    EXPECT_EQ(e.GetMouseX(), 128); // position persists
    EXPECT_EQ(e.GetWindowMouse().x, 600);
}

TEST_F(FrameLoop, MousePositionStaysFixedForTheWholeUpdate) {
    e.quor_UpdateMouse(512, 480);
    e.onUpdate = [this](float) {
        const auto before = e.GetMousePos();
        e.quor_UpdateMouse(0, 0); // a late report waits for the next frame
        EXPECT_EQ(e.GetMousePos().x, before.x);
        return true;
    };
    e.quor_CoreUpdate();
    EXPECT_EQ(e.GetMouseX(), 128);
    // Removed so that the second frame only takes in the late (0, 0) report and sends no other.
    e.onUpdate = nullptr;
    e.quor_CoreUpdate();
    EXPECT_EQ(e.GetMouseX(), 0);
}

// Records hook calls in one shared list; optionally blocks or rewrites time.
class Hook : public quor::LMFX {
public:
    // Passing true to the base is what gets the hook called, as the tests never add it to the
    // engine themselves. The log is kept by reference and must outlive the hook.
    Hook(std::vector<std::string>& log, std::string name) : quor::LMFX(true), log(log), name(std::move(name)) {}
    bool block = false;
    // A negative value means that the frame time is left alone, so zero can still be used as a
    // rewritten time.
    float rewrite = -1.0f;
    float after = -1.0f;

    // The time comes by reference, so a value written here is what the application, the after
    // hooks and the rate timer get. Returning true keeps the application from running.
    bool OnBeforeUserUpdate(float& t) override {
        log.push_back(name + " before");
        if (rewrite >= 0.0f) t = rewrite;
        return block;
    }
    void OnAfterUserUpdate(float t) override {
        log.push_back(name + " after");
        after = t;
    }

private:
    std::vector<std::string>& log;
    std::string name;
};

// The first hook blocks, yet the second is still asked, because the engine goes through all the
// hooks before it decides about the application. The after hooks run even when the application was
// skipped.
TEST_F(FrameLoop, BlockingHookSkipsTheApplicationButEveryHookStillRuns) {
    std::vector<std::string> log;
    Hook first(log, "first"), second(log, "second");
    first.block = true;
    e.onUpdate = [&log](float) {
        log.push_back("app");
        return true;
    };

    e.quor_CoreUpdate();

    EXPECT_EQ(log, (std::vector<std::string>{"first before", "second before", "first after", "second after"}));
    EXPECT_EQ(e.updates, 0);
}

TEST_F(FrameLoop, HookRewritingTheFrameTimeFeedsTheApplicationAndTheRateTimer) {
    std::vector<std::string> log;
    Hook hook(log, "hook");
    hook.rewrite = 0.5f;
    // Starting from 0.25, the rewritten 0.5 gives 0.75. These values are exact in binary, so they
    // can be compared with EXPECT_EQ.
    e.fFpsTimer = 0.25f;

    e.quor_CoreUpdate();

    ASSERT_EQ(e.updateTimes.size(), 1u);
    EXPECT_EQ(e.updateTimes[0], 0.5f);
    EXPECT_EQ(hook.after, 0.5f);
    EXPECT_NE(e.GetElapsedTime(), 0.5f); // the measured duration
    EXPECT_EQ(e.fFpsTimer, 0.75f);
}

TEST_F(FrameLoop, StopRequestFromTheApplicationLetsTheFrameFinish) {
    // Switched on by hand, so that quor_IsRunning can only turn false through the application's
    // answer.
    e.bAtomActive = true;
    e.onUpdate = [](float) { return false; };
    const auto calls = Frame();
    EXPECT_FALSE(e.quor_IsRunning());
    EXPECT_EQ(calls.back(), "DisplayFrame");
    EXPECT_EQ(Count(calls, "DrawLayerQuad " + Tex(0)), 1u);
    EXPECT_EQ(f.platform->titles.size(), 1u);
}

TEST_F(FrameLoop, TitleReportsTheRateOnTheFirstFrameThenOnceASecond) {
    e.sAppName = "Wildroam";
    e.quor_CoreUpdate();
    ASSERT_EQ(f.platform->titles.size(), 1u);
    EXPECT_EQ(f.platform->titles[0], "Lumenforge - Wildroam - FPS: 1");
    EXPECT_EQ(e.GetFPS(), 1u);

    e.quor_CoreUpdate();
    e.quor_CoreUpdate();
    EXPECT_EQ(f.platform->titles.size(), 1u);

    // A frame that took over a second completes the next report.
    e.tpFramePrev = std::chrono::system_clock::now() - std::chrono::milliseconds(1100);
    e.quor_CoreUpdate();
    ASSERT_EQ(f.platform->titles.size(), 2u);
    // The count starts again after each report: frames two, three and four make 3.
    EXPECT_EQ(f.platform->titles[1], "Lumenforge - Wildroam - FPS: 3");
    EXPECT_EQ(e.GetFPS(), 3u);
    EXPECT_GE(e.GetElapsedTime(), 1.1f);
}

TEST_F(FrameLoop, ProgramsOwnTitleKeepsTheRateUnlessTurnedOff) {
    e.sAppName = "Wildroam";
    // A title is the text, then " - FPS: " and a count when the rate is shown.
    auto expectTitle = [](const std::string& title, const std::string& text, bool rate) {
        if (!rate) {
            EXPECT_EQ(title, text);
            return;
        }
        const std::string prefix = text + " - FPS: ";
        ASSERT_EQ(title.rfind(prefix, 0), 0u) << title;
        EXPECT_EQ(title.find_first_not_of("0123456789", prefix.size()), std::string::npos) << title;
    };
    // The rows run in order on one engine, and a title stays once set. The row without a title
    // must therefore come first, while the name built from sAppName is still in use.
    const struct {
        const char* title; // null: none set yet
        bool rate;
        const char* text;
    } cases[] = {
        {nullptr, false, "Lumenforge - Wildroam"},
        {"Meadow Run", true, "Meadow Run"},
        {"Meadow Run", false, "Meadow Run"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        e.quor_CoreUpdate(); // a frame, so the rate is known
        f.platform->titles.clear();
        // The rate setting goes first because SetWindowTitle shows the title at once and already
        // follows it.
        e.ShowFrameRateInTitle(c.rate);
        if (c.title) { // shown at once
            e.SetWindowTitle(c.title);
            ASSERT_EQ(f.platform->titles.size(), 1u);
            expectTitle(f.platform->titles[0], c.text, c.rate);
        }
        // and at the next once-a-second report
        e.tpFramePrev = std::chrono::system_clock::now() - std::chrono::milliseconds(1100);
        e.quor_CoreUpdate();
        ASSERT_FALSE(f.platform->titles.empty());
        expectTitle(f.platform->titles.back(), c.text, c.rate);
    }
}

TEST_F(FrameLoop, IconAndFullScreenGoToThePlatformWhileTheWindowIsOpen) {
    quor::Sprite icon(4, 2);
    EXPECT_EQ(e.SetWindowIcon(icon), quor::OK);
    EXPECT_EQ(e.SetWindowIcon(quor::Sprite()), quor::FAIL);
    EXPECT_FALSE(e.IsFullScreen());
    EXPECT_EQ(e.SetFullScreen(true), quor::OK);
    EXPECT_TRUE(e.IsFullScreen());
    EXPECT_EQ(e.SetFullScreen(false), quor::OK);
    EXPECT_FALSE(e.IsFullScreen());
    // This is the full list, so it also shows that the empty icon was refused before it reached
    // the platform.
    EXPECT_EQ(f.platform->calls, (std::vector<std::string>{"SetWindowIcon 4x2", "SetFullScreen 1", "SetFullScreen 0"}));
}

// The measured time and the time handed on are separate. With time suspended the rate timer gets
// zero as well, so a frame of 1.5 seconds still brings no second title.
TEST_F(FrameLoop, SuspendedTimeGivesTheApplicationZeroAndFreezesTheTitle) {
    e.quor_CoreUpdate(); // the first frame always reports
    e.bConsoleSuspendTime = true;
    e.tpFramePrev = std::chrono::system_clock::now() - std::chrono::milliseconds(1500);

    e.quor_CoreUpdate();

    EXPECT_EQ(e.updateTimes.back(), 0.0f);
    EXPECT_GE(e.GetElapsedTime(), 1.5f);
    EXPECT_EQ(f.platform->titles.size(), 1u);
}

TEST_F(FrameLoop, TextEntryAndConsoleRunInsideTheFrameAroundTheApplication) {
    e.CreateLayer();
    // Drawing is aimed at layer 1 beforehand to show that the console moves the target back to
    // layer 0.
    e.SetDrawTarget(uint8_t(1), false);
    e.ConsoleShow(quor::Key::F1, true);
    // Key A is down only in frame 1 and F1 only in frame 2, so typing and closing fall into
    // separate frames.
    f.platform->onHandleEvents = [](quor::Lumenforge& eng, int frame) {
        eng.quor_UpdateKeyState(quor::Key::A, frame == 1);
        eng.quor_UpdateKeyState(quor::Key::F1, frame == 2);
    };
    std::string seen;
    e.onUpdate = [&](float) {
        seen = e.TextEntryGetString();
        return true;
    };

    auto calls = Frame();

    // This frame's key press is typed before the application runs, which is
    // given no time while the console suspends it.
    EXPECT_EQ(seen, "a");
    EXPECT_EQ(e.updateTimes.back(), 0.0f);
    // The console is queued on layer 0 in time to be drawn right after its quad.
    EXPECT_EQ(e.GetDrawTarget(), e.vLayers[0].surface.Sprite());
    EXPECT_EQ(e.nTargetLayer, 0);
    ASSERT_FALSE(f.renderer->decals.empty());
    EXPECT_EQ(f.renderer->decals.front().decal, nullptr); // the background
    EXPECT_TRUE(InOrder(calls, {"DrawLayerQuad " + Tex(0), "DrawDecal", "DisplayFrame"}));

    // The exit key closes it in the next frame's composition, drawing nothing.
    calls = Frame();
    EXPECT_FALSE(e.IsConsoleShowing());
    EXPECT_FALSE(e.IsTextEntryEnabled());
    EXPECT_FALSE(e.bConsoleSuspendTime);
    EXPECT_EQ(Count(calls, "DrawDecal"), 0u);
    // Closing ends text entry but leaves the typed text readable.
    EXPECT_EQ(e.TextEntryGetString(), "a");
}

class ScreenFollowsWindow : public HeadlessEngine {
protected:
    // Replaces the base set-up without calling it, so it has to install the fakes itself, and does
    // so before the engine is brought up on them.
    void SetUp() override {
        f = lftest::InstallFakes();
        Bring(true);
    }
};

// A resize during events only sets a flag. The layers are replaced after the frame has been
// presented, so the frame is drawn at one size throughout and the new viewport is its last
// renderer call.
TEST_F(ScreenFollowsWindow, ResizeReportedDuringEventsIsAppliedAtTheEndOfThatFrame) {
    e.quor_CoreUpdate(); // settles the size reported at start-up
    f.platform->onHandleEvents = [](quor::Lumenforge& eng, int) { eng.quor_UpdateWindowSize(800, 600); };

    auto calls = Frame();

    EXPECT_FALSE(e.bResizePending);
    EXPECT_EQ(e.ScreenWidth(), 800);
    EXPECT_EQ(e.ScreenHeight(), 600);
    EXPECT_EQ(e.vLayers[0].surface.Sprite()->Size().x, 800);
    EXPECT_EQ(e.GetPixelSize().x, 1);
    EXPECT_EQ(calls.back(), "UpdateViewport 0 0 800 600");
    // This mode leaves the swap chain alone while resizing.
    EXPECT_EQ(Count(calls, "DisplayFrame"), 1u);
    EXPECT_EQ(Count(calls, "ClearBuffer depth"), 1u);

    // Without further resize reports the next frame shows the settled state: it opens with the new
    // viewport and uploads a texture 800 wide.
    f.platform->onHandleEvents = nullptr;
    calls = Frame();
    EXPECT_EQ(calls.front(), "UpdateViewport 0 0 800 600");
    EXPECT_EQ(f.renderer->uploadedSize[uint32_t(e.vLayers[0].surface.Decal()->id)].x, 800);
}

} // namespace
