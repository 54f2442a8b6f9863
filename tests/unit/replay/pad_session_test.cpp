// Pads in recordings: a session played with a pad replays frame for frame,
// and a recording whose pad state was changed in one frame is reported at
// that frame, naming the pads as the input that changed there.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

#include "headless.h"
#include "replay/recording_format.h"
#include "scratch_path.h"
#include "scripted_pads.h"

namespace {

using quor::GamepadAxis;
using quor::GamepadButton;

// Draws pad 0: a dot moved by the left stick, a bar while A is held, and a
// mark in each frame B is pressed. Stops in the frame Start is pressed.
class PadDoodle : public quor::Lumenforge {
public:
    PadDoodle() { sAppName = "PadDoodle"; }
    int frames = 0;
    bool OnUserCreate() override { return true; }
    bool OnUserUpdate(float) override {
        ++frames;
        Clear(quor::BLACK);
        const int x = 16 + int(GetGamepadAxis(0, GamepadAxis::LeftX) * 15.0f);
        const int y = 16 + int(GetGamepadAxis(0, GamepadAxis::LeftY) * 15.0f);
        Draw(x, y, quor::WHITE);
        if (GetGamepadButton(0, GamepadButton::A).bHeld) FillRect(0, 0, 8, 2, quor::GREEN);
        if (GetGamepadButton(0, GamepadButton::B).bPressed) Draw(31, 31, quor::RED);
        if (IsGamepadConnected(0)) DrawString(0, 24, GetGamepadName(0).substr(0, 3));
        return !GetGamepadButton(0, GamepadButton::Start).bPressed;
    }
};

class PadSession : public ::testing::Test {
protected:
    std::string path = lftest::ScratchPath("pad_session.rec");

    void TearDown() override {
        std::remove(path.c_str());
        for (int n = 1; n <= 40; ++n) std::remove((path + ".frame" + std::to_string(n) + ".png").c_str());
        quor::gamepadDevice.reset();
    }

    // A pad connects in frame 2, the stick circles, A is held in frames 6 to
    // 12, B pressed in frame 9, Start in frame 20.
    void Record(PadDoodle& app) {
        ASSERT_EQ(app.Construct(32, 32, 4, 4), quor::OK);
        lftest::InstallFakes();
        auto pads = std::make_unique<lftest::ScriptedPads>();
        pads->onPoll = [](quor::GamepadSink& s, int n) {
            if (n == 2) s.PadAdded(5, "Pad One");
            if (n < 2) return;
            s.PadAxis(5, GamepadAxis::LeftX, int16_t(n % 2 ? 30000 : -20000));
            s.PadAxis(5, GamepadAxis::LeftY, int16_t(n * 1500));
            if (n == 6 || n == 13) s.PadButton(5, GamepadButton::A, n == 6);
            if (n == 9 || n == 10) s.PadButton(5, GamepadButton::B, n == 9);
            if (n == 20) s.PadButton(5, GamepadButton::Start, true);
        };
        quor::gamepadDevice = std::move(pads);
        ASSERT_EQ(app.RecordTo(path), quor::OK);
        ASSERT_EQ(app.Start(), quor::OK);
    }

    quor::ReplayResult Replay() {
        PadDoodle app;
        EXPECT_EQ(app.Construct(32, 32, 4, 4), quor::OK);
        app.UseHeadlessBackend();
        EXPECT_EQ(app.ReplayFrom(path), quor::OK) << app.GetReplayResult().sError;
        EXPECT_EQ(app.Start(), quor::OK);
        return app.GetReplayResult();
    }
};

TEST_F(PadSession, PadPlayReplaysAndAChangedPadFrameIsReportedThere) {
    PadDoodle recorded;
    Record(recorded);
    ASSERT_EQ(recorded.frames, 20);

    const quor::ReplayResult same = Replay();
    EXPECT_TRUE(same.AllMatched()) << "first mismatch " << same.nFirstMismatch << ": " << same.sMismatchInput;

    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string program, error;
    std::vector<quor::RecordedFrame> frames;
    ASSERT_TRUE(quor::DecodeRecording(file.data(), file.size(), program, frames, error)) << error;
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_EQ(frames[1].gamepad.pads[0].sName, "Pad One");

    // A let go early in frame 8; the stick centred in frame 15.
    struct Case {
        int frame;
        void (*edit)(quor::InputPad&);
    };
    const Case cases[] = {
        {8, [](quor::InputPad& p) { p.bButtons[size_t(GamepadButton::A)] = false; }},
        {15, [](quor::InputPad& p) { p.nAxes[size_t(GamepadAxis::LeftX)] = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        std::vector<quor::RecordedFrame> edited = frames;
        c.edit(edited[size_t(c.frame - 1)].gamepad.pads[0]);
        const std::vector<uint8_t> bytes = quor::EncodeRecording(program, edited);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const quor::ReplayResult r = Replay();
        EXPECT_EQ(r.nFirstMismatch, uint64_t(c.frame));
        EXPECT_EQ(r.sMismatchInput, "gamepads");
    }
}

} // namespace
