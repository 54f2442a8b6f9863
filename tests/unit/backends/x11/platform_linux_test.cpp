// The X11 platform where no display is needed: failing cleanly without one,
// the window requests it accepts and ignores, and what it hands the renderer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/x11/platform_linux.h"
#include "recording_renderer.h"

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(PlatformLinux, WithoutADisplayFailsWithOneLine) {
    const char* displays[] = {nullptr, ":987654"};
    for (const char* display : displays) {
        SCOPED_TRACE(display ? display : "unset");
        ScopedEnv env("DISPLAY", display);
        quor::Platform_Linux platform;
        quor::v_2d<int> size{1024, 960};
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(platform.CreateWindowPane({30, 30}, size, false), quor::FAIL);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("X display"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(size.x, 1024);
        EXPECT_EQ(size.y, 960);
        // Nothing was opened, so there is nothing to tear down.
        EXPECT_EQ(platform.ApplicationCleanUp(), quor::OK);
    }
}

TEST(PlatformLinux, AcceptsAndIgnoresWindowRequests) {
    quor::Platform_Linux platform;
    EXPECT_EQ(platform.SetWindowSize({1, 2}, {3, 4}), quor::OK);
    EXPECT_EQ(platform.ShowWindowFrame(false), quor::OK);
    EXPECT_EQ(platform.ApplicationStartUp(), quor::OK);
    EXPECT_EQ(platform.ThreadStartUp(), quor::OK);
    EXPECT_EQ(platform.StartSystemEventLoop(), quor::OK);
}

// Keeps the handles CreateDevice was given.
class HandleRenderer : public lftest::RecordingRenderer {
public:
    std::vector<void*> handles;
    quor::ResultCode CreateDevice(std::vector<void*> params, bool bFullScreen, bool bVSYNC) override {
        handles = params;
        return RecordingRenderer::CreateDevice(params, bFullScreen, bVSYNC);
    }
};

// A platform whose handles the test can see and set.
class OpenPlatform : public quor::Platform_Linux {
public:
    using Platform_Linux::ptrDisplay;
    using Platform_Linux::ptrVisualInfo;
    using Platform_Linux::windowHandle;
};

// Puts a renderer in quor::renderer for one test and gives the old one back.
class PlatformGraphics : public ::testing::Test {
protected:
    void SetUp() override {
        auto r = std::make_unique<HandleRenderer>();
        fake = r.get();
        saved = std::exchange(quor::renderer, std::move(r));
        platform.ptrDisplay = &display;
        platform.ptrVisualInfo = &visual;
        platform.windowHandle = 0x2a00005;
    }
    void TearDown() override { quor::renderer = std::move(saved); }

    int display = 0, visual = 0;
    OpenPlatform platform;
    HandleRenderer* fake = nullptr;
    std::unique_ptr<quor::Renderer> saved;
};

TEST_F(PlatformGraphics, HandsTheRendererItsHandlesThenTheViewport) {
    EXPECT_EQ(platform.CreateGraphics(false, false, {88, 0}, {848, 960}), quor::OK);
    // The window id goes by address: the renderer reads it on every use.
    ASSERT_EQ(fake->handles.size(), 3u);
    EXPECT_EQ(fake->handles[0], &display);
    EXPECT_EQ(fake->handles[1], static_cast<void*>(&platform.windowHandle));
    EXPECT_EQ(fake->handles[2], &visual);
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"CreateDevice", "UpdateViewport 88 0 848 960"}));

    fake->calls.clear();
    EXPECT_EQ(platform.ThreadCleanUp(), quor::OK);
    EXPECT_EQ(fake->calls, std::vector<std::string>{"DestroyDevice"});
}

TEST_F(PlatformGraphics, FailedDeviceFailsWithoutTouchingTheViewport) {
    fake->createDeviceResult = quor::FAIL;
    EXPECT_EQ(platform.CreateGraphics(false, true, {0, 0}, {1024, 960}), quor::FAIL);
    EXPECT_EQ(fake->calls, std::vector<std::string>{"CreateDevice"});
}

} // namespace
