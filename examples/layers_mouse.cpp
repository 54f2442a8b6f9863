// The mouse, layers and layer offsets. Layer 1, behind layer 0, holds two
// stripes drawn once; its offset slides the picture (the edge texels repeat,
// as the layer clamps). Layer 0 is cleared to transparent each frame and only
// holds a box and a cross-hair at the mouse. Drag with the left button held
// to slide the back layer; the wheel changes its zoom.
#include <quor/lumenforge.h>

#include "example_shot.h"

class LayersMouse : public quor::Lumenforge {
public:
    LayersMouse() { sAppName = "Mouse and layers"; }

private:
    examples::ShotOnRequest shot;
    uint8_t back = 0;
    quor::v_2d<float> offset{0.25f, 0.0f};
    float zoom = 1.0f;

    bool OnUserCreate() override {
        back = uint8_t(CreateLayer());
        SetDrawTarget(back, true);
        FillRect(0, 0, 128, 240, quor::DARK_GREEN);
        FillRect(128, 0, 128, 240, quor::DARK_BLUE);
        EnableLayer(back, true);
        SetDrawTarget(nullptr);
        return true;
    }

    bool OnUserUpdate(float) override {
        // Mouse positions are in screen pixels; offsets in texture units (1 = the whole layer).
        if (GetMouse(quor::Mouse::LEFT).bHeld) offset = quor::v_2d<float>(GetMousePos()) / 256.0f;
        zoom *= GetMouseWheel() > 0 ? 0.9f : GetMouseWheel() < 0 ? 1.1f : 1.0f;
        SetLayerOffset(back, offset);
        SetLayerScale(back, zoom, zoom);

        Clear(quor::BLANK);
        FillRect(8, 8, 24, 24, quor::RED);
        const quor::v_2d<int> m = GetMousePos();
        DrawLine(m.x - 6, m.y, m.x + 6, m.y, quor::WHITE);
        DrawLine(m.x, m.y - 6, m.x, m.y + 6, quor::WHITE);
        DrawString(40, 12, "drag: offset  wheel: zoom", quor::WHITE);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }
};

int main() {
    LayersMouse app;
    if (app.Construct(256, 240, 2, 2) != quor::OK) return 1;
    return app.Start() == quor::OK ? 0 : 1;
}
