// Decals: pictures the GPU draws after the layer they are queued on, at
// sub-pixel positions. Partial, rotated, warped and tinted, and the blend modes.
#include <quor/lumenforge.h>

#include "example_shot.h"

class Decals : public quor::Lumenforge {
public:
    Decals() { sAppName = "Decals"; }

private:
    examples::ShotOnRequest shot;
    quor::Renderable tile;
    float fAngle = 0.0f;

    bool OnUserCreate() override {
        // 16 x 16: white, with a red top-left quarter.
        tile.Create(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) tile.Sprite()->SetPixel(x, y, x < 8 && y < 8 ? quor::RED : quor::WHITE);
        tile.Decal()->Update(); // send the sprite to its GPU texture
        return true;
    }

    bool OnUserUpdate(float dt) override {
        fAngle += dt;
        Clear(quor::VERY_DARK_GREY);
        quor::Decal* d = tile.Decal();

        DrawDecal({8.0f, 8.0f}, d, {2.0f, 2.0f});                                     // whole, twice the size
        DrawPartialDecal({48.0f, 8.0f}, d, {0.0f, 0.0f}, {8.0f, 8.0f}, {4.0f, 4.0f}); // the red quarter only
        DrawDecal({88.0f, 8.0f}, d, {2.0f, 2.0f}, quor::GREEN);                       // tinted: white becomes green
        DrawRotatedDecal({160.0f, 24.0f}, d, fAngle, {8.0f, 8.0f}, {2.0f, 2.0f});     // about its centre
        DrawWarpedDecal(d, std::array<quor::v_2d<float>, 4>{
                               quor::v_2d<float>{200.0f, 8.0f}, {190.0f, 40.0f}, {250.0f, 40.0f}, {236.0f, 8.0f}});

        // Blend modes over a grey bar; the mode stays until changed.
        FillRectDecal({8.0f, 80.0f}, {240.0f, 40.0f}, quor::DARK_GREY);
        const quor::DecalMode modes[] = {quor::DecalMode::NORMAL, quor::DecalMode::ADDITIVE,
                                         quor::DecalMode::MULTIPLICATIVE, quor::DecalMode::WIREFRAME};
        for (int i = 0; i < 4; ++i) {
            SetDecalMode(modes[i]);
            DrawDecal({16.0f + 60.0f * float(i), 88.0f}, d, {1.5f, 1.5f}, quor::Pixel(255, 200, 100));
        }
        SetDecalMode(quor::DecalMode::NORMAL);
        DrawStringDecal({8.0f, 130.0f}, "NORMAL ADD   MULT  WIRE", quor::WHITE);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }
};

int main() {
    Decals app;
    if (app.Construct(256, 240, 2, 2) != quor::OK) return 1;
    return app.Start() == quor::OK ? 0 : 1;
}
