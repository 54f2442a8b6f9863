// A newcomer's first game: a player from a PNG walked with the arrow keys,
// shapes, text, a decal, and F12 for a screenshot. Quor names are qualified:
// the key names (quor::S, quor::A, ...) would clash with a program's own under
// `using namespace quor`.
#include <cstdio>
#include <string>

#include <quor/lumenforge.h>

class FirstGame : public quor::Lumenforge {
public:
    FirstGame() { sAppName = "First game"; }

private:
    quor::Sprite player;
    quor::Renderable star;
    quor::v_2d<float> pos{120.0f, 100.0f};
    quor::v_2d<float> vel{0.0f, 0.0f};
    float angle = 0.0f;

    bool OnUserCreate() override {
        // Results are compared with quor::OK: a missing file is NO_FILE (-1),
        // which `!result` would read as success.
        if (player.LoadFromFile("player.png") != quor::OK) {
            // No art yet: a 16 x 16 stand-in, saved so the next run finds it.
            player.SetSize(16, 16);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    player.SetPixel(x, y, (x + y) % 4 ? quor::Pixel(40, 160, 220) : quor::WHITE);
            if (quor::Sprite::loader->SaveImageResource(&player, "player.png") != quor::OK)
                std::puts("could not save player.png");
        }
        star.Create(8, 8);
        SetDrawTarget(star.Sprite());
        Clear(quor::BLANK);
        FillCircle(4, 4, 3, quor::YELLOW);
        SetDrawTarget(nullptr);
        star.Decal()->Update();
        return true;
    }

    bool OnUserUpdate(float dt) override {
        if (GetKey(quor::Key::ESCAPE).bPressed) return false;
        vel = {0.0f, 0.0f};
        if (GetKey(quor::Key::LEFT).bHeld) vel += {-1.0f, 0.0f};
        if (GetKey(quor::Key::RIGHT).bHeld) vel += {1.0f, 0.0f};
        if (GetKey(quor::Key::UP).bHeld) vel += {0.0f, -1.0f};
        if (GetKey(quor::Key::DOWN).bHeld) vel += {0.0f, 1.0f};
        const float speed = 60.0f;
        if (vel != quor::v_2d<float>{0.0f, 0.0f}) pos += vel.norm() * speed * dt;
        angle += dt;

        Clear(quor::VERY_DARK_BLUE);
        DrawRect(4, 4, ScreenWidth() - 9, ScreenHeight() - 9, quor::DARK_CYAN);
        FillTriangle(20, 200, 60, 200, 40, 170, quor::DARK_GREEN);
        DrawLine(0, 0, ScreenWidth() - 1, ScreenHeight() - 1, quor::DARK_GREY, 0xF0F0F0F0);
        SetPixelMode(quor::Pixel::MASK);
        DrawSprite(quor::v_2d<int>(pos), &player);
        SetPixelMode(quor::Pixel::NORMAL);
        DrawString(8, 8, "Arrows walk, F12 saves shot.png", quor::WHITE);
        DrawRotatedDecal({200.0f, 40.0f}, star.Decal(), angle, {4.0f, 4.0f}, {3.0f, 3.0f});

        if (GetKey(quor::Key::F12).bPressed) SaveScreenshot("shot.png");
        return true;
    }
};

int main() {
    FirstGame game;
    if (game.Construct(256, 240, 3, 3) != quor::OK) return 1;
    return game.Start() == quor::OK ? 0 : 1;
}
