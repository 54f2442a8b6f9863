#pragma once

// Shared by the core tests: an engine whose callbacks a test can script and
// whose internals it can inspect, and a fixture that brings it up headless.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <quor/lumenforge.h>

#include "headless.h"

namespace lfcore {

class ScriptedEngine : public quor::Lumenforge {
public:
    using Lumenforge::bAtomActive;
    using Lumenforge::bConsoleSuspendTime;
    using Lumenforge::bIntegerScaling;
    using Lumenforge::bKeyNewState;
    using Lumenforge::bManualRender;
    using Lumenforge::bMouseFocus;
    using Lumenforge::bMouseNewState;
    using Lumenforge::bResizePending;
    using Lumenforge::bScreenFollowsWindow;
    using Lumenforge::bTextureTransferSuspended;
    using Lumenforge::fElapsedTime;
    using Lumenforge::fFpsTimer;
    using Lumenforge::input;
    using Lumenforge::nDecalMode;
    using Lumenforge::nDecalStructure;
    using Lumenforge::nFrameCount;
    using Lumenforge::nTargetLayer;
    using Lumenforge::sAppName;
    using Lumenforge::tpFramePrev;
    using Lumenforge::vExtensions;
    using Lumenforge::vInvScreenSize;
    using Lumenforge::vLayers;
    using Lumenforge::vPixelNdc;
    using Lumenforge::vViewportPos;
    using Lumenforge::vViewportSize;

    // Unset hooks keep the engine running.
    std::function<bool()> onCreate;
    std::function<bool(float)> onUpdate;
    std::function<bool()> onDestroy;
    int creates = 0, updates = 0, destroys = 0;
    std::vector<float> updateTimes;
    lftest::CallJournal* journal = nullptr;

    bool OnUserCreate() override {
        ++creates;
        Note("OnUserCreate");
        return onCreate ? onCreate() : true;
    }
    bool OnUserUpdate(float t) override {
        ++updates;
        updateTimes.push_back(t);
        Note("OnUserUpdate");
        return onUpdate ? onUpdate(t) : true;
    }
    bool OnUserDestroy() override {
        ++destroys;
        Note("OnUserDestroy");
        return onDestroy ? onDestroy() : true;
    }

    void Note(const char* what) {
        if (journal) journal->Add(what);
    }
};

// Construct(256, 240, 4, 4), the window reported at 1024 x 960 and the engine
// prepared as the engine thread would, with the recording cleared after.
class HeadlessEngine : public ::testing::Test {
protected:
    ScriptedEngine e;
    lftest::Fakes f;

    void SetUp() override {
        f = lftest::InstallFakes();
        Bring(false);
    }

    void Bring(bool bScreenFollowsWindow) {
        ASSERT_EQ(e.Construct(256, 240, 4, 4, false, false, false, bScreenFollowsWindow), quor::OK);
        e.quor_UpdateWindowSize(1024, 960);
        e.quor_PrepareEngine();
        ASSERT_EQ(e.vLayers.size(), 1u);
        f.renderer->calls.clear();
        f.platform->calls.clear();
    }

    // Renderer calls made by the most recent frame, after its event pump.
    std::vector<std::string> Frame() {
        f.renderer->calls.clear();
        e.quor_CoreUpdate();
        return f.renderer->calls;
    }
};

// True when every entry of want appears in have, in this order.
inline bool InOrder(const std::vector<std::string>& have, const std::vector<std::string>& want) {
    auto it = have.begin();
    for (const auto& w : want) {
        it = std::find(it, have.end(), w);
        if (it == have.end()) return false;
        ++it;
    }
    return true;
}

inline size_t Count(const std::vector<std::string>& have, const std::string& what) {
    return size_t(std::count(have.begin(), have.end(), what));
}

} // namespace lfcore
