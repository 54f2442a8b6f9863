/*
 * Runs the engine's Start() from beginning to end on fake back ends and checks which calls happen,
 * in what order and with what result. Start() sets up the application and window on the calling
 * thread, runs device set-up, callbacks and frames on an engine thread, and cleans up after
 * joining it. The platform, renderer and scripted engine write to one journal, so calls from
 * different objects can be compared in order. Tests steer a run beforehand, through callbacks or
 * fake results, because Start() returns only when the run is over.
 */
#include <memory>
#include <set>

#include "core_fixture.h"

namespace {

using lfcore::Count;
using lfcore::InOrder;
using lfcore::ScriptedEngine;

// Calls that tell the story of a run, in the order the two threads make them.
// StartSystemEventLoop runs on the starting thread alongside the engine
// thread, so its place relative to engine-thread calls is not fixed.
std::vector<std::string> Story(const std::vector<std::string>& journal) {
    // Calls outside this set, such as viewport updates and texture work, are dropped, so a test
    // can compare a whole run exactly without depending on them. Repeats are kept, which lets the
    // tests count frames.
    static const std::set<std::string> keep = {
        "ApplicationStartUp", "CreateWindowPane", "ThreadStartUp",     "CreateDevice",      "CreateGraphics",
        "OnBeforeUserCreate", "OnUserCreate",     "OnAfterUserCreate", "HandleSystemEvent", "OnUserUpdate",
        "DisplayFrame",       "OnUserDestroy",    "DestroyDevice",     "ThreadCleanUp",     "ApplicationCleanUp"};
    std::vector<std::string> out;
    for (const auto& s : journal)
        if (keep.count(s)) out.push_back(s);
    return out;
}

class JournalExtension : public quor::LMFX {
public:
    // Passing true registers the extension during construction, so declaring one before Start() is
    // enough. The journal is held by reference and has to outlive the extension.
    explicit JournalExtension(lftest::CallJournal& j) : quor::LMFX(true), journal(j) {}
    void OnBeforeUserCreate() override { journal.Add("OnBeforeUserCreate"); }
    void OnAfterUserCreate() override { journal.Add("OnAfterUserCreate"); }

private:
    lftest::CallJournal& journal;
};

// Engine, fakes and one journal shared by the platform, renderer and callbacks.
class LifecycleStart : public ::testing::Test {
protected:
    // Declared first: the engine still records into it while being destroyed.
    lftest::CallJournal journal;
    // Held by pointer so that a test can destroy the engine itself and then still inspect the
    // fakes and the journal.
    std::unique_ptr<ScriptedEngine> e = std::make_unique<ScriptedEngine>();
    lftest::Fakes f = lftest::InstallFakes();

    void SetUp() override {
        // All three recorders must share the journal before Construct() and Start() run, or the
        // combined order would have gaps.
        f.platform->journal = &journal;
        f.renderer->journal = &journal;
        e->journal = &journal;
        ASSERT_EQ(e->Construct(256, 240, 4, 4, false, false, false, false), quor::OK);
    }

