// Keeps the pixel shape with integer scaling, at whatever size the window
// takes: pixel_shape SCREEN_W SCREEN_H PIXEL_W PIXEL_H. F switches full
// screen, Escape quits. Prints "ready" on the first frame, "full 1" or
// "full 0" after each switch, "window W H viewport X Y W H pixel PX PY" when
// the fit changes and "mouse X Y" when the pointer's screen pixel changes.
// Draws the screen red with one green pixel at (10, 5).

#include <cstdlib>
#include <iostream>

#include <quor/lumenforge.h>

class PixelShape : public quor::Lumenforge {
public:
    PixelShape() { sAppName = "Pixel shape"; }

    bool OnUserCreate() override { return true; }

    bool OnUserUpdate(float) override {
        if (bFirst) {
            std::cout << "ready" << std::endl;
            bFirst = false;
        }
        if (GetKey(quor::Key::F).bPressed) {
            if (SetFullScreen(!IsFullScreen()) != quor::OK) std::cout << "full screen failed" << std::endl;
            std::cout << (IsFullScreen() ? "full 1" : "full 0") << std::endl;
        }
        const quor::vi2d fit[4] = {GetWindowSize(), vViewportPos, vViewportSize, GetScreenPixelSize()};
        if (fit[0] != vLast[0] || fit[1] != vLast[1] || fit[2] != vLast[2] || fit[3] != vLast[3]) {
            for (int i = 0; i < 4; ++i) vLast[i] = fit[i];
            std::cout << "window " << fit[0].x << ' ' << fit[0].y << " viewport " << fit[1].x << ' ' << fit[1].y << ' '
                      << fit[2].x << ' ' << fit[2].y << " pixel " << fit[3].x << ' ' << fit[3].y << std::endl;
        }
        if (GetMousePos() != vLastMouse) {
            vLastMouse = GetMousePos();
            std::cout << "mouse " << vLastMouse.x << ' ' << vLastMouse.y << std::endl;
        }
        Clear(quor::RED);
        Draw(10, 5, quor::GREEN);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }

private:
    bool bFirst = true;
    quor::vi2d vLast[4];
    quor::vi2d vLastMouse{-1, -1};
};

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: pixel_shape SCREEN_W SCREEN_H PIXEL_W PIXEL_H\n";
        return 2;
    }
    PixelShape app;
    if (app.Construct(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), false, false,
                      true) != quor::OK)
        return 1;
    app.SetKeepPixelShape(true);
    return app.Start() == quor::OK ? 0 : 1;
}
