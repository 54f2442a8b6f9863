// The X11 platform where no display is needed: failing cleanly without one,
// and the window requests it accepts and ignores.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "backends/x11/platform_linux.h"

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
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

} // namespace
