// Meadow Dots: a small game of one's own on the engine, built for the desktop
// and, through lumenforge_add_web_page, for a browser page. It draws a still
// scene from its own tile (assets/tile.png), shapes and text; on its first
// frame it saves a screenshot, shot.png, and says "saved shot.png". In the
// page the file is in the page's memory, and a link offers it for download.
//
//   meadow_dots               play; Escape quits
//   meadow_dots --once        stop once the screenshot is saved
//   meadow_dots --make-assets write assets/tile.png (the tile is drawn here)

#include <cstring>
#include <iostream>
#include <string>

#include <quor/lumenforge.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

// 8 x 8: a flower on grass, drawn pixel by pixel.
quor::Sprite MakeTile() {
    quor::Sprite tile(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile.SetPixel(x, y, quor::Pixel(40, uint8_t(120 + 8 * ((x + y) % 3)), 50));
    const int petals[4][2] = {{3, 2}, {2, 3}, {4, 3}, {3, 4}};
    for (const auto& p : petals) tile.SetPixel(p[0], p[1], quor::Pixel(240, 220, 60));
    tile.SetPixel(3, 3, quor::Pixel(200, 60, 40));
    tile.SetPixel(7, 7, quor::Pixel(0, 0, 0, 0)); // one transparent corner, skipped in MASK mode
    return tile;
}

#ifdef __EMSCRIPTEN__
// Offers a file of the page's in-memory file system for download.
void OfferDownload(const char* file) {
    // JavaScript inside: the formatter would split its operators.
    // clang-format off
    EM_ASM({
        const name = UTF8ToString($0);
        const bytes = FS.readFile("/" + name);
        const link = document.createElement("a");
        link.id = "download";
        link.href = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
        link.download = name;
        link.textContent = "Download " + name;
        document.body.appendChild(link);
    }, file);
    // clang-format on
}
#endif

class MeadowDots : public quor::Lumenforge {
public:
    explicit MeadowDots(bool once) : bOnce(once) { sAppName = "Meadow Dots"; }

    bool OnUserCreate() override {
        if (tile.LoadFromFile("assets/tile.png") != quor::OK) {
            std::cerr << quor::GetLastFileError() << '\n';
            return false;
        }
        SaveScreenshot("shot.png");
        return true;
    }

    bool OnUserUpdate(float) override {
        Clear(quor::Pixel(20, 24, 60));
        SetPixelMode(quor::Pixel::MASK);
        for (int x = 0; x < ScreenWidth(); x += 8) DrawSprite(x, ScreenHeight() - 8, &tile);
        DrawSprite(40, 20, &tile, 2);
        SetPixelMode(quor::Pixel::NORMAL);
        FillCircle(76, 14, 7, quor::YELLOW);
        DrawLine(0, 40, 95, 30, quor::CYAN);
        FillRect(5, 44, 10, 6, quor::MAGENTA);
        DrawString(4, 4, "MEADOW", quor::WHITE);
        if (!bReported && !IsScreenshotPending()) {
            bReported = true;
            if (GetScreenshotResult() == quor::OK) {
                std::cout << "saved shot.png" << std::endl;
#ifdef __EMSCRIPTEN__
                OfferDownload("shot.png");
#endif
            } else {
                std::cout << "screenshot failed: " << quor::GetLastFileError() << std::endl;
            }
            if (bOnce) return false;
        }
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }

private:
    quor::Sprite tile;
    bool bOnce;
    bool bReported = false;
};

} // namespace

int main(int argc, char** argv) {
    const std::string option = argc > 1 ? argv[1] : "";
    if (option == "--make-assets") return MakeTile().SaveToFile("assets/tile.png") == quor::OK ? 0 : 1;
    MeadowDots game(option == "--once");
    if (game.Construct(96, 64, 3, 3) != quor::OK) return 1;
    return game.Start() == quor::OK ? 0 : 1;
}
