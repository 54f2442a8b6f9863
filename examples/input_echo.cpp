// Prints what the engine sees of the keyboard and mouse, one line per change:
//
//   key K pressed|released      K is the quor::Key value
//   mouse B pressed|released    B is 0 left, 1 right, 2 middle
//   wheel N                     120 per notch, positive away from the user
//   pos X Y                     pointer in screen pixels
//   focus 1|0
//
// "ready" comes first, once the first frame runs. Escape quits; like every
// example it also takes LF_EXAMPLE_SHOT and LF_EXAMPLE_QUIT (example_shot.h).

#include <iostream>

#include <quor/lumenforge.h>

#include "example_shot.h"

class InputEcho : public quor::Lumenforge {
public:
    InputEcho() { sAppName = "Input echo"; }

    bool OnUserCreate() override { return true; }

    bool OnUserUpdate(float) override {
        if (first) {
            Say("ready");
            first = false;
        }
        for (int k = 0; k < 256; ++k) Edges("key", k, GetKey(quor::Key(k)));
        for (uint32_t b = 0; b < quor::nMouseButtons; ++b) Edges("mouse", int(b), GetMouse(b));
        if (GetMouseWheel() != 0) Say("wheel", GetMouseWheel());
        if (GetMousePos() != lastPos) {
            lastPos = GetMousePos();
            Say("pos", lastPos.x, lastPos.y);
        }
        if (IsFocused() != lastFocus) {
            lastFocus = IsFocused();
            Say("focus", lastFocus ? 1 : 0);
        }
        Clear(quor::VERY_DARK_BLUE);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }

private:
    // One line, words separated by spaces, flushed: a test reads it while we run.
    template <class... T>
    static void Say(const char* what, T... values) {
        std::cout << what;
        ((std::cout << ' ' << values), ...);
        std::cout << std::endl;
    }

    static void Edges(const char* what, int index, quor::HWButton b) {
        if (b.bPressed) Say(what, index, "pressed");
        if (b.bReleased) Say(what, index, "released");
    }

    examples::ShotOnRequest shot;
    bool first = true;
    bool lastFocus = false;
    quor::v_2d<int> lastPos{-1, -1};
};

int main() {
    InputEcho echo;
    if (echo.Construct(256, 240, 4, 4) != quor::OK) return 1;
    return echo.Start() == quor::OK ? 0 : 1;
}
