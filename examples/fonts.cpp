// Loaded fonts: a bitmap pixel font (Unifont's PCF) in several scripts, the
// same font's outlines anti-aliased at a size between its pixels, an image
// font cut from a sheet drawn here, and decal text. The fonts come from
// Debian's unifont packages (fonts-unifont, xfonts-unifont); see
// docs/fonts.md for where to find fonts a game may ship.
#include <iostream>
#include <string>

#include <quor/lumenforge.h>

#include "example_shot.h"

class Fonts : public quor::Lumenforge {
public:
    Fonts() { sAppName = "Fonts"; }

private:
    examples::ShotOnRequest shot;
    quor::Font pixel, smooth, sheet;
    std::string sMissing;

    bool OnUserCreate() override {
        if (pixel.LoadFromFile("/usr/share/fonts/X11/misc/unifont.pcf.gz", 16) != quor::OK ||
            smooth.LoadFromFile("/usr/share/fonts/opentype/unifont/unifont.otf", 22, nullptr,
                                quor::Font::ANTIALIASED) != quor::OK)
            sMissing = quor::GetLastFileError();
        // An image font for the digits: 5 x 7 cells, ink drawn from a
        // seven-segment pattern of our own, one cell per digit.
        static const uint8_t segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
        quor::Sprite digits(50, 7);
        for (int d = 0; d < 10; ++d) {
            const int ox = d * 5;
            const auto on = [&](int s) { return (segments[d] >> s) & 1; };
            for (int i = 0; i < 4; ++i) {
                if (on(0)) digits.SetPixel(ox + i, 0, quor::WHITE);
                if (on(6)) digits.SetPixel(ox + i, 3, quor::WHITE);
                if (on(3)) digits.SetPixel(ox + i, 6, quor::WHITE);
            }
            for (int j = 0; j < 4; ++j) {
                if (on(5)) digits.SetPixel(ox, j, quor::WHITE);
                if (on(1)) digits.SetPixel(ox + 3, j, quor::WHITE);
                if (on(4)) digits.SetPixel(ox, 3 + j, quor::WHITE);
                if (on(2)) digits.SetPixel(ox + 3, 3 + j, quor::WHITE);
            }
        }
        for (int i = 0; i < 50 * 7; ++i)
            if (digits.GetData()[i] != quor::WHITE) digits.GetData()[i] = quor::BLANK;
        return sheet.LoadFromSprite(digits, U'0', {5, 7}) == quor::OK;
    }

    bool OnUserUpdate(float) override {
        Clear(quor::Pixel(24, 28, 48));
        if (!sMissing.empty()) {
            DrawString(4, 4, "Install fonts-unifont and\nxfonts-unifont:", quor::YELLOW);
            DrawString(4, 28, sMissing.substr(0, 30), quor::WHITE);
            return !GetKey(quor::Key::ESCAPE).bPressed;
        }
        DrawString(4, 2, "Pixel font, 16 px:", quor::GREY, 1, &pixel);
        DrawString(4, 20, "Grüße · Ωμέγα · Жар-птица", quor::WHITE, 1, &pixel);
        DrawString(4, 38, "שלום · 中文 · 日本語 · 한국어", quor::CYAN, 1, &pixel);
        DrawString(4, 56, "╔══╦══╗ ▲ ★ ☺ ♪ ∑ ≠ ∞", quor::YELLOW, 1, &pixel);
        DrawString(4, 78, "Scale 2", quor::GREEN, 2, &pixel);
        DrawString(4, 116, "Anti-aliased, 22 px", quor::WHITE, 1, &smooth);
        DrawString(4, 142, "Ωμέγα Жизнь", quor::Pixel(255, 180, 120), 1, &smooth);
        DrawString(4, 172, "Image font:", quor::GREY, 1, &pixel);
        DrawString(100, 174, "0123456789", quor::RED, 2, &sheet);
        DrawStringDecal({4.0f, 200.0f}, "Decals: same glyphs, queued", quor::MAGENTA, {1.0f, 1.0f}, &pixel);
        const quor::v_2d<int> size = GetTextSize("Scale 2", &pixel);
        DrawRect(4, 78, size.x * 2, size.y * 2, quor::DARK_GREEN);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }
};

int main() {
    Fonts app;
    if (app.Construct(256, 240, 2, 2) != quor::OK) return 1;
    return app.Start() == quor::OK ? 0 : 1;
}
