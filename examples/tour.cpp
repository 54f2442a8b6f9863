// A one-minute tour of the engine: a background layer drawn once, a
// foreground layer redrawn every frame with software shapes, a sprite and
// text, and decals the GPU draws on top. Escape quits.
//
// The picture never changes, so it can be checked pixel by pixel.

#include <memory>

#include <quor/lumenforge.h>

#include "example_shot.h"

class Tour : public quor::Lumenforge {
public:
    Tour() { sAppName = "Tour"; }

    bool OnUserCreate() override {
        // A 16 x 16 sprite made in code, one colour per quarter. A Renderable
        // keeps the sprite and its GPU copy (the decal) together.
        badge.Create(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const quor::Pixel quarter[2][2] = {{quor::Pixel(255, 128, 0), quor::CYAN}, {quor::GREEN, quor::YELLOW}};
                badge.Sprite()->SetPixel(x, y, quarter[y / 8][x / 8]);
            }
        badge.Decal()->Update();

        // Layer 1 sits behind layer 0. It is drawn once; marking it dirty
        // sends it to the GPU on the next frame.
        const uint8_t back = uint8_t(CreateLayer());
        SetDrawTarget(back, true);
        Clear(quor::DARK_BLUE);
        FillCircle(130, 30, 20, quor::YELLOW);
        FillRect(0, 90, 160, 30, quor::DARK_GREEN);
        EnableLayer(back, true);

        SetDrawTarget(nullptr); // back to layer 0
        return true;
    }

    bool OnUserUpdate(float) override {
        // Layer 0 starts transparent each frame, so the background shows through.
        Clear(quor::BLANK);

        // Software drawing: straight into layer 0's pixels.
        FillRect(10, 10, 30, 20, quor::RED);
        DrawRect(8, 8, 33, 23, quor::WHITE);
        DrawLine(0, 89, 159, 89, quor::GREY);
        FillTriangle(120, 88, 135, 70, 150, 88, quor::DARK_GREY);
        DrawCircle(130, 30, 24, quor::WHITE);
        DrawSprite(50, 10, badge.Sprite());
        DrawString(4, 100, "Lumenforge", quor::WHITE);

        // Decals: queued now, drawn by the GPU after layer 0, scaled freely.
        DrawDecal({80.0f, 40.0f}, badge.Decal(), {2.0f, 2.0f});
        FillRectDecal({10.0f, 50.0f}, {20.0f, 20.0f}, quor::GREEN);
        DrawStringDecal({4.0f, 110.0f}, "and decals", quor::CYAN);

        // Additive blue over the red rectangle makes magenta.
        SetDecalMode(quor::DecalMode::ADDITIVE);
        FillRectDecal({30.0f, 20.0f}, {20.0f, 20.0f}, quor::BLUE);
        SetDecalMode(quor::DecalMode::NORMAL);

        return !GetKey(quor::Key::ESCAPE).bPressed;
    }

private:
    quor::Renderable badge;
    examples::ShotOnRequest shot;
};

int main() {
    Tour tour;
    if (tour.Construct(160, 120, 4, 4) != quor::OK) return 1;
    return tour.Start() == quor::OK ? 0 : 1;
}
