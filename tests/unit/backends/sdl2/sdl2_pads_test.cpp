// The SDL2 pad back end driven through SDL's own virtual joysticks, in this
// process, with the engine on the recording fakes: what a real pad reports
// goes the same way from SDL's joystick layer to the engine's queries.

#include <SDL.h>

#include <fstream>
#include <string>
#include <vector>

#include "backends/sdl2/gamepad_device_sdl2.h"
#include "core_fixture.h"
#include "scratch_path.h"

namespace {

using quor::GamepadAxis;
using quor::GamepadButton;

struct RumbleLog {
    std::vector<std::pair<int, int>> calls;
};

int SDLCALL OnRumble(void* user, Uint16 low, Uint16 high) {
    static_cast<RumbleLog*>(user)->calls.emplace_back(low, high);
    return 0;
}

// One virtual pad: attached on construction, its state set through an open
// joystick of our own, detached on Detach or destruction.
class VirtualPad {
public:
    RumbleLog rumble;

    explicit VirtualPad(const char* name, bool bController = true) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = Uint16(bController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN);
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = quor::nGamepadButtons;
        d.button_mask = (1u << quor::nGamepadButtons) - 1;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.name = name;
        // A joystick with a USB id: its GUID holds the id rather than the
        // name, as a real one's does, and a mapping line names that GUID.
        if (!bController) {
            d.vendor_id = 0x1209;
            d.product_id = 0x0001;
        }
        d.userdata = &rumble;
        d.Rumble = OnRumble;
        const int index = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        id = SDL_JoystickInstanceID(joystick);
    }
    ~VirtualPad() { Detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void Button(int b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
    void Axis(int a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }
    // A trigger from 0 to 1: the virtual axis spans the whole range.
    void Trigger(int a, float t) { Axis(a, Sint16(-32768 + int(t * 65535.0f))); }
    SDL_JoystickGUID Guid() const { return SDL_JoystickGetGUID(joystick); }

    void Detach() {
        if (!joystick) return;
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

private:
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;
};

class SdlPads : public ::testing::Test {
protected:
    lfcore::ScriptedEngine e;
    lftest::Fakes f;

    void SetUp() override {
        // The test's own hold on the joystick layer: the virtual pads outlive
        // the engine's controller subsystem. No real pad may take part.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        f = lftest::InstallFakes();
        quor::gamepadDevice = std::make_unique<quor::GamepadDevice_SDL2>();
        ASSERT_EQ(e.Construct(256, 240, 4, 4), quor::OK);
        e.quor_UpdateWindowSize(1024, 960);
    }
    void TearDown() override {
        quor::gamepadDevice.reset();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    void Start() { e.quor_PrepareEngine(); }
    void Frame() { e.quor_CoreUpdate(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (int n = 0; n < quor::nGamepads; ++n) out.push_back(e.IsGamepadConnected(n) ? e.GetGamepadName(n) : "-");
        return out;
    }
};

using Strings = std::vector<std::string>;

TEST_F(SdlPads, PadsPresentAtStartAndPluggedInLaterAreNumberedAndAFifthWaits) {
    VirtualPad a("Pad A");
    Start();
    Frame();
    EXPECT_EQ(Names(), (Strings{"Pad A", "-", "-", "-"}));

    // Hot-plug while running.
    auto b = std::make_unique<VirtualPad>("Pad B");
    VirtualPad c("Pad C"), d("Pad D"), fifth("Pad E");
    Frame();
    EXPECT_EQ(Names(), (Strings{"Pad A", "Pad B", "Pad C", "Pad D"}));

    b->Button(SDL_CONTROLLER_BUTTON_A, true);
    b->Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frame();
    EXPECT_TRUE(e.GetGamepadButton(1, GamepadButton::A).bPressed);
    EXPECT_FLOAT_EQ(e.GetGamepadAxis(1, GamepadAxis::LeftX), 1.0f);

    // Pulled out with A held and the stick over: released and centred, and
    // the waiting pad takes the number.
    b.reset();
    Frame();
    EXPECT_TRUE(e.GetGamepadButton(1, GamepadButton::A).bReleased);
    EXPECT_EQ(e.GetGamepadAxis(1, GamepadAxis::LeftX), 0.0f);
    EXPECT_EQ(Names(), (Strings{"Pad A", "Pad E", "Pad C", "Pad D"}));

    a.Detach();
    Frame();
    EXPECT_EQ(Names(), (Strings{"-", "Pad E", "Pad C", "Pad D"}));
    VirtualPad again("Pad F");
    Frame();
    EXPECT_EQ(Names(), (Strings{"Pad F", "Pad E", "Pad C", "Pad D"}));
}

TEST_F(SdlPads, EveryButtonAndAxisReachesTheQueriesWithItsEdges) {
    VirtualPad pad("Pad");
    Start();
    Frame();
    ASSERT_TRUE(e.IsGamepadConnected(0));
    for (int i = 0; i < quor::nGamepadButtons; ++i) {
        SCOPED_TRACE(testing::Message() << "button " << i);
        pad.Button(i, true);
        Frame();
        for (int j = 0; j < quor::nGamepadButtons; ++j) {
            const auto s = e.GetGamepadButton(0, GamepadButton(j));
            EXPECT_EQ(s.bPressed, i == j);
            EXPECT_EQ(s.bHeld, i == j);
        }
        Frame();
        EXPECT_FALSE(e.GetGamepadButton(0, GamepadButton(i)).bPressed);
        EXPECT_TRUE(e.GetGamepadButton(0, GamepadButton(i)).bHeld);
        pad.Button(i, false);
        Frame();
        // SDL holds back a Guide release until the button has been down a
        // quarter second (as it does for a real pad).
        for (int wait = 0; i == int(GamepadButton::Guide) && wait < 100; ++wait) {
            if (e.GetGamepadButton(0, GamepadButton(i)).bReleased) break;
            SDL_Delay(10);
            Frame();
        }
        EXPECT_TRUE(e.GetGamepadButton(0, GamepadButton(i)).bReleased);
        EXPECT_FALSE(e.GetGamepadButton(0, GamepadButton(i)).bHeld);
    }
    // Sticks to each end (up and left negative), triggers fully pulled.
    struct Case {
        GamepadAxis a;
        Sint16 v;
        float want;
    };
    const Case cases[] = {
        {GamepadAxis::LeftX, 32767, 1.0f},       {GamepadAxis::LeftX, -32768, -1.0f},
        {GamepadAxis::LeftY, 32767, 1.0f},       {GamepadAxis::LeftY, -32768, -1.0f},
        {GamepadAxis::RightX, 32767, 1.0f},      {GamepadAxis::RightX, -32768, -1.0f},
        {GamepadAxis::RightY, 32767, 1.0f},      {GamepadAxis::RightY, -32768, -1.0f},
        {GamepadAxis::LeftTrigger, 32767, 1.0f}, {GamepadAxis::RightTrigger, 32767, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << int(c.a) << " at " << c.v);
        pad.Axis(int(c.a), c.v);
        Frame();
        for (int j = 0; j < quor::nGamepadAxes; ++j)
            EXPECT_NEAR(e.GetGamepadAxis(0, GamepadAxis(j)), int(c.a) == j ? c.want : 0.0f, 1e-4f);
        const bool bTrigger = c.a == GamepadAxis::LeftTrigger || c.a == GamepadAxis::RightTrigger;
        if (bTrigger)
            pad.Trigger(int(c.a), 0.0f);
        else
            pad.Axis(int(c.a), 0);
    }
}

TEST_F(SdlPads, TheDeadZoneAppliesToWhatThePadReports) {
    VirtualPad pad("Pad");
    Start();
    Frame();
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, Sint16(0.1f * 32767));
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, Sint16(0.1f * 32767));
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.1f);
    Frame();
    EXPECT_EQ(e.GetGamepadAxis(0, GamepadAxis::RightX), 0.0f);
    EXPECT_EQ(e.GetGamepadAxis(0, GamepadAxis::RightY), 0.0f);
    EXPECT_EQ(e.GetGamepadAxis(0, GamepadAxis::LeftTrigger), 0.0f);
    e.SetGamepadDeadZone(0.0f);
    EXPECT_NEAR(e.GetGamepadAxis(0, GamepadAxis::RightX), 0.1f, 1e-3f);
    EXPECT_NEAR(e.GetGamepadAxis(0, GamepadAxis::LeftTrigger), 0.1f, 2e-3f);
}

TEST_F(SdlPads, RumbleReachesTheDevice) {
    VirtualPad a("Pad A"), b("Pad B");
    Start();
    Frame();
    e.SetGamepadRumble(1, 1.0f, 0.5f, 0.2f);
    ASSERT_EQ(b.rumble.calls.size(), 1u);
    EXPECT_EQ(b.rumble.calls[0], std::make_pair(65535, 32768));
    EXPECT_TRUE(a.rumble.calls.empty());
    e.SetGamepadRumble(1, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(b.rumble.calls.size(), 2u);
    EXPECT_EQ(b.rumble.calls[1], std::make_pair(0, 0));
}

TEST_F(SdlPads, AJoystickSdlCannotMapBecomesAPadThroughAMappingFile) {
    VirtualPad odd("Odd Stick", false);
    Start();
    Frame();
    EXPECT_FALSE(e.IsGamepadConnected(0));

    char guid[64];
    SDL_JoystickGetGUIDString(odd.Guid(), guid, sizeof guid);
    const std::string file = lftest::ScratchPath("mapping.txt");
    // A and B swapped against the joystick's own numbering.
    std::ofstream(file) << guid << ",Mapped Stick,a:b1,b:b0,leftx:a0,lefty:a1,platform:Linux,\n";
    ASSERT_EQ(e.LoadGamepadMappings(file), quor::OK);
    Frame();
    ASSERT_TRUE(e.IsGamepadConnected(0));
    EXPECT_EQ(e.GetGamepadName(0), "Mapped Stick");
    odd.Button(1, true);
    Frame();
    EXPECT_TRUE(e.GetGamepadButton(0, GamepadButton::A).bPressed);
    EXPECT_FALSE(e.GetGamepadButton(0, GamepadButton::B).bHeld);
}

} // namespace
