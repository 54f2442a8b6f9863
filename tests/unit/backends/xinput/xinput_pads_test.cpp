// The XInput pad back end on a recording fake of XInput's two calls, through
// the gamepad subsystem as the engine drives it; on Windows also the
// system's own library, which with no pad attached must report none.

#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backends/xinput/gamepad_device_xinput.h"
#include "gamepad/gamepad_system.h"

namespace {

using quor::GamepadAxis;
using quor::GamepadButton;
using quor::XInputGamepad;
using quor::XInputState;
using quor::XInputVibration;
namespace xinput = quor::xinput;

// Four slots whose states a test sets, and every call made to them.
struct FakeXInput {
    std::array<bool, 4> connected{};
    std::array<XInputState, 4> states{};
    uint32_t nAbsent = xinput::nDeviceNotConnected; // what an empty slot answers
    std::vector<uint32_t> asked;                    // slots read, in order
    std::vector<std::string> motors;                // "slot low high"
    int nReleased = 0;
    uint64_t nNowMs = 0;

    void Set(uint32_t slot, const XInputGamepad& g) {
        connected[slot] = true;
        ++states[slot].dwPacketNumber;
        states[slot].Gamepad = g;
    }
};
FakeXInput* fake = nullptr;

uint32_t LF_XINPUT_CALL FakeGetState(uint32_t slot, XInputState* s) {
    fake->asked.push_back(slot);
    if (slot >= 4 || !fake->connected[slot]) return fake->nAbsent;
    *s = fake->states[slot];
    return xinput::nSuccess;
}

uint32_t LF_XINPUT_CALL FakeSetState(uint32_t slot, XInputVibration* v) {
    fake->motors.push_back(std::to_string(slot) + " " + std::to_string(v->wLeftMotorSpeed) + " " +
                           std::to_string(v->wRightMotorSpeed));
    return slot < 4 && fake->connected[slot] ? xinput::nSuccess : xinput::nDeviceNotConnected;
}

XInputGamepad Pad(uint16_t buttons = 0) {
    XInputGamepad g{};
    g.wButtons = buttons;
    return g;
}

struct ButtonCase {
    uint16_t bit;
    GamepadButton button;
};

TEST(XInputMapping, EachBitPressesItsOwnButtonAndNoBitPressesGuide) {
    const ButtonCase cases[] = {
        {xinput::A, GamepadButton::A},
        {xinput::B, GamepadButton::B},
        {xinput::X, GamepadButton::X},
        {xinput::Y, GamepadButton::Y},
        {xinput::Back, GamepadButton::Back},
        {xinput::Start, GamepadButton::Start},
        {xinput::LeftThumb, GamepadButton::LeftStick},
        {xinput::RightThumb, GamepadButton::RightStick},
        {xinput::LeftShoulder, GamepadButton::LeftShoulder},
        {xinput::RightShoulder, GamepadButton::RightShoulder},
        {xinput::DPadUp, GamepadButton::DPadUp},
        {xinput::DPadDown, GamepadButton::DPadDown},
        {xinput::DPadLeft, GamepadButton::DPadLeft},
        {xinput::DPadRight, GamepadButton::DPadRight},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.bit);
        for (int b = 0; b < quor::nGamepadButtons; ++b)
            EXPECT_EQ(xinput::Button(Pad(c.bit), GamepadButton(b)), GamepadButton(b) == c.button) << b;
    }
    // Every bit, the undocumented 0x0400 among them: Guide stays up.
    for (int b = 0; b < quor::nGamepadButtons; ++b)
        EXPECT_EQ(xinput::Button(Pad(0xFFFF), GamepadButton(b)), GamepadButton(b) != GamepadButton::Guide) << b;
}

struct AxisCase {
    const char* what;
    XInputGamepad pad;
    GamepadAxis axis;
    int16_t want;
};

XInputGamepad With(int16_t lx, int16_t ly, int16_t rx, int16_t ry, uint8_t lt = 0, uint8_t rt = 0) {
    return XInputGamepad{0, lt, rt, lx, ly, rx, ry};
}

