// Pixel modes: how Draw writes each pixel. NORMAL copies, MASK skips pixels
// that are not fully opaque, ALPHA blends by alpha times the blend factor, and
// CUSTOM asks a function of ours for every pixel.
#include <quor/lumenforge.h>

#include "example_shot.h"

class PixelModes : public quor::Lumenforge {
public:
    PixelModes() { sAppName = "Pixel modes"; }

private:
    examples::ShotOnRequest shot;
    quor::Sprite holed{32, 32};

    bool OnUserCreate() override {
        // Opaque yellow with a see-through (alpha 0) square in the middle.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                holed.SetPixel(x, y, (x >= 8 && x < 24 && y >= 8 && y < 24) ? quor::BLANK : quor::YELLOW);
        return true;
    }

    bool OnUserUpdate(float) override {
        Clear(quor::DARK_BLUE);
        const int y = 40;
        SetPixelMode(quor::Pixel::NORMAL);
        DrawSprite(16, y, &holed); // the hole is written too: black, see-through
        SetPixelMode(quor::Pixel::MASK);
        DrawSprite(72, y, &holed); // the hole keeps the blue behind
        SetPixelMode(quor::Pixel::ALPHA);
        SetPixelBlend(0.5f);
        FillRect(128, y, 32, 32, quor::Pixel(255, 255, 255, 255)); // half white over blue
        SetPixelBlend(1.0f);
        // Our own rule: swap red and blue of what is drawn.
        SetPixelMode([](int, int, const quor::Pixel& src, const quor::Pixel&) {
            return quor::Pixel(src.b, src.g, src.r, src.a);
        });
        FillRect(184, y, 32, 32, quor::RED); // comes out blue
        SetPixelMode(quor::Pixel::NORMAL);

        DrawString(16, 90, "NORMAL MASK  ALPHA  CUSTOM", quor::WHITE);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }
};

int main() {
    PixelModes app;
    if (app.Construct(256, 240, 2, 2) != quor::OK) return 1;
    return app.Start() == quor::OK ? 0 : 1;
}
