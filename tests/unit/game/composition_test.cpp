#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_fixture.h"

#include "backends/libpng/image_loader_libpng.h"

namespace {

using gametest::makeGame;
using quor::Key;

const std::string kAssets = std::string(LF_SOURCE_DIR) + "/assets/";

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// What one screen pixel should show, worked out from the sheets alone: the
// world pixel under it (camera in pixels), the floor, then a wall or the
// creature where the map has one, then the player's cell on top.
struct Expected {
    // The engine installs the PNG loader; these sheets may be read before any engine exists.
    bool loader = quor::Sprite::loader || (quor::Sprite::loader = std::make_unique<quor::ImageLoader_LibPNG>());
    quor::Sprite background{kAssets + "background.png"};
    quor::Sprite characters{kAssets + "characters.png"};
    quor::Sprite creatures{kAssets + "tamling/tamling151.png"};

    quor::Pixel at(const Wildroam& g, int camPxX, int camPxY, int playerPxX, int playerPxY, int frame, int row, int x,
                   int y) const {
        const int wx = x + camPxX, wy = y + camPxY;
        const int tx = floorDiv(wx, 16), ty = floorDiv(wy, 16);
        const int ix = wx - tx * 16, iy = wy - ty * 16;
        const bool onMap = tx >= 0 && ty >= 0 && tx < 20 && ty < 20;
        const wchar_t t = onMap ? g.worldMap[size_t(ty * 20 + tx)] : L' ';

        quor::Pixel p = background.GetPixel(80 + ix, 80 + iy);
        quor::Pixel over = quor::BLANK;
        if (t == L'#') over = background.GetPixel(ix, 80 + iy);
        if (t == L'p') over = creatures.GetPixel((g.wildId % 14) * 16 + ix, (g.wildId / 14) * 16 + iy);
        if (over.a == 255) p = over;

        const int cx = x - playerPxX, cy = y - playerPxY;
        if (cx >= 0 && cy >= 0 && cx < 16 && cy < 16) {
            const quor::Pixel c = characters.GetPixel(frame * 16 + cx, row * 16 + cy);
            if (c.a == 255) p = c;
        }
        return p;
    }
};

TEST(WildroamPicture, LayerZeroMatchesTheSheets) {
    const Expected sheets;
    ASSERT_EQ(sheets.background.Size().x, 96) << "run from a checkout with its assets";

    const struct {
        const char* name;
        int px, py;       // player tile before the frame
        Key held;         // Key::NONE: standing
        int camX, camY;   // camera, in pixels
        int drawX, drawY; // where the player appears
        int frame, row;   // its cell in the character sheet
    } cases[] = {
        {"first frame: player over the creature", 1, 1, Key::NONE, 0, 0, 16, 16, 0, 0},
        {"top-left corner", 0, 0, Key::NONE, 0, 0, 0, 0, 0, 0},
        {"bottom-right corner, camera held at (4, 5)", 19, 19, Key::NONE, 64, 80, 240, 224, 0, 0},
        {"middle: half-tile vertical scroll", 10, 9, Key::NONE, 32, 24, 128, 120, 0, 0},
        {"mid-step right: the camera follows", 10, 9, Key::D, 38, 24, 128, 120, 1, 2},
        {"mid-step up through the gap in the wall", 2, 11, Key::W, 0, 50, 32, 120, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = makeGame();
        g->playerX = c.px;
        g->playerY = c.py;
        if (c.held != Key::NONE) g->hold(c.held);
        g->frame(0.1f);

        int wrong = 0;
        std::string firstWrong;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 256; ++x) {
                const quor::Pixel want = sheets.at(*g, c.camX, c.camY, c.drawX, c.drawY, c.frame, c.row, x, y);
                if (g->screen().GetPixel(x, y) != want && wrong++ == 0)
                    firstWrong = std::to_string(x) + ", " + std::to_string(y);
            }
        EXPECT_EQ(wrong, 0) << "first at " << firstWrong;
    }
}

} // namespace
