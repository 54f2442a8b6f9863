// The gamepad subsystem through the engine's calls, with a scripted back end:
// numbering, release on disconnect, edges, the dead zone, rumble, mappings.

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "gamepad/gamepad_device.h"
#include "gamepad/gamepad_system.h"
#include "scratch_path.h"
#include "scripted_pads.h"

namespace {

using quor::GamepadAxis;
using quor::GamepadButton;

using lftest::ScriptedPads;

// Drives the engine by hand over a scripted back end. Back-end events are scripted first and
// checked after the next Frame, which is when the engine takes them up.
class Pads : public ::testing::Test {
protected:
    lfcore::ScriptedEngine e;
    lftest::Fakes f;
    // Not owned here: the global gamepadDevice owns the object, so this pointer holds from SetUp
    // until TearDown resets that global.
    ScriptedPads* pads = nullptr;

    void SetUp() override {
        f = lftest::InstallFakes();
        auto device = std::make_unique<ScriptedPads>();
        // Taken before the move, because device is null afterwards and the tests still need to
        // script the object.
        pads = device.get();
        quor::gamepadDevice = std::move(device);
        ASSERT_EQ(e.Construct(256, 240, 4, 4), quor::OK);
        e.quor_UpdateWindowSize(1024, 960);
    }
    void TearDown() override { quor::gamepadDevice.reset(); }
    // Kept out of SetUp so that a test can arrange a failing open, or load mappings, before the
    // engine opens the back end.
    void Start() { e.quor_PrepareEngine(); }
    void Frame() { e.quor_CoreUpdate(); }
    // Which pad numbers are connected, by name.
    std::vector<std::string> Numbers() const {
        std::vector<std::string> out;
        // A free number gives "-" instead of being skipped, so the index in the result is the
        // pad's number.
        for (int n = 0; n < quor::nGamepads; ++n) out.push_back(e.IsGamepadConnected(n) ? e.GetGamepadName(n) : "-");
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(Pads, NumbersAreKeptWhileConnectedAndTheLowestFreeGoesToTheNextPad) {
    Start();
    // The ids belong to the back end and the numbers to the engine: id 10 becomes number 0, and id
    // 13 number 3, the last one there is.
    for (int id : {10, 11, 12, 13, 14}) pads->Add(id, "pad" + std::to_string(id));
    Frame();
    // The fifth waits.
    EXPECT_EQ(Numbers(), (Names{"pad10", "pad11", "pad12", "pad13"}));

    pads->Remove(11);
    Frame();
    // The waiting pad takes the freed number; the others keep theirs.
    EXPECT_EQ(Numbers(), (Names{"pad10", "pad14", "pad12", "pad13"}));

    // Nobody is waiting now, so numbers 0 and 2 stay empty. Pads 14 and 13 must not slide down to
    // fill them.
    pads->Remove(10);
    pads->Remove(12);
    Frame();
    EXPECT_EQ(Numbers(), (Names{"-", "pad14", "-", "pad13"}));
    // Both 0 and 2 are free and the lower one is taken.
    pads->Add(20, "pad20");
    Frame();
    EXPECT_EQ(Numbers(), (Names{"pad20", "pad14", "-", "pad13"}));
    // A removal of a pad never seen, or a report for it, changes nothing.
    pads->Remove(99);
    pads->Button(99, GamepadButton::A, true);
    Frame();
    EXPECT_EQ(Numbers(), (Names{"pad20", "pad14", "-", "pad13"}));
    // Number 0 is connected here, so a report for the unknown id 99 that fell through to the first
    // pad would show up as a held A.
    EXPECT_FALSE(e.GetGamepadButton(0, GamepadButton::A).bHeld);
}

TEST_F(Pads, ButtonsGiveEdgesPerFrameAndADisconnectReleasesAndCentres) {
    Start();
    pads->Add(1, "pad");
    // Reports queued behind the Add, with no frame between, must count in the same frame in which
    // the pad connects.
    pads->Button(1, GamepadButton::DPadLeft, true);
    pads->Axis(1, GamepadAxis::LeftX, 32767);
    pads->Axis(1, GamepadAxis::RightTrigger, 32767);
    Frame();
    auto b = e.GetGamepadButton(0, GamepadButton::DPadLeft);
    EXPECT_TRUE(b.bPressed && b.bHeld && !b.bReleased);
    // Full deflection gives 1 whatever the dead zone z is, since (1 - z) / (1 - z) = 1.
    EXPECT_FLOAT_EQ(e.GetGamepadAxis(0, GamepadAxis::LeftX), 1.0f);
    EXPECT_FLOAT_EQ(e.GetGamepadAxis(0, GamepadAxis::RightTrigger), 1.0f);

    // No new report comes in: held is a state that lasts, while pressed is true for one frame
    // only.
    Frame();
    b = e.GetGamepadButton(0, GamepadButton::DPadLeft);
    EXPECT_TRUE(!b.bPressed && b.bHeld && !b.bReleased);

    // Down and up between two frames leaves no trace, like a key.
    pads->Button(1, GamepadButton::B, true);
    pads->Button(1, GamepadButton::B, false);
    Frame();
    b = e.GetGamepadButton(0, GamepadButton::B);
    EXPECT_FALSE(b.bPressed || b.bHeld || b.bReleased);

    pads->Remove(1);
    Frame();
    // The back end never reported the button up or the stick centred. The disconnect itself must
    // produce the release edge, and it can still be read on number 0 although no pad is there any
    // more.
    b = e.GetGamepadButton(0, GamepadButton::DPadLeft);
    EXPECT_TRUE(!b.bPressed && !b.bHeld && b.bReleased);
    EXPECT_EQ(e.GetGamepadAxis(0, GamepadAxis::LeftX), 0.0f);
    EXPECT_EQ(e.GetGamepadAxis(0, GamepadAxis::RightTrigger), 0.0f);
    EXPECT_FALSE(e.IsGamepadConnected(0));
    EXPECT_EQ(e.GetGamepadName(0), "");
}

TEST_F(Pads, EachButtonAndAxisReachesItsOwnQuery) {
    Start();
    pads->Add(7, "pad");
    Frame();
    for (int i = 0; i < quor::nGamepadButtons; ++i) {
        SCOPED_TRACE(i);
        pads->Button(7, GamepadButton(i), true);
        Frame();
        // Every button is checked against the one pressed, so two buttons swapped or sharing a
        // slot fail here.
        for (int j = 0; j < quor::nGamepadButtons; ++j)
            EXPECT_EQ(e.GetGamepadButton(0, GamepadButton(j)).bPressed, i == j);
        // The release gets a frame of its own, because a press and a release inside one frame
        // would cancel out.
        pads->Button(7, GamepadButton(i), false);
        Frame();
        EXPECT_TRUE(e.GetGamepadButton(0, GamepadButton(i)).bReleased);
    }
    for (int i = 0; i < quor::nGamepadAxes; ++i) {
        SCOPED_TRACE(i);
        pads->Axis(7, GamepadAxis(i), 32767);
        Frame();
        for (int j = 0; j < quor::nGamepadAxes; ++j)
            EXPECT_FLOAT_EQ(e.GetGamepadAxis(0, GamepadAxis(j)), i == j ? 1.0f : 0.0f);
        // No Frame follows: the zero is taken up by the next round's Frame, which then expects
        // this axis to be back at 0.
        pads->Axis(7, GamepadAxis(i), 0);
    }
}

// With stick length l and zone z, the wanted length is 0 when l <= z and (l - z) / (1 - z)
// otherwise, with l limited to 1. The direction stays as it was.
struct DeadZoneCase {
    float fZone;
    int16_t x, y;         // left stick as reported
    float fWantX, fWantY; // after the dead zone
};

TEST_F(Pads, TheDeadZoneIsRadialAndRescaledToStartAtZero) {
    Start();
    pads->Add(1, "pad");
    Frame();
    const float k = 32767.0f;
    // Worked through: (0.14, 0.05) has length 0.149, just inside 0.15, so both axes give 0. For
    // 0.2 the result is 0.05 / 0.85 = 0.059. With a zone of 0.5, 0.75 becomes 0.25 / 0.5 = 0.5.
    const DeadZoneCase cases[] = {
        {0.15f, 0, 0, 0, 0},
        // Within the circle on both axes together, though x alone is near its edge.
        {0.15f, int16_t(0.14f * k), int16_t(0.05f * k), 0, 0},
        // Just past the edge: a small value, not a jump to 0.15.
        {0.15f, int16_t(0.2f * k), 0, (0.2f - 0.15f) / 0.85f, 0},
        // Direction kept, length rescaled: (0.6, 0.8) has length 1.
        {0.15f, int16_t(0.6f * k), int16_t(0.8f * k), 0.6f, 0.8f},
        // Corners beyond the rim are limited to length 1.
        {0.15f, 32767, 32767, std::sqrt(0.5f), std::sqrt(0.5f)},
        // -32768 reaches -1, up is negative y.
        {0.15f, -32768, -32768, -std::sqrt(0.5f), -std::sqrt(0.5f)},
        {0.0f, int16_t(0.1f * k), 0, 0.1f, 0},
        {0.5f, 0, int16_t(0.75f * k), 0, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fZone << ": " << c.x << ", " << c.y);
        e.SetGamepadDeadZone(c.fZone);
        pads->Axis(1, GamepadAxis::LeftX, c.x);
        pads->Axis(1, GamepadAxis::LeftY, c.y);
        Frame();
        // The tolerance covers the cut to whole int16 steps: 0.2 * 32767 = 6553.4 is reported as
        // 6553.
        EXPECT_NEAR(e.GetGamepadAxis(0, GamepadAxis::LeftX), c.fWantX, 1e-3f);
        EXPECT_NEAR(e.GetGamepadAxis(0, GamepadAxis::LeftY), c.fWantY, 1e-3f);
        // The other stick is its own circle.
        EXPECT_EQ(e.GetGamepadAxis(0, GamepadAxis::RightX), 0.0f);
    }
    // Triggers: the same zone on one axis.
    e.SetGamepadDeadZone(0.15f);
    pads->Axis(1, GamepadAxis::LeftTrigger, int16_t(0.1f * k));
    // (0.575 - 0.15) / 0.85 = 0.5, while the 0.1 on the other trigger lies inside the zone and
    // reads 0.
    pads->Axis(1, GamepadAxis::RightTrigger, int16_t(0.575f * k));
    Frame();
    EXPECT_EQ(e.GetGamepadAxis(0, GamepadAxis::LeftTrigger), 0.0f);
    EXPECT_NEAR(e.GetGamepadAxis(0, GamepadAxis::RightTrigger), 0.5f, 1e-3f);
    // Out-of-range zones are held to 0..0.99, NaN is ignored.
    e.SetGamepadDeadZone(-1.0f);
    EXPECT_EQ(e.GetGamepadDeadZone(), 0.0f);
    e.SetGamepadDeadZone(5.0f);
    EXPECT_FLOAT_EQ(e.GetGamepadDeadZone(), 0.99f);
    e.SetGamepadDeadZone(std::nanf(""));
    EXPECT_FLOAT_EQ(e.GetGamepadDeadZone(), 0.99f);
}

TEST_F(Pads, RumbleReachesTheNumberedPadInTheBackEndsUnits) {
    Start();
    pads->Add(40, "a");
    pads->Add(41, "b");
    Frame();
    // Drops what starting has logged, so that the comparison below sees the rumble calls alone.
    pads->calls.clear();
    // Number 1 is id 41. Strengths 0..1 become 0..65535, so 0.5 is 32767.5 and rounds up to 32768,
    // and 0.25 seconds becomes 250 milliseconds.
    e.SetGamepadRumble(1, 1.0f, 0.5f, 0.25f);
    // 1e12 seconds does not fit in 32 bits as milliseconds, so the time stops at 4294967295, the
    // largest value.
    e.SetGamepadRumble(0, 2.0f, -1.0f, 1e12f); // strengths and time held to range
    e.SetGamepadRumble(0, 1.0f, 1.0f, 0.0f);   // no time: stop
    e.SetGamepadRumble(2, 1.0f, 1.0f, 1.0f);   // no pad 2
    e.SetGamepadRumble(-1, 1.0f, 1.0f, 1.0f);
    // Three entries for five calls: the ones for numbers 2 and -1 must not reach the back end at
    // all.
    EXPECT_EQ(pads->calls, (Names{"Rumble 41 65535 32768 250", "Rumble 40 65535 0 4294967295", "Rumble 40 0 0 0"}));
}

TEST_F(Pads, EveryCallIsSafeBeforeStartOutOfRangeAndAfterShutDown) {
    // Run before the start and again after the shutdown. The numbers lie below the range, at both
    // ends of it, just past it and far past it.
    auto probe = [&] {
        for (int n : {-1, 0, 3, 4, 1000}) {
            EXPECT_FALSE(e.IsGamepadConnected(n));
            EXPECT_EQ(e.GetGamepadName(n), "");
            EXPECT_FALSE(e.GetGamepadButton(n, GamepadButton::A).bHeld);
            EXPECT_FALSE(e.GetGamepadButton(n, GamepadButton(200)).bHeld);
            EXPECT_EQ(e.GetGamepadAxis(n, GamepadAxis::LeftX), 0.0f);
            EXPECT_EQ(e.GetGamepadAxis(n, GamepadAxis(200)), 0.0f);
            e.SetGamepadRumble(n, 1, 1, 1);
        }
    };
    probe();
    EXPECT_TRUE(pads->calls.empty());
    Start();
    pads->Add(1, "pad");
    pads->Button(1, GamepadButton::A, true);
    Frame();
    EXPECT_TRUE(e.GetGamepadButton(0, GamepadButton::A).bHeld);
    // Out of range on a live pad.
    EXPECT_FALSE(e.GetGamepadButton(0, GamepadButton(200)).bHeld);
    EXPECT_EQ(e.GetGamepadAxis(0, GamepadAxis(6)), 0.0f);
    e.quor_GetGamepadSystem()->Shutdown();
    // Close is the last call the device gets. The log is then emptied, so any rumble sent on by
    // the second probe would show.
    EXPECT_EQ(pads->calls.back(), "Close");
    pads->calls.clear();
    probe();
    EXPECT_TRUE(pads->calls.empty());
    // Button A was held when the system shut down, so the state must have been reset to its
    // default and not merely left unread.
    EXPECT_EQ(e.input.gamepad, quor::InputGamepad{});
}

TEST_F(Pads, NoBackEndOrOneThatCannotOpenMeansNoPads) {
    // Set before Start, because that is when the back end is opened.
    pads->bOpenResult = false;
    pads->Add(1, "pad");
    Start();
    Frame();
    EXPECT_FALSE(e.IsGamepadConnected(0));
    e.SetGamepadRumble(0, 1, 1, 1);
    // After a failed open nothing more is asked of the device, neither the rumble nor a close.
    EXPECT_EQ(pads->calls, (Names{"Open"}));
}

TEST_F(Pads, MappingsAreReadFromTheFileAndHandedToTheBackEndWhenItOpens) {
    const std::string good = lftest::ScratchPath("good_mappings.txt");
    const std::string none = lftest::ScratchPath("no_mappings.txt");
    std::ofstream(good) << "# a comment\n\n"
                           "03000000de2800000000000000000000,Test Pad,a:b0,b:b1,platform:Linux,\n";
    // One comment and one malformed line: the file can be read but yields no mapping, which gives
    // FAIL and not NO_FILE.
    std::ofstream(none) << "# nothing but comments\nnot a mapping\n";
    EXPECT_EQ(e.LoadGamepadMappings(lftest::ScratchPath("missing.txt")), quor::NO_FILE);
    EXPECT_EQ(e.LoadGamepadMappings(none), quor::FAIL);
    EXPECT_EQ(e.LoadGamepadMappings(good), quor::OK);
    // Text loaded before the start is kept by the engine, and is handed over only after Open.
    EXPECT_TRUE(pads->calls.empty());
    Start();
    // Opening with ate puts the position at the end, so tellg gives the file's size. The whole
    // text is expected, comment included, and nothing from the file that failed.
    const std::string sAdd = "AddMappings " + std::to_string(std::ifstream(good, std::ios::ate).tellg());
    EXPECT_EQ(pads->calls, (Names{"Open", sAdd}));
    // Once open, at once.
    EXPECT_EQ(e.LoadGamepadMappings(good), quor::OK);
    EXPECT_EQ(pads->calls.back(), sAdd);
}

} // namespace