TEST(XInputMapping, SticksTurnYDownAndTriggersSpanTheEnginesRange) {
    const AxisCase cases[] = {
        {"x passes", With(-32768, 0, 0, 0), GamepadAxis::LeftX, -32768},
        {"right x passes", With(0, 0, 32767, 0), GamepadAxis::RightX, 32767},
        {"stick up reads up", With(0, 32767, 0, 0), GamepadAxis::LeftY, -32767},
        {"stick down reads down", With(0, -32767, 0, 0), GamepadAxis::LeftY, 32767},
        {"the far end does not wrap", With(0, 0, 0, -32768), GamepadAxis::RightY, 32767},
        {"right stick up", With(0, 0, 0, 1000), GamepadAxis::RightY, -1000},
        {"trigger released", With(0, 0, 0, 0, 0, 0), GamepadAxis::LeftTrigger, 0},
        {"trigger half", With(0, 0, 0, 0, 128, 0), GamepadAxis::LeftTrigger, 16447},
        {"trigger full", With(0, 0, 0, 0, 0, 255), GamepadAxis::RightTrigger, 32767},
        {"left trigger is not right", With(0, 0, 0, 0, 255, 0), GamepadAxis::RightTrigger, 0},
    };
    for (const AxisCase& c : cases) EXPECT_EQ(xinput::Axis(c.pad, c.axis), c.want) << c.what;
}

// The back end under the gamepad subsystem, on the fake, with a clock the
// test moves.
class XInputPads : public ::testing::Test {
protected:
    FakeXInput x;
    bool bLibrary = true;
    bool bRumble = true;
    quor::InputGamepad record;
    quor::GamepadSystem pads{record};
    std::unique_ptr<quor::GamepadDevice_XInput> device;

    void SetUp() override {
        fake = &x;
        device = std::make_unique<quor::GamepadDevice_XInput>(
            [this] {
                xinput::Api api;
                if (!bLibrary) return api;
                api.fnGetState = &FakeGetState;
                api.fnSetState = bRumble ? &FakeSetState : nullptr;
                api.pLibrary = &x;
                api.fnRelease = [](void* p) { ++static_cast<FakeXInput*>(p)->nReleased; };
                return api;
            },
            [this] { return x.nNowMs; });
    }
    void TearDown() override {
        pads.Shutdown();
        fake = nullptr;
    }
    void Start() { pads.Start(device.get()); }
    // One frame's event step and latch at the given time.
    void Frame(uint64_t ms) {
        x.nNowMs = ms;
        x.asked.clear();
        pads.Poll();
        pads.Latch(record);
    }
};

TEST_F(XInputPads, APadTakesTheLowestFreeNumberWithWhatIsHeldAndReleasesAllWhenItGoes) {
    XInputGamepad held = With(0, 32767, 0, 0, 0, 255); // left stick up, right trigger in
    held.wButtons = xinput::A;
    x.Set(2, held);
    Start();
    Frame(0);
    ASSERT_TRUE(pads.IsConnected(0));
    EXPECT_EQ(pads.Name(0), "XInput pad 3");
    EXPECT_TRUE(pads.Button(0, GamepadButton::A).bPressed);
    EXPECT_FLOAT_EQ(pads.Axis(0, GamepadAxis::LeftY), -1.0f);
    EXPECT_FLOAT_EQ(pads.Axis(0, GamepadAxis::RightTrigger), 1.0f);

    // A change reaches the next frame: A let go, B pressed, the stick down.
    XInputGamepad moved = With(0, -32767, 0, 0, 0, 255);
    moved.wButtons = xinput::B;
    x.Set(2, moved);
    Frame(16);
    EXPECT_TRUE(pads.Button(0, GamepadButton::A).bReleased);
    EXPECT_TRUE(pads.Button(0, GamepadButton::B).bPressed);
    EXPECT_FLOAT_EQ(pads.Axis(0, GamepadAxis::LeftY), 1.0f);

    // A second pad, in slot 0, takes number 1: the first keeps its number.
    x.Set(0, Pad());
    Frame(1000);
    EXPECT_EQ(pads.Name(0), "XInput pad 3");
    EXPECT_EQ(pads.Name(1), "XInput pad 1");

    x.connected[2] = false;
    Frame(1016);
    EXPECT_FALSE(pads.IsConnected(0));
    EXPECT_TRUE(pads.Button(0, GamepadButton::B).bReleased);
    EXPECT_EQ(pads.Axis(0, GamepadAxis::LeftY), 0.0f);
    EXPECT_EQ(pads.Axis(0, GamepadAxis::RightTrigger), 0.0f);
    EXPECT_TRUE(pads.IsConnected(1));
}

