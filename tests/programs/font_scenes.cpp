// Draws the same text with loaded fonts twice, in software into layer 0 and
// then as decals over a cleared layer 0, and saves each frame as composed
// (SaveScreenshot), so a window test can hold the two to each other.
//
//   font_scenes FONT_FILE DIR    writes DIR/software.png and DIR/decals.png;
//                                exits with 2 when the font does not load.

#include <iostream>
#include <string>

#include <quor/lumenforge.h>

namespace {

using quor::Pixel;

const std::string kText = "Grüße, Ωμέγα! Жизнь ═╬═ שלום\n中文字 ½ fin\t\xFF end";

class FontScenes : public quor::Lumenforge {
public:
    FontScenes(std::string file, std::string dir) : sFile(std::move(file)), sDir(std::move(dir)) {
        sAppName = "Font scenes";
    }

    bool OnUserCreate() override {
        if (font.LoadFromFile(sFile, 16) != quor::OK) {
            std::cerr << quor::GetLastFileError() << '\n';
            nExit = 2;
            return false;
        }
        // An image font from a sheet made here: cell k of 6 x 8 has ink in
        // columns 0 .. k % 5 of rows k % 3 .. 6.
        quor::Sprite sheet(60, 16);
        for (int k = 0; k < 20; ++k)
            for (int x = 0; x <= k % 5; ++x)
                for (int y = k % 3; y <= 6; ++y) sheet.SetPixel((k % 10) * 6 + x, (k / 10) * 8 + y, quor::WHITE);
        if (pixelFont.LoadFromSprite(sheet, U'a', {6, 8}) != quor::OK) return false;
        return true;
    }

    bool OnUserUpdate(float) override {
        if (IsScreenshotPending()) return true;
        if (nFrame == 2) return false;
        Clear(Pixel(20, 30, 60));
        if (nFrame == 0) {
            DrawString(3, 2, kText, quor::WHITE, 1, &font);
            DrawString(5, 40, "Ωx2 文", quor::YELLOW, 2, &font);
            DrawString(150, 44, "abcdefghij\nklmnopqrst", quor::GREEN, 1, &pixelFont);
            SaveScreenshot(sDir + "/software.png");
        } else {
            DrawStringDecal({3, 2}, kText, quor::WHITE, {1, 1}, &font);
            DrawStringDecal({5, 40}, "Ωx2 文", quor::YELLOW, {2, 2}, &font);
            DrawStringDecal({150, 44}, "abcdefghij\nklmnopqrst", quor::GREEN, {1, 1}, &pixelFont);
            SaveScreenshot(sDir + "/decals.png");
        }
        ++nFrame;
        return true;
    }

    int nExit = 0;

private:
    std::string sFile, sDir;
    quor::Font font, pixelFont;
    int nFrame = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: font_scenes FONT_FILE DIR\n";
        return 1;
    }
    FontScenes app(argv[1], argv[2]);
    if (app.Construct(256, 80, 3, 3) != quor::OK) return 1;
    if (app.Start() != quor::OK) return 1;
    return app.nExit;
}
