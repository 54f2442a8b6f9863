// Saving pictures: a sprite written as a PNG, and a screenshot of the whole
// composed frame (layers and decals). Press I to save the sprite as
// picture.png and F12 for screenshot.png; the result shows on screen.
#include <string>

#include <quor/lumenforge.h>

#include "example_shot.h"

class Screenshot : public quor::Lumenforge {
public:
    Screenshot() { sAppName = "Saving pictures"; }

private:
    examples::ShotOnRequest shot;
    quor::Renderable ring;
    std::string sStatus = "I: picture  F12: screenshot"; // fits the 256-pixel line
    bool bWaiting = false;

    bool OnUserCreate() override {
        ring.Create(32, 32);
        SetDrawTarget(ring.Sprite());
        Clear(quor::BLANK);
        DrawCircle(16, 16, 14, quor::YELLOW);
        DrawCircle(16, 16, 10, quor::GREEN);
        SetDrawTarget(nullptr);
        ring.Decal()->Update();
        return true;
    }

    bool OnUserUpdate(float) override {
        if (GetKey(quor::Key::I).bPressed)
            // A missing folder gives NO_FILE (-1): compare with quor::OK, never `!result`.
            sStatus = quor::Sprite::loader->SaveImageResource(ring.Sprite(), "picture.png") == quor::OK
                          ? "saved picture.png"
                          : "could not save picture.png";
        if (GetKey(quor::Key::F12).bPressed) {
            SaveScreenshot("screenshot.png"); // taken once this frame is composed
            bWaiting = true;
        }
        if (bWaiting && !IsScreenshotPending()) {
            bWaiting = false;
            sStatus = GetScreenshotResult() == quor::OK ? "saved screenshot.png" : "no screenshot";
        }

        Clear(quor::DARK_BLUE);
        FillRect(16, 16, 64, 64, quor::DARK_RED);
        SetPixelMode(quor::Pixel::MASK);   // the see-through middle keeps the red
        DrawSprite(24, 24, ring.Sprite()); // in software, into the layer
        SetPixelMode(quor::Pixel::NORMAL);
        DrawDecal({120.0f, 24.0f}, ring.Decal(), {2.0f, 2.0f}); // on the GPU, over the layer
        DrawString(16, 200, sStatus, quor::WHITE);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }
};

int main() {
    Screenshot app;
    if (app.Construct(256, 240, 2, 2) != quor::OK) return 1;
    return app.Start() == quor::OK ? 0 : 1;
}