TEST_F(XInputPads, EmptySlotsAreAskedAboutOnceASecondAndPadsEveryFrame) {
    using Asked = std::vector<uint32_t>;
    x.Set(1, Pad());
    Start();
    Frame(0);
    EXPECT_EQ(x.asked, (Asked{0, 1, 2, 3}));
    x.Set(3, Pad(xinput::Y)); // plugged in between probes
    for (uint64_t ms : {16, 500, 999}) {
        Frame(ms);
        EXPECT_EQ(x.asked, Asked{1}) << ms;
    }
    EXPECT_FALSE(pads.IsConnected(1));
    Frame(1000);
    EXPECT_EQ(x.asked, (Asked{0, 1, 2, 3}));
    EXPECT_EQ(pads.Name(1), "XInput pad 4");
    EXPECT_TRUE(pads.Button(1, GamepadButton::Y).bPressed);
    // Going is seen at once.
    x.connected[1] = false;
    Frame(1016);
    EXPECT_EQ(x.asked, (Asked{1, 3}));
    EXPECT_FALSE(pads.IsConnected(0));
}

TEST_F(XInputPads, RumbleRunsForItsTimeAndTheFrameStepStopsIt) {
    x.Set(1, Pad());
    Start();
    Frame(0);
    pads.Rumble(0, 1.0f, 0.5f, 0.25f);
    EXPECT_EQ(x.motors, (std::vector<std::string>{"1 65535 32768"}));
    Frame(249);
    EXPECT_EQ(x.motors.size(), 1u);
    Frame(250);
    EXPECT_EQ(x.motors.back(), "1 0 0");
    Frame(300);
    EXPECT_EQ(x.motors.size(), 2u); // stopped once

    // No time stops at once; a number with no pad sends nothing.
    pads.Rumble(0, 1.0f, 1.0f, 5.0f);
    pads.Rumble(0, 1.0f, 1.0f, 0.0f);
    pads.Rumble(1, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(x.motors, (std::vector<std::string>{"1 65535 32768", "1 0 0", "1 65535 65535", "1 0 0"}));

    // Shutting down stops running motors and lets the library go.
    pads.Rumble(0, 0.25f, 0.0f, 5.0f);
    pads.Shutdown();
    EXPECT_EQ(x.motors.back(), "1 0 0");
    EXPECT_EQ(x.nReleased, 1);
}

TEST_F(XInputPads, WithoutTheLibraryOrItsRumbleThereAreNoPadsOrNoMotorsAndNoCrash) {
    bLibrary = false;
    testing::internal::CaptureStderr();
    Start();
    Frame(0);
    Frame(2000);
    pads.Rumble(0, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Lumenforge: gamepads are off: no XInput library (xinput1_4.dll or xinput9_1_0.dll)\n");
    EXPECT_TRUE(x.asked.empty());
    EXPECT_FALSE(pads.IsConnected(0));
    pads.Shutdown();

    // A library with no XInputSetState still gives pads.
    bLibrary = true;
    bRumble = false;
    x.Set(0, Pad(xinput::Start));
    Start();
    Frame(0);
    pads.Rumble(0, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(pads.Button(0, GamepadButton::Start).bPressed);
    EXPECT_TRUE(x.motors.empty());

    // Any failure other than "not connected" counts as the pad gone.
    x.nAbsent = 5;
    x.connected[0] = false;
    Frame(16);
    EXPECT_FALSE(pads.IsConnected(0));
    EXPECT_TRUE(pads.Button(0, GamepadButton::Start).bReleased);
}

#ifdef _WIN32
TEST(XInputSystem, TheSystemLibraryLoadsAndWithNoPadAttachedReportsNone) {
    xinput::Api api = xinput::LoadSystemLibrary();
    ASSERT_NE(api.fnGetState, nullptr);
    EXPECT_NE(api.fnSetState, nullptr);
    std::cout << "XInput from " << api.sLibrary << '\n';
    for (uint32_t slot = 0; slot < 4; ++slot) {
        XInputState s{};
        EXPECT_EQ(api.fnGetState(slot, &s), xinput::nDeviceNotConnected) << slot;
    }
    // Kept loaded: the library may have threads of its own running.
    EXPECT_EQ(api.fnRelease, nullptr);

    // The back end the Windows build installs, as the engine drives it.
    auto device = quor::MakeGamepadDevice_XInput();
    quor::InputGamepad record;
    quor::GamepadSystem pads(record);
    pads.Start(device.get());
    for (int frame = 0; frame < 3; ++frame) {
        pads.Poll();
        pads.Latch(record);
    }
    pads.Rumble(0, 1.0f, 1.0f, 0.1f);
    for (int n = 0; n < quor::nGamepads; ++n) {
        EXPECT_FALSE(pads.IsConnected(n)) << n;
        EXPECT_EQ(pads.Name(n), "");
        EXPECT_FALSE(pads.Button(n, GamepadButton::A).bHeld);
    }
    EXPECT_EQ(device->AddMappings("030000005e0400008e02000000000000,pad,a:b0,\n"), quor::OK);
    pads.Shutdown();
}
#endif

} // namespace
