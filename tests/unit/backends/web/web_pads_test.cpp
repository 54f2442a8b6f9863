// A page's pad, as the Gamepad API lists it, read into the engine's buttons
// and axes: the standard layout whole, an unknown layout as far as it can be.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "backends/web/web_pads.h"

namespace {

using quor::GamepadAxis;
using quor::GamepadButton;

// The last report of each button and axis.
struct LastReport final : quor::GamepadSink {
    std::array<bool, quor::nGamepadButtons> bButtons{};
    std::array<int, quor::nGamepadAxes> nAxes{};
    int nReports = 0;
    void PadAdded(int32_t, const std::string&) override {}
    void PadRemoved(int32_t) override {}
    void PadButton(int32_t nId, GamepadButton b, bool bDown) override {
        EXPECT_EQ(nId, 2);
        bButtons[size_t(b)] = bDown;
        ++nReports;
    }
    void PadAxis(int32_t nId, GamepadAxis a, int16_t nValue) override {
        EXPECT_EQ(nId, 2);
        nAxes[size_t(a)] = nValue;
        ++nReports;
    }
    int Down() const {
        int n = 0;
        for (bool b : bButtons) n += b;
        return n;
    }
};

// A pad of 17 buttons and 4 axes, all at rest.
struct Page {
    std::array<int, 17> pressed{};
    std::array<double, 17> values{};
    std::array<double, 4> axes{};
    quor::web::PadView View(bool bStandard, int nButtons = 17, int nAxes = 4) const {
        return {bStandard, nButtons, pressed.data(), values.data(), nAxes, axes.data()};
    }
};

TEST(WebPads, EachOfTheStandardLayoutsButtonsIsItsOwnButton) {
    const struct {
        int slot;
        GamepadButton b;
    } cases[] = {
        {0, GamepadButton::A},
        {1, GamepadButton::B},
        {2, GamepadButton::X},
        {3, GamepadButton::Y},
        {4, GamepadButton::LeftShoulder},
        {5, GamepadButton::RightShoulder},
        {8, GamepadButton::Back},
        {9, GamepadButton::Start},
        {10, GamepadButton::LeftStick},
        {11, GamepadButton::RightStick},
        {12, GamepadButton::DPadUp},
        {13, GamepadButton::DPadDown},
        {14, GamepadButton::DPadLeft},
        {15, GamepadButton::DPadRight},
        {16, GamepadButton::Guide},
    };
    for (const auto& c : cases) {
        Page page;
        page.pressed[size_t(c.slot)] = 1;
        LastReport got;
        quor::web::ReportPad(2, page.View(true), got);
        EXPECT_EQ(got.nReports, quor::nGamepadButtons + quor::nGamepadAxes);
        EXPECT_TRUE(got.bButtons[size_t(c.b)]) << "slot " << c.slot;
        EXPECT_EQ(got.Down(), 1) << "slot " << c.slot;
    }
    // The triggers are buttons 6 and 7 there, read by how far they are in.
    Page page;
    page.pressed[6] = page.pressed[7] = 1;
    page.values[6] = 1.0;
    page.values[7] = 0.5;
    LastReport got;
    quor::web::ReportPad(2, page.View(true), got);
    EXPECT_EQ(got.Down(), 0);
    EXPECT_EQ(got.nAxes[size_t(GamepadAxis::LeftTrigger)], 32767);
    EXPECT_EQ(got.nAxes[size_t(GamepadAxis::RightTrigger)], 16384);
}

TEST(WebPads, AxesAreTheSticksInOrderAndWhatIsMissingOrNotANumberRests) {
    Page page;
    page.axes = {-1.0, 0.5, 2.0, std::numeric_limits<double>::quiet_NaN()};
    LastReport got;
    quor::web::ReportPad(2, page.View(true), got);
    EXPECT_EQ(got.nAxes[size_t(GamepadAxis::LeftX)], -32767);
    EXPECT_EQ(got.nAxes[size_t(GamepadAxis::LeftY)], 16384);
    EXPECT_EQ(got.nAxes[size_t(GamepadAxis::RightX)], 32767); // held to the rim
    EXPECT_EQ(got.nAxes[size_t(GamepadAxis::RightY)], 0);

    // A pad with no Guide button and a single stick: the rest is released and centred.
    page.pressed.fill(1);
    page.values.fill(1.0);
    page.axes = {0.25, 0.25, 1.0, 1.0};
    LastReport few;
    quor::web::ReportPad(2, page.View(true, 16, 2), few);
    EXPECT_FALSE(few.bButtons[size_t(GamepadButton::Guide)]);
    EXPECT_EQ(few.Down(), quor::nGamepadButtons - 1);
    EXPECT_EQ(few.nAxes[size_t(GamepadAxis::LeftX)], 8192);
    EXPECT_EQ(few.nAxes[size_t(GamepadAxis::RightX)], 0);
    EXPECT_EQ(few.nAxes[size_t(GamepadAxis::RightY)], 0);
}

TEST(WebPads, AnUnknownLayoutGivesTheLeftStickAndTheFaceButtonsOnly) {
    Page page;
    page.pressed.fill(1);
    page.values.fill(1.0);
    // Unknown pads often list a trigger at rest as -1 among their axes.
    page.axes = {0.5, -0.5, -1.0, -1.0};
    LastReport got;
    quor::web::ReportPad(2, page.View(false), got);
    for (GamepadButton b : {GamepadButton::A, GamepadButton::B, GamepadButton::X, GamepadButton::Y})
        EXPECT_TRUE(got.bButtons[size_t(b)]);
    EXPECT_EQ(got.Down(), 4);
    EXPECT_EQ(got.nAxes[size_t(GamepadAxis::LeftX)], 16384);
    EXPECT_EQ(got.nAxes[size_t(GamepadAxis::LeftY)], -16384);
    for (GamepadAxis a :
         {GamepadAxis::RightX, GamepadAxis::RightY, GamepadAxis::LeftTrigger, GamepadAxis::RightTrigger})
        EXPECT_EQ(got.nAxes[size_t(a)], 0);
}

// Comings and goings, as "+id name" and "-id".
struct Arrivals final : quor::GamepadSink {
    std::vector<std::string> log;
    void PadAdded(int32_t nId, const std::string& sName) override {
        log.push_back("+" + std::to_string(nId) + " " + sName);
    }
    void PadRemoved(int32_t nId) override { log.push_back("-" + std::to_string(nId)); }
    void PadButton(int32_t, GamepadButton, bool) override {}
    void PadAxis(int32_t, GamepadAxis, int16_t) override {}
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST(WebPads, APlaceThatChangesPadsBetweenFramesReportsTheOldOneGoneAndTheNewOneCome) {
    using Log = std::vector<std::string>;
    const Page page;
    const std::string sLong(100, 'x');
    quor::web::PadPlaces places;
    Arrivals got;
    const struct {
        int place;
        const char* name; // null: nothing there
        bool bStandard;
        Log want;
    } frames[] = {
        {0, "Pad One", true, {"+0 Pad One"}},
        {0, "Pad One", true, {}},
        {3, "Pad Two", true, {"+3 Pad Two"}},
        // Another pad in the place between two frames, by name or by layout.
        {0, "Pad Three", true, {"-0", "+0 Pad Three"}},
        {0, "Pad Three", false, {"-0", "+0 Pad Three"}},
        {0, nullptr, false, {"-0"}},
        {0, nullptr, false, {}},
        // A long name is kept to the page's limit and still names the same pad next frame.
        {1, sLong.c_str(), true, {"+1 " + sLong.substr(0, 63)}},
        {1, sLong.c_str(), true, {}},
        // Places the page cannot have are not followed.
        {16, "Pad Four", true, {}},
        {-1, "Pad Four", true, {}},
    };
    for (const auto& f : frames) {
        places.See(f.place, f.name, page.View(f.bStandard), got);
        EXPECT_EQ(got.Take(), f.want) << "place " << f.place << " " << (f.name ? f.name : "(empty)");
    }
    // Forgotten after a close: the pads still there come anew.
    places.Clear();
    places.See(3, "Pad Two", page.View(true), got);
    EXPECT_EQ(got.Take(), Log{"+3 Pad Two"});
}

} // namespace
