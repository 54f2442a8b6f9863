// The output device on a machine with no sound card: it is refused with the
// engine's own reason, and the libraries underneath say nothing on standard
// error (the engine prints its one line); text written while the stream is
// held goes back out when the device opens after all.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/openal/audio_device_openal.h"
#include "backends/openal/held_stderr.h"

namespace {

void WriteRaw(const char* s) { ASSERT_GT(write(STDERR_FILENO, s, std::char_traits<char>::length(s)), 0); }

TEST(HeldStderr, TextWrittenWhileHeldIsDroppedOrHandedBack) {
    struct Case {
        bool bRelease;
        const char* sLogLevel; // ALSOFT_LOGLEVEL, or null for unset
        const char* sWant;
    };
    const Case cases[] = {
        {false, nullptr, "before\nafter\n"},
        {true, nullptr, "before\nheld\nafter\n"},
        // Asked for OpenAL's own log: nothing is held back.
        {false, "3", "before\nheld\nafter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bRelease ? "release" : "discard") + (c.sLogLevel ? ", log level set" : ""));
        if (c.sLogLevel) setenv("ALSOFT_LOGLEVEL", c.sLogLevel, 1);
        testing::internal::CaptureStderr();
        WriteRaw("before\n");
        {
            quor::HeldStderr held;
            WriteRaw("held\n");
            std::fputs("", stderr);
            if (c.bRelease)
                held.Release();
            else
                held.Discard();
        }
        WriteRaw("after\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.sWant);
        unsetenv("ALSOFT_LOGLEVEL");
    }
}

// A fresh process whose sound library finds no card at all, as in CI.
TEST(AudioDeviceOpenAL, NoCardIsRefusedWithOneReasonAndNoLibraryChatter) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "alsa", 1);
            setenv("ALSA_CONFIG_PATH", "/nonexistent", 1);
            unsetenv("ALSOFT_LOGLEVEL");
            quor::AudioDevice_OpenAL device(false);
            std::string sReason;
            const bool bOpened = device.Open(4, sReason);
            std::_Exit(!bOpened && sReason == "OpenAL could not open the default output device" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^$");
}

} // namespace
