// Gamepads: every button and axis of one pad, live. Buttons light up while
// held, the sticks' dots follow them (after the dead zone), the triggers fill
// their bars, and the numbers below give the axes' values. Keys 1 to 4 pick
// the pad, R rumbles it for half a second, Up and Down change the dead zone.
// With no pad the layout shows, unlit. Escape quits.

#include <cstdio>
#include <string>

#include <quor/lumenforge.h>

#include "example_shot.h"

using B = quor::GamepadButton;
using A = quor::GamepadAxis;

class Gamepads : public quor::Lumenforge {
public:
    Gamepads() { sAppName = "Gamepads"; }

private:
    examples::ShotOnRequest shot;
    int pad = 0;

    bool OnUserCreate() override { return true; }

    bool Held(B b) const { return GetGamepadButton(pad, b).bHeld; }

    // A round button with its one-letter label, lit while held.
    void Round(int x, int y, int r, B b, const char* label, quor::Pixel lit) {
        if (Held(b)) FillCircle(x, y, r, lit);
        DrawCircle(x, y, r, quor::GREY);
        DrawString(x - 3, y - 3, label, Held(b) ? quor::BLACK : quor::WHITE);
    }

    // A rectangular button, lit while held.
    void Square(int x, int y, int w, int h, B b) {
        if (Held(b)) FillRect(x, y, w, h, quor::YELLOW);
        DrawRect(x, y, w - 1, h - 1, quor::GREY);
    }

    // A stick: its circle, the dot where it points, filled while pressed in.
    void Stick(int x, int y, A ax, A ay, B press) {
        if (Held(press)) FillCircle(x, y, 18, quor::DARK_CYAN);
        DrawCircle(x, y, 18, quor::GREY);
        const float fx = GetGamepadAxis(pad, ax), fy = GetGamepadAxis(pad, ay);
        FillCircle(x + int(fx * 15.0f), y + int(fy * 15.0f), 3, quor::WHITE);
    }

    // A trigger: a bar filled from the bottom by its value.
    void Trigger(int x, int y, A a) {
        const int h = int(GetGamepadAxis(pad, a) * 30.0f);
        FillRect(x, y + 30 - h, 10, h, quor::GREEN);
        DrawRect(x, y, 9, 29, quor::GREY);
    }

    bool OnUserUpdate(float) override {
        for (int n = 0; n < quor::nGamepads; ++n)
            if (GetKey(quor::Key(int(quor::Key::K1) + n)).bPressed) pad = n;
        if (GetKey(quor::Key::R).bPressed) SetGamepadRumble(pad, 1.0f, 1.0f, 0.5f);
        if (GetKey(quor::Key::UP).bPressed) SetGamepadDeadZone(GetGamepadDeadZone() + 0.05f);
        if (GetKey(quor::Key::DOWN).bPressed) SetGamepadDeadZone(GetGamepadDeadZone() - 0.05f);

        Clear(quor::VERY_DARK_BLUE);
        const std::string name = IsGamepadConnected(pad) ? GetGamepadName(pad).substr(0, 20) : "no pad";
        DrawString(4, 4, "Pad " + std::to_string(pad) + ": " + name, quor::WHITE);

        Trigger(20, 24, A::LeftTrigger);
        Trigger(226, 24, A::RightTrigger);
        Square(36, 44, 40, 10, B::LeftShoulder);
        Square(180, 44, 40, 10, B::RightShoulder);

        // D-pad on the left, face buttons on the right, the three in the middle.
        Square(52, 80, 12, 14, B::DPadUp);
        Square(52, 108, 12, 14, B::DPadDown);
        Square(36, 94, 16, 14, B::DPadLeft);
        Square(64, 94, 16, 14, B::DPadRight);
        Round(200, 116, 8, B::A, "A", quor::GREEN);
        Round(218, 98, 8, B::B, "B", quor::RED);
        Round(182, 98, 8, B::X, "X", quor::BLUE);
        Round(200, 80, 8, B::Y, "Y", quor::YELLOW);
        Round(104, 92, 6, B::Back, "<", quor::WHITE);
        Round(128, 80, 8, B::Guide, "G", quor::WHITE);
        Round(152, 92, 6, B::Start, ">", quor::WHITE);

        Stick(90, 150, A::LeftX, A::LeftY, B::LeftStick);
        Stick(166, 150, A::RightX, A::RightY, B::RightStick);

        char line[64];
        std::snprintf(line, sizeof line, "L %+.2f %+.2f  R %+.2f %+.2f", GetGamepadAxis(pad, A::LeftX),
                      GetGamepadAxis(pad, A::LeftY), GetGamepadAxis(pad, A::RightX), GetGamepadAxis(pad, A::RightY));
        DrawString(4, 184, line, quor::WHITE);
        std::snprintf(line, sizeof line, "LT %.2f  RT %.2f  zone %.2f", GetGamepadAxis(pad, A::LeftTrigger),
                      GetGamepadAxis(pad, A::RightTrigger), GetGamepadDeadZone());
        DrawString(4, 196, line, quor::WHITE);
        DrawString(4, 220, "1-4 pad  R rumble  Up/Down zone", quor::GREY);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }
};

int main() {
    Gamepads demo;
    if (demo.Construct(256, 240, 4, 4) != quor::OK) return 1;
    return demo.Start() == quor::OK ? 0 : 1;
}
