// Sprites from a PNG, and a sheet animation. The sheet (four 16 x 16 frames of
// a bouncing ball) is drawn in code and saved as a PNG first, so the example
// needs no art of its own; then it is loaded back like any picture.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <quor/lumenforge.h>

#include "example_shot.h"

class SpritesAnimation : public quor::Lumenforge {
public:
    SpritesAnimation() { sAppName = "Sprites and animation"; }

private:
    examples::ShotOnRequest shot;
    quor::Sprite sheet;
    float fTime = 0.0f;
    static constexpr quor::Pixel frameColour[4] = {quor::DARK_RED, quor::DARK_GREEN, quor::DARK_BLUE,
                                                   quor::DARK_MAGENTA};

    bool OnUserCreate() override {
        const std::string file = (std::filesystem::temp_directory_path() / "lumenforge_sheet.png").string();
        quor::Sprite made(64, 16);
        SetDrawTarget(&made);
        for (int f = 0; f < 4; ++f) {
            FillRect(f * 16, 0, 16, 16, frameColour[f]);
            FillCircle(f * 16 + 8, 4 + f * 3, 3, quor::YELLOW);
        }
        SetDrawTarget(nullptr);
        if (quor::Sprite::loader->SaveImageResource(&made, file) != quor::OK) std::puts("could not save the sheet");
        // NO_FILE is -1, so `!sheet.LoadFromFile(...)` would read a missing file as success.
        if (sheet.LoadFromFile(file) != quor::OK) std::puts("could not load the sheet");
        return true;
    }

    bool OnUserUpdate(float dt) override {
        fTime += dt;
        Clear(quor::VERY_DARK_GREY);
        // The whole sheet at twice its size, then the current frame at four times.
        DrawSprite(16, 16, &sheet, 2);
        const int frame = int(fTime * 8.0f) % 4;
        DrawPartialSprite(96, 96, &sheet, frame * 16, 0, 16, 16, 4);
        // Flipped copies of frame 0.
        DrawPartialSprite(16, 200, &sheet, 0, 0, 16, 16, 1, quor::Sprite::HORIZONTAL);
        DrawPartialSprite(40, 200, &sheet, 0, 0, 16, 16, 1, quor::Sprite::VERTICAL);
        DrawString(16, 60, "sheet.png, 4 frames", quor::WHITE);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }
};

int main() {
    SpritesAnimation app;
    if (app.Construct(256, 240, 2, 2) != quor::OK) return 1;
    return app.Start() == quor::OK ? 0 : 1;
}
