// What a program asks of its window: its own title (set before Start), an
// icon (set once the window is open) and full screen, switched with F.
// Prints "ready" on the first frame, "full 1" or "full 0" after each switch,
// and "window W H viewport X Y W H" whenever the window's size changes.
// Draws the screen red, so the letterbox bars are the black around it.

#include <iostream>

#include <quor/lumenforge.h>

class WindowRequests : public quor::Lumenforge {
public:
    WindowRequests() {
        sAppName = "Window requests";
        SetWindowTitle("Meadow Run");
    }

    bool OnUserCreate() override {
        // 2 x 1: opaque orange, then half-transparent blue.
        quor::Sprite icon(2, 1);
        icon.SetPixel(0, 0, quor::Pixel(255, 128, 0));
        icon.SetPixel(1, 0, quor::Pixel(0, 0, 255, 128));
        return SetWindowIcon(icon) == quor::OK;
    }

    bool OnUserUpdate(float) override {
        if (bFirst) {
            Say("ready");
            bFirst = false;
        }
        if (GetKey(quor::Key::F).bPressed) {
            if (SetFullScreen(!IsFullScreen()) != quor::OK) Say("full screen failed");
            Say(IsFullScreen() ? "full 1" : "full 0");
        }
        if (GetWindowSize() != vLastWindow) {
            vLastWindow = GetWindowSize();
            std::cout << "window " << vLastWindow.x << ' ' << vLastWindow.y << " viewport " << vViewportPos.x << ' '
                      << vViewportPos.y << ' ' << vViewportSize.x << ' ' << vViewportSize.y << std::endl;
        }
        Clear(quor::RED);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }

private:
    static void Say(const char* s) { std::cout << s << std::endl; }
    bool bFirst = true;
    quor::vi2d vLastWindow{0, 0};
};

int main() {
    WindowRequests app;
    if (app.Construct(64, 48, 4, 4) != quor::OK) return 1;
    return app.Start() == quor::OK ? 0 : 1;
}
