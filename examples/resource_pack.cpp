// A resource pack: files gathered into one archive whose table of contents is
// scrambled with a key, saved, then loaded again and read from. Here the pack
// holds one PNG made in code, and the picture on screen comes out of the pack.
#include <cstdio>
#include <filesystem>
#include <string>

#include <quor/lumenforge.h>

#include "example_shot.h"

class ResourcePackExample : public quor::Lumenforge {
public:
    ResourcePackExample() { sAppName = "Resource pack"; }

private:
    examples::ShotOnRequest shot;
    quor::Sprite fromPack;
    std::string sStatus;

    bool OnUserCreate() override {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / "lumenforge_pack_example";
        fs::create_directories(dir);
        const fs::path old = fs::current_path();
        fs::current_path(dir); // packs store the paths they were given, so keep them relative

        quor::Sprite badge(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) badge.SetPixel(x, y, (x / 8 + y / 8) % 2 ? quor::CYAN : quor::DARK_MAGENTA);
        bool ok = quor::Sprite::loader->SaveImageResource(&badge, "badge.png") == quor::OK;

        {
            quor::ResourcePack out;
            ok = ok && out.AddFile("badge.png") && out.SavePack("example.pack", "a key of ours");
        }
        quor::ResourcePack in;
        ok = ok && in.LoadPack("example.pack", "a key of ours");
        // Results compare with quor::OK: NO_FILE is -1, and `!result` would miss it.
        ok = ok && fromPack.LoadFromFile("badge.png", &in) == quor::OK;
        fs::current_path(old);

        sStatus = ok ? "read back from example.pack" : "the pack did not work";
        std::puts(sStatus.c_str());
        return true;
    }

    bool OnUserUpdate(float) override {
        Clear(quor::VERY_DARK_BLUE);
        DrawSprite(16, 16, &fromPack, 4);
        DrawString(16, 160, sStatus, quor::WHITE);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }
};

int main() {
    ResourcePackExample app;
    if (app.Construct(256, 240, 2, 2) != quor::OK) return 1;
    return app.Start() == quor::OK ? 0 : 1;
}
