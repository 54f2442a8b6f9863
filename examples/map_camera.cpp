// A Tiled map scrolled by a camera that follows an animated character. Run it
// from the repository root: it reads assets/examples/meadow.tmx (with its
// tileset meadow.tsx and meadow_tiles.png) and the character sheet
// assets/characters.png. The pond's water is a Tiled tile animation; the signs
// and the start point come from the map's object layer. Arrows or WASD walk;
// Space reads a sign you stand by. With LUMENFORGE_RELOAD=1, edit the sheets
// or the map while it runs and the change shows in the next frame.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <quor/lumenforge.h>
#include <quor/tilemap.h>

#include "example_shot.h"

class MapCamera : public quor::Lumenforge {
public:
    MapCamera() { sAppName = "Map and camera"; }

private:
    examples::ShotOnRequest shot;
    quor::TileMap map;
    quor::Sprite characters, tiles;
    quor::Camera2D camera;
    // Rows of the character sheet: down, left, right, up.
    quor::Animation walk[4];
    int facing = 0;
    quor::vf2d pos{440.0f, 200.0f}; // the character's feet, world pixels
    std::string sStatus, sSign;
    struct Sign {
        quor::vf2d pos;
        std::string text;
    };
    std::vector<Sign> signs;

    bool OnUserCreate() override {
        if (map.LoadFromFile("assets/examples/meadow.tmx") != quor::OK ||
            characters.LoadFromFile("assets/characters.png") != quor::OK ||
            tiles.LoadFromFile("assets/examples/meadow_tiles.png") != quor::OK) {
            std::printf("%s\n", quor::GetLastFileError().c_str());
            sStatus = "no assets: run from the repository root";
        }
        for (int row = 0; row < 4; ++row) walk[row] = quor::Animation::FromGrid({16, 16}, 4, row * 4, 4, 0.15f);
        ReadObjects();
        if (const auto start = map.FindObjects("start"); !start.empty()) pos = start.front()->vPos;
        camera.SetViewSize(quor::vf2d(GetScreenSize()));
        camera.SetDeadZone({64.0f, 48.0f});
        camera.SetWorldBounds(map);
        camera.CenterOn(pos);
        SetAssetReloadCallback([this](const std::string& sFile) {
            // The map may have new objects; the sheets need nothing.
            if (sFile.ends_with(".tmx")) {
                ReadObjects();
                camera.SetWorldBounds(map);
            }
            const size_t slash = sFile.find_last_of('/');
            std::printf("reloaded %s\n", sFile.substr(slash + 1).c_str());
            std::fflush(stdout);
        });
        return true;
    }

    void ReadObjects() {
        signs.clear();
        for (const quor::MapObject* o : map.FindObjects("sign"))
            signs.push_back({o->vPos, o->properties.GetString("text")});
    }

    // Bushes and water stop the character: the tiles' "solid" property.
    bool Solid(quor::vf2d p) const {
        const quor::vi2d cell{int(std::floor(p.x / 16.0f)), int(std::floor(p.y / 16.0f))};
        for (size_t layer = 0; layer < map.GetLayers().size(); ++layer) {
            const quor::Properties* props = map.GetTileProperties(map.GetTile(layer, cell.x, cell.y));
            if (props != nullptr && props->GetBool("solid")) return true;
        }
        return false;
    }

    bool OnUserUpdate(float dt) override {
        quor::vf2d step{0.0f, 0.0f};
        if (GetKey(quor::Key::LEFT).bHeld || GetKey(quor::Key::A).bHeld) step.x -= 1.0f, facing = 1;
        if (GetKey(quor::Key::RIGHT).bHeld || GetKey(quor::Key::D).bHeld) step.x += 1.0f, facing = 2;
        if (GetKey(quor::Key::UP).bHeld || GetKey(quor::Key::W).bHeld) step.y -= 1.0f, facing = 3;
        if (GetKey(quor::Key::DOWN).bHeld || GetKey(quor::Key::S).bHeld) step.y += 1.0f, facing = 0;
        const bool moving = step.x != 0.0f || step.y != 0.0f;
        const quor::vf2d next = pos + step * (64.0f * dt);
        // Each axis on its own, so the character slides along a wall.
        if (!Solid({next.x, pos.y - 2.0f})) pos.x = next.x;
        if (!Solid({pos.x, next.y - 2.0f})) pos.y = next.y;
        if (moving)
            walk[facing].Update(dt);
        else
            walk[facing].Reset();
        map.Update(dt);
        camera.Follow({pos.x, pos.y - 8.0f});

        sSign.clear();
        for (const Sign& s : signs)
            if (std::fabs(s.pos.x + 8.0f - pos.x) < 20.0f && std::fabs(s.pos.y + 16.0f - pos.y) < 20.0f) sSign = s.text;
        if (GetKey(quor::Key::SPACE).bPressed && !sSign.empty()) {
            std::printf("sign: %s\n", sSign.c_str());
            std::fflush(stdout);
        }

        Clear(quor::BLACK);
        camera.DrawTileMap(*this, map);
        SetPixelMode(quor::Pixel::MASK);
        for (const Sign& s : signs) camera.DrawPartialSprite(*this, quor::vi2d(s.pos), &tiles, {48, 0}, {16, 16});
        camera.DrawAnimation(*this, quor::vi2d(int(std::floor(pos.x)) - 8, int(std::floor(pos.y)) - 16), &characters,
                             walk[facing]);
        SetPixelMode(quor::Pixel::NORMAL);
        if (!sSign.empty()) {
            FillRect(0, 224, 256, 16, quor::VERY_DARK_BLUE);
            DrawString(4, 228, sSign, quor::WHITE);
        }
        if (!sStatus.empty()) DrawString(4, 4, sStatus, quor::YELLOW);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }
};

int main() {
    MapCamera app;
    if (app.Construct(256, 240, 3, 3) != quor::OK) return 1;
    return app.Start() == quor::OK ? 0 : 1;
}