    // Stop by returning false from OnUserUpdate on these frames (from 1).
    void StopOnFrames(std::set<int> frames) {
        // The set is captured by value because the callback runs long after this function has
        // returned. `updates` already counts the current frame when the callback reads it, so {2}
        // lets frame 1 pass and stops on the second.
        e->onUpdate = [this, frames](float) { return frames.count(e->updates) == 0; };
    }
};

TEST_F(LifecycleStart, RunsStartUpFramesAndShutDownInOrderAcrossBothThreads) {
    JournalExtension ext(journal);
    StopOnFrames({2});

    EXPECT_EQ(e->Start(), quor::OK);

    // Returning false on frame 2 does not cut that frame short: its DisplayFrame still comes
    // before OnUserDestroy. Within each frame, events are handled before the update.
    const std::vector<std::string> want = {"ApplicationStartUp", "CreateWindowPane",
                                           // engine thread
                                           "ThreadStartUp", "CreateDevice", "CreateGraphics", "OnBeforeUserCreate",
                                           "OnUserCreate", "OnAfterUserCreate", "HandleSystemEvent", "OnUserUpdate",
                                           "DisplayFrame", "HandleSystemEvent", "OnUserUpdate", "DisplayFrame",
                                           "OnUserDestroy", "DestroyDevice", "ThreadCleanUp",
                                           // starting thread, after the join
                                           "ApplicationCleanUp"};
    const auto all = journal.Entries();
    EXPECT_EQ(Story(all), want);
    EXPECT_TRUE(InOrder(all, {"CreateWindowPane", "StartSystemEventLoop", "ApplicationCleanUp"}));
    EXPECT_EQ(Count(all, "StartSystemEventLoop"), 1u);

    EXPECT_EQ(f.platform->windowPos.x, 30);
    EXPECT_EQ(f.platform->windowPos.y, 30);
    // The window is the screen size times the pixel size: 256 * 4 = 1024 and 240 * 4 = 960.
    EXPECT_EQ(f.platform->windowSize.x, 1024);
    EXPECT_EQ(f.platform->windowSize.y, 960);
    // The first viewport is computed before the device exists and handed to it.
    EXPECT_TRUE(InOrder(all, {"CreateDevice", "UpdateViewport 0 0 1024 959", "CreateGraphics"}));
    EXPECT_FALSE(e->quor_IsRunning());
    // The first frame always reports a rate.
    ASSERT_FALSE(f.platform->titles.empty());
    EXPECT_EQ(f.platform->titles.front(), "Lumenforge - Undefined - FPS: 1");
}

TEST_F(LifecycleStart, OnUserCreateReturningFalseStopsBeforeAnyFrame) {
    e->onCreate = [] { return false; };

    EXPECT_EQ(e->Start(), quor::OK);

    EXPECT_EQ(f.platform->frames, 0);
    EXPECT_EQ(e->updates, 0);
    // An application whose OnUserCreate refused is not asked to destroy anything, but the device,
    // the thread and the window are still released.
    EXPECT_EQ(e->destroys, 0);
    const auto story = Story(journal.Entries());
    EXPECT_TRUE(InOrder(story, {"OnUserCreate", "DestroyDevice", "ThreadCleanUp", "ApplicationCleanUp"}));
    EXPECT_EQ(Count(story, "DisplayFrame"), 0u);
}

TEST(LifecycleDefaults, BaseCallbacksStopBeforeTheFirstFrame) {
    class Bare : public quor::Lumenforge {};
    Bare e;
    auto f = lftest::InstallFakes();
    ASSERT_EQ(e.Construct(256, 240, 4, 4), quor::OK);

    EXPECT_EQ(e.Start(), quor::OK);

    EXPECT_EQ(f.platform->frames, 0);
    // This test does not connect the fakes to a shared journal, so it reads each fake's own call
    // list and checks counts rather than the order between them.
    EXPECT_EQ(Count(f.platform->calls, "ThreadCleanUp"), 1u);
    EXPECT_EQ(Count(f.platform->calls, "ApplicationCleanUp"), 1u);
    EXPECT_EQ(Count(f.renderer->calls, "DisplayFrame"), 0u);
}

TEST_F(LifecycleStart, OnUserDestroyRefusingOnceResumesAndIsAskedAgain) {
    StopOnFrames({2, 4});
    int asked = 0;
    // The first request sees asked == 1 and is refused, so frames go on. Frame 4 stops the run
    // again, the second request sees 2 and is granted. That gives four updates and two requests.
    e->onDestroy = [&asked] { return ++asked == 2; };

    EXPECT_EQ(e->Start(), quor::OK);

    EXPECT_EQ(e->updates, 4);
    EXPECT_EQ(e->destroys, 2);
    const std::vector<std::string> want = {"OnUserUpdate", "OnUserUpdate",  "OnUserDestroy", "OnUserUpdate",
                                           "OnUserUpdate", "OnUserDestroy", "ThreadCleanUp"};
    std::vector<std::string> got;
    for (const auto& s : Story(journal.Entries()))
        if (s == "OnUserUpdate" || s == "OnUserDestroy" || s == "ThreadCleanUp") got.push_back(s);
    EXPECT_EQ(got, want);
}

TEST_F(LifecycleStart, TerminateDuringEventsFinishesTheFrameThenAsksOnUserDestroy) {
    // What the platform does when the window manager closes the window.
    f.platform->onHandleEvents = [](quor::Lumenforge& eng, int frame) {
        // Events come first in a frame, so the request arrives before the update of frame 3. It
        // takes effect only at the end of that frame, which is why three updates and three
        // displayed frames are expected.
        if (frame == 3) eng.quor_Terminate();
    };

    EXPECT_EQ(e->Start(), quor::OK);

    EXPECT_EQ(f.platform->frames, 3);
    EXPECT_EQ(e->updates, 3); // the closing frame still runs the application
    EXPECT_EQ(e->destroys, 1);
    const auto story = Story(journal.Entries());
    EXPECT_EQ(Count(story, "DisplayFrame"), 3u);
    EXPECT_TRUE(InOrder(story, {"HandleSystemEvent", "HandleSystemEvent", "HandleSystemEvent", "OnUserUpdate",
                                "DisplayFrame", "OnUserDestroy", "ThreadCleanUp"}));
}

// An extension ends the program after its own work, outside OnUserUpdate.
class StopAfterFrame : public quor::LMFX {
public:
    explicit StopAfterFrame(int last) : quor::LMFX(true), nLast(last) {}
    void OnAfterUserUpdate(float) override {
        // The counter is raised before the comparison, so the request is made once, after the
        // update of frame `nLast`.
        if (++nFrame == nLast) lmf->RequestStop();
    }

private:
    int nLast, nFrame = 0;
};

TEST_F(LifecycleStart, RequestStopFromAnExtensionEndsAfterThatFrame) {
    StopAfterFrame stop(3);

    EXPECT_EQ(e->Start(), quor::OK);

    EXPECT_EQ(e->updates, 3);
    EXPECT_EQ(e->destroys, 1);
    EXPECT_EQ(Count(Story(journal.Entries()), "DisplayFrame"), 3u);
}

// CreateGraphics can fail in the platform itself or in the renderer's device.
struct GraphicsFailure {
    const char* name;
    bool platformFails;
    bool deviceFails;
};

// Each parameter makes one of the two steps fail. The expectations are the same for both, because
// the caller must not be able to tell them apart by what was left behind.
class LifecycleGraphicsFailure : public LifecycleStart, public ::testing::WithParamInterface<GraphicsFailure> {};

TEST_P(LifecycleGraphicsFailure, RunsNoCallbackNoFrameAndReportsFail) {
    if (GetParam().platformFails) f.platform->createGraphicsResult = quor::FAIL;
    if (GetParam().deviceFails) f.renderer->createDeviceResult = quor::FAIL;

    EXPECT_EQ(e->Start(), quor::FAIL);

    EXPECT_EQ(e->creates, 0);
    EXPECT_EQ(f.platform->frames, 0);
    EXPECT_EQ(e->destroys, 0);
    // The failure comes before any layer is made, so there must be no textures that would need a
    // working device.
    EXPECT_TRUE(e->vLayers.empty());
    EXPECT_TRUE(f.renderer->Matching("CreateTexture").empty());
    EXPECT_FALSE(e->quor_IsRunning());
    // What the thread set up is still released, and the window is still destroyed.
    EXPECT_TRUE(InOrder(Story(journal.Entries()), {"CreateGraphics", "ThreadCleanUp", "ApplicationCleanUp"}));
}

// The instance prefix keeps every Start-running test under the Lifecycle filter.
INSTANTIATE_TEST_SUITE_P(Lifecycle, LifecycleGraphicsFailure,
                         ::testing::Values(GraphicsFailure{"Platform", true, false},
                                           GraphicsFailure{"Device", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleStart, ThreadStartUpFailureEndsTheThreadWithoutCallbacksAndReportsFail) {
    f.platform->threadStartUpResult = quor::FAIL;

    EXPECT_EQ(e->Start(), quor::FAIL);

    EXPECT_EQ(e->creates, 0);
    EXPECT_EQ(f.platform->frames, 0);
    EXPECT_EQ(Count(f.platform->calls, "CreateGraphics"), 0u);
    // ThreadCleanUp is paired with a successful ThreadStartUp, so it is left out here.
    // ApplicationCleanUp belongs to the starting thread, whose own start-up worked, and still runs
    // once.
    EXPECT_EQ(Count(f.platform->calls, "ThreadCleanUp"), 0u);
    EXPECT_EQ(Count(f.platform->calls, "ApplicationCleanUp"), 1u);
}

// Failures before the engine thread exists return at once.
struct WindowFailure {
    const char* name;
    // A pointer to member lets one test body set whichever result field the case names.
    quor::ResultCode lftest::RecordingPlatform::*result;
    // A step that fails is still recorded as called. If ApplicationStartUp fails, the window is
    // not attempted, so 0; if CreateWindowPane itself fails, its one call counts, so 1.
    size_t expectedCreateWindowCalls;
};

class LifecycleWindowFailure : public LifecycleStart, public ::testing::WithParamInterface<WindowFailure> {};

TEST_P(LifecycleWindowFailure, ReturnsFailWithoutStartingTheEngineThread) {
    // The member access in `GetParam().result` binds tighter than `->*`, so the parameter is read
    // first and then applied to the platform.
    f.platform->*GetParam().result = quor::FAIL;

    EXPECT_EQ(e->Start(), quor::FAIL);

    EXPECT_EQ(Count(f.platform->calls, "CreateWindowPane"), GetParam().expectedCreateWindowCalls);
    EXPECT_EQ(Count(f.platform->calls, "ThreadStartUp"), 0u);
    EXPECT_EQ(Count(f.platform->calls, "StartSystemEventLoop"), 0u);
    EXPECT_EQ(e->creates, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, LifecycleWindowFailure,
    ::testing::Values(WindowFailure{"ApplicationStartUp", &lftest::RecordingPlatform::startUpResult, 0},
                      WindowFailure{"CreateWindowPane", &lftest::RecordingPlatform::createWindowResult, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleStart, ApplicationCleanUpFailureAfterACompleteRunReportsFail) {
    StopOnFrames({1});
    // The run itself succeeds and one frame is updated. The failure appears only after the engine
    // thread has finished, and Start() must still report it.
    f.platform->cleanUpResult = quor::FAIL;

    EXPECT_EQ(e->Start(), quor::FAIL);
    EXPECT_EQ(e->updates, 1);
}

TEST_F(LifecycleStart, WindowRequestsMadeBeforeStartReachTheWindowAsItOpens) {
    StopOnFrames({1});
    e->SetWindowTitle("Meadow Run");
    // The sprite is a temporary that ends with this statement, so the icon sent during Start()
    // cannot rely on the caller's object still being there.
    ASSERT_EQ(e->SetWindowIcon(quor::Sprite(4, 2)), quor::OK);
    EXPECT_TRUE(f.platform->titles.empty()) << "no window yet";

    ASSERT_EQ(e->Start(), quor::OK);

    const auto all = journal.Entries();
    EXPECT_TRUE(InOrder(all, {"CreateWindowPane", "SetWindowTitle", "SetWindowIcon 4x2", "ThreadStartUp"}));
    EXPECT_EQ(Count(all, "SetWindowIcon 4x2"), 1u);
    ASSERT_FALSE(f.platform->titles.empty());
    EXPECT_EQ(f.platform->titles[0], "Meadow Run") << "no frame rate before the first report";
}

TEST_F(LifecycleStart, EngineDestroyedAfterTheRunReleasesEveryTextureOnceAfterTheDevice) {
    StopOnFrames({1});
    ASSERT_EQ(e->Start(), quor::OK);
    // Taken before the engine goes away, so the number of textures made can be compared with the
    // number released.
    const auto created = f.renderer->Matching("CreateTexture");
    ASSERT_FALSE(created.empty());

    e.reset(); // on this, the starting thread, as main does

    EXPECT_TRUE(f.renderer->liveTextures.empty());
    std::vector<uint32_t> deleted = f.renderer->deletedTextures;
    // Sorting puts equal ids side by side, which is what adjacent_find needs to detect a double
    // release. The equal sizes below then show that none was missed.
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(std::adjacent_find(deleted.begin(), deleted.end()), deleted.end()) << "a texture was deleted twice";
    EXPECT_EQ(deleted.size(), created.size());
    // Late releases come after the device is gone; the renderer must tolerate them.
    EXPECT_TRUE(InOrder(f.renderer->calls, {"DestroyDevice", "DeleteTexture " + std::to_string(deleted.front())}));
}

TEST_F(LifecycleStart, FrameTimesAreMeasuredAndNonNegative) {
    StopOnFrames({3});
    ASSERT_EQ(e->Start(), quor::OK);
    ASSERT_EQ(e->updateTimes.size(), 3u);
    for (float t : e->updateTimes) EXPECT_GE(t, 0.0f);
}

} // namespace
