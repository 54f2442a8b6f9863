// Composes a fixed set of scenes, one after another, and saves each as the
// renderer composed it (SaveScreenshot), so the window tests can set the
// pictures of two renderers side by side. Nothing depends on time.
//
//   renderer_scenes DIR    writes DIR/<scene>.png for each scene; before the
//                          last one it prints "resize" and waits until the
//                          window has been given another size (up to 20 s),
//                          so that scene is drawn letterboxed.

#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

namespace {

using quor::DecalMode;
using quor::DecalStructure;
using quor::Pixel;
using vf = quor::v_2d<float>;

// Steps through the table kScenes, drawing one scene per update: Reset restores the shared layer
// and decal state, the scene's method draws, and a screenshot is requested under the scene's name.
// The index moves on at once, but the next scene waits until that screenshot is no longer pending.
// Scenes share the layers and test pictures made in OnUserCreate, so each one clears the layers it
// draws on. The last scene also waits for the window size to differ from the one Reset recorded
// before the first.
class Scenes : public quor::Lumenforge {
public:
    explicit Scenes(std::string dir) : sDir(std::move(dir)) { sAppName = "Renderer scenes"; }

    bool OnUserCreate() override {
        // A 16 x 16 picture with opaque, translucent and empty texels.
        sprite.Create(16, 16, false, true);
        // Columns 0 and 1 are fully transparent. In the others, rows 0 to 7 are opaque and rows 8
        // to 15 have alpha 60 + 10y, from 140 to 210.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                sprite.Sprite()->SetPixel(x, y,
                                          Pixel(uint8_t(x * 16), uint8_t(y * 16), uint8_t(255 - x * 8),
                                                uint8_t(x < 2 ? 0 : (y < 8 ? 255 : 60 + y * 10))));
        // Create ran before the pixels were written, so the decal needs this Update to show them.
        sprite.Decal()->Update();
        // The same picture sampled bilinearly, clamped and repeating.
        for (int i = 0; i < 2; ++i) {
            // The last argument is the clamp flag: filtered[0] clamps at the edge, filtered[1]
            // repeats.
            filtered[i].Create(16, 16, true, i == 0);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) filtered[i].Sprite()->SetPixel(x, y, sprite.Sprite()->GetPixel(x, y));
            filtered[i].Decal()->Update();
        }
        // Layer 0 is there already; these become layers 1 to 3, the numbers that Reset and the
        // scenes use.
        for (int i = 1; i <= 3; ++i) CreateLayer();
        return true;
    }

    bool OnUserUpdate(float) override {
        if (scene >= kScenes.size()) return false;
        if (IsScreenshotPending()) return true; // the last request is taken at the end of that frame
        if (scene == kScenes.size() - 1) {
            if (!bAskedResize) {
                // endl flushes, so a test reading this through a pipe sees the request at once.
                // bAskedResize keeps it to a single line while later updates wait.
                std::cout << "resize" << std::endl;
                bAskedResize = true;
                tAsked = std::chrono::steady_clock::now();
            }
            const bool resized = GetWindowSize() != vFirstWindow;
            // Leaves without drawing or advancing, so the check runs again next frame. After 20
            // seconds the scene is drawn at whatever size the window has.
            if (!resized && std::chrono::steady_clock::now() - tAsked < std::chrono::seconds(20)) return true;
        }
        // Must come before the scene: the previous one may have left layers enabled, scaled or
        // tinted, or a custom render function on layer 3.
        Reset();
        (this->*kScenes[scene].draw)();
        SaveScreenshot(sDir + "/" + kScenes[scene].name + ".png");
        ++scene;
        return true;
    }

private:
    struct Scene {
        const char* name;
        void (Scenes::*draw)();
    };
    static const std::vector<Scene> kScenes;

    // Layer pictures and the pixel mode are not restored here, so a scene has to clear the layers
    // it shows and set the pixel mode back itself, as Layers does.
    void Reset() {
        // A width of 0 means not recorded yet, so only the size seen before the first scene is
        // kept.
        if (vFirstWindow.x == 0) vFirstWindow = GetWindowSize();
        for (uint8_t l = 1; l <= 3; ++l) {
            EnableLayer(l, false);
            SetLayerOffset(l, 0.0f, 0.0f);
            SetLayerScale(l, 1.0f, 1.0f);
            SetLayerTint(l, quor::WHITE);
            SetLayerCustomRenderFunction(l, nullptr);
        }
        SetDrawTarget(nullptr);
        SetDecalMode(DecalMode::NORMAL);
        SetDecalStructure(DecalStructure::FAN);
    }

    // Background layer 3, a shifted and zoomed tinted layer 2, a hidden
    // layer 1 over them, and layer 0 translucent on top.
    void Layers() {
        SetDrawTarget(uint8_t(3), true);
        Clear(quor::DARK_BLUE);
        FillCircle(64, 60, 40, quor::YELLOW);
        EnableLayer(3, true);
        SetDrawTarget(uint8_t(2), true);
        Clear(quor::BLANK);
        for (int i = 0; i < 8; ++i) FillRect(i * 16, i * 14, 12, 10, Pixel(255, uint8_t(i * 30), 0, 200));
        EnableLayer(2, true);
        SetLayerOffset(2, 0.13f, -0.07f);
        SetLayerScale(2, 0.75f, 1.3f);
        SetLayerTint(2, Pixel(200, 255, 128, 230));
        // Layer 1 is painted solid red but not enabled, and Reset has switched it off, so red over
        // the whole picture would mean that a hidden layer was composed.
        SetDrawTarget(uint8_t(1), true);
        Clear(quor::RED);
        SetDrawTarget(nullptr);
        Clear(quor::BLANK);
        SetPixelMode(Pixel::ALPHA);
        FillRect(10, 10, 50, 30, Pixel(0, 255, 0, 128));
        SetPixelMode(Pixel::NORMAL);
        DrawRect(70, 70, 40, 30, quor::WHITE);
        DrawDecal({80.0f, 20.0f}, sprite.Decal(), {2.0f, 2.0f});
    }

    // A custom render function stands in for layer 3; it composes layer 1's
    // picture at half size through the manual path, and layer 1 is also
    // composed as usual, zoomed in twice, over it.
    void Custom() {
        SetDrawTarget(uint8_t(1), true);
        Clear(quor::BLANK);
        FillTriangle(5, 5, 100, 20, 30, 110, Pixel(0, 255, 255, 200));
        EnableLayer(1, true);
        SetLayerOffset(1, 0.0f, 0.0f);
        SetLayerScale(1, 0.5f, 0.5f);
        EnableLayer(3, true);
        // The function stays on layer 3 after this scene ends; the next Reset removes it.
        SetLayerCustomRenderFunction(3, [this] { adv_FlushLayer(1); });
        SetDrawTarget(nullptr);
        Clear(quor::BLANK);
        DrawString(4, 100, "custom", quor::WHITE);
    }

    void Decals() {
        Clear(Pixel(40, 40, 60));
        quor::Decal* d = sprite.Decal();
        DrawDecal({2.0f, 2.0f}, d);
        DrawDecal({20.0f, 2.0f}, d, {1.5f, 0.75f}, Pixel(255, 128, 64, 200));
        DrawPartialDecal({46.0f, 2.0f}, d, {4.0f, 4.0f}, {8.0f, 8.0f}, {2.0f, 2.0f});
        // This overload takes a target size instead of a scale: 9 x 13 texels are stretched to 11
        // x 23 pixels, by a different factor on each axis.
        DrawPartialDecal({66.0f, 2.0f}, {11.0f, 23.0f}, d, {3.0f, 1.0f}, {9.0f, 13.0f});
        // The centre (8, 8) is the middle of the 16 x 16 picture, so it turns in place around
        // (100, 12).
        DrawRotatedDecal({100.0f, 12.0f}, d, 0.6f, {8.0f, 8.0f}, {1.3f, 1.3f});
        DrawPartialRotatedDecal({118.0f, 12.0f}, d, -1.1f, {4.0f, 4.0f}, {2.0f, 2.0f}, {8.0f, 8.0f}, {1.2f, 1.2f},
                                Pixel(128, 255, 255));
        // Corners run top left, bottom left, bottom right, top right. The sides are not parallel,
        // so the picture is distorted and not merely stretched.
        const std::array<vf, 4> warp = {vf{4.0f, 34.0f}, vf{2.0f, 62.0f}, vf{40.0f, 58.0f}, vf{28.0f, 36.0f}};
        DrawWarpedDecal(d, warp);
        const std::array<vf, 4> warp2 = {vf{44.0f, 30.0f}, vf{50.0f, 64.0f}, vf{86.0f, 61.0f}, vf{70.0f, 29.0f}};
        DrawPartialWarpedDecal(d, warp2, {2.0f, 2.0f}, {12.0f, 12.0f}, Pixel(255, 255, 255, 180));
        DrawPolygonDecal(nullptr, {{92.0f, 30.0f}, {92.0f, 60.0f}, {124.0f, 60.0f}, {124.0f, 30.0f}},
                         {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
                         std::vector<Pixel>{quor::RED, quor::GREEN, quor::BLUE, Pixel(255, 255, 255, 64)});
        // The texture coordinates are already multiplied by the weight of their corner. Divided
        // again they give the plain corners: the second is 2.5 / 2.5 = 1, the fourth 0.7 / 0.7 =
        // 1.
        DrawPolygonDecal(d, {{2.0f, 68.0f}, {10.0f, 96.0f}, {40.0f, 90.0f}, {36.0f, 70.0f}}, {1.0f, 2.5f, 1.5f, 0.7f},
                         {{0.0f, 0.0f}, {0.0f, 2.5f}, {1.5f, 1.5f}, {0.7f, 0.0f}},
                         std::vector<Pixel>{quor::WHITE, quor::YELLOW, quor::CYAN, quor::MAGENTA},
                         Pixel(255, 200, 200));
        // As a strip, five points make three triangles, each sharing an edge with the one before.
        SetDecalStructure(DecalStructure::STRIP);
        DrawPolygonDecal(d, {{44.0f, 70.0f}, {44.0f, 94.0f}, {60.0f, 68.0f}, {62.0f, 96.0f}, {80.0f, 72.0f}},
                         {{0, 0}, {0, 1}, {0.5f, 0}, {0.5f, 1}, {1, 0}}, Pixel(200, 255, 200));
        // As a list, each three points are a triangle of their own: seven points make two, and the
        // last point is left without one.
        SetDecalStructure(DecalStructure::LIST);
        DrawPolygonDecal(nullptr,
                         {{84.0f, 70.0f},
                          {84.0f, 90.0f},
                          {100.0f, 80.0f},
                          {104.0f, 70.0f},
                          {124.0f, 70.0f},
                          {112.0f, 94.0f},
                          {90.0f, 95.0f}},
                         {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 0}}, Pixel(255, 160, 0, 190));
        SetDecalStructure(DecalStructure::FAN);
        DrawLineDecal({2.0f, 100.0f}, {125.0f, 117.0f}, quor::YELLOW);
        // Fractional end points, unlike the line above, so differences in rounding between
        // renderers can show.
        DrawLineDecal({3.5f, 117.2f}, {60.3f, 99.9f}, Pixel(0, 255, 255, 128));
        DrawRectDecal({64.0f, 100.0f}, {30.0f, 15.0f}, quor::GREEN);
        GradientFillRectDecal({98.0f, 100.0f}, {26.0f, 16.0f}, quor::RED, quor::GREEN, quor::BLUE,
                              Pixel(255, 255, 255, 0));
        FillTriangleDecal({66.0f, 102.0f}, {90.0f, 104.0f}, {78.0f, 113.0f}, Pixel(255, 0, 255, 150));
    }

    // Each mode twice: over the layer's own picture and over a decal.
    void Modes() {
        Clear(Pixel(90, 90, 90));
        FillRect(0, 60, 128, 60, Pixel(200, 120, 40));
        quor::Decal* d = sprite.Decal();
        const DecalMode modes[] = {DecalMode::NORMAL,  DecalMode::ADDITIVE,   DecalMode::MULTIPLICATIVE,
                                   DecalMode::STENCIL, DecalMode::ILLUMINATE, DecalMode::WIREFRAME};
        for (int i = 0; i < 6; ++i) {
            // Columns are 21 pixels apart: x runs from 2 to 107, and the 18 pixel wide rectangle
            // of the last ends at 125, inside the 128 pixel screen.
            const float x = 2.0f + float(i) * 21.0f;
            // Drawn while the mode is still NORMAL; it is the decal that the one at y = 72 is
            // blended over.
            FillRectDecal({x, 70.0f}, {18.0f, 18.0f}, Pixel(30, 60, 220, 200));
            SetDecalMode(modes[i]);
            DrawDecal({x, 4.0f}, d, {1.1f, 1.1f}, Pixel(255, 255, 255, 220));
            DrawRotatedDecal({x + 9.0f, 40.0f}, d, 0.3f * float(i), {8.0f, 8.0f}, {1.0f, 1.0f},
                             Pixel(255, 200, 100, 160));
            DrawDecal({x + 1.0f, 72.0f}, d, {1.0f, 1.0f}, Pixel(255, 255, 255, 200));
            DrawPolygonDecal(nullptr, {{x, 95.0f}, {x, 117.0f}, {x + 18.0f, 117.0f}}, {{0, 0}, {0, 1}, {1, 1}},
                             std::vector<Pixel>{quor::RED, quor::GREEN, quor::BLUE});
            // Without this the next column's rectangle would be drawn in this column's mode.
            SetDecalMode(DecalMode::NORMAL);
        }
    }

    // Depth-tested decals, queued with their depth as the renderer gets them,
    // on layer 0 and on a layer under it.
    void Depth() {
        Clear(quor::BLANK);
        SetDrawTarget(uint8_t(1), true);
        Clear(Pixel(20, 30, 40));
        EnableLayer(1, true);
        SetDrawTarget(nullptr);
        // Takes the top left corner in screen pixels and converts it to coordinates from -1 to 1
        // with y pointing up: x = 10 gives 20 / 128 - 1 = -0.84, y = 10 gives 1 - 20 / 120 = 0.83.
        // The divisors are the screen size passed to Construct and must change with it. Each quad
        // is 0.7 by 0.8 in these units, about 45 by 48 pixels.
        const auto quad = [this](uint8_t layer, float x, float y, float z, Pixel c, bool textured) {
            quor::DecalInstance di;
            di.decal = textured ? sprite.Decal() : nullptr;
            di.points = 4;
            const float l = 2.0f * x / 128.0f - 1.0f, t = 1.0f - 2.0f * y / 120.0f;
            const float r = l + 0.7f, b = t - 0.8f;
            di.pos = {{l, t}, {l, b}, {r, b}, {r, t}};
            di.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            di.w = {1, 1, 1, 1};
            // Corners differ in depth, so the quads are tilted and can cut through each other
            // instead of simply covering. Over the calls below, depth runs from -0.5 to 1.1.
            di.z = {z, z + 0.3f, z - 0.2f, z};
            di.tint = {c, c, c, c};
            di.depth = true;
            // Goes straight into the chosen layer's list, so the current draw target plays no
            // part.
            GetLayers()[layer].vDecalInstances.push_back(di);
        };
        quad(0, 10, 10, 0.5f, quor::RED, false);
        quad(0, 30, 25, 0.2f, Pixel(0, 255, 0, 200), true);
        quad(0, 50, 40, 0.8f, quor::BLUE, false);
        quad(0, 20, 45, -0.3f, quor::WHITE, true);
        quad(1, 60, 60, 0.1f, quor::YELLOW, false);
        quad(1, 70, 70, 0.4f, quor::MAGENTA, true);
        // An ordinary decal queued after the depth-tested ones, so depth state left over from them
        // could show here.
        DrawDecal({100.0f, 90.0f}, sprite.Decal());
    }

    // Decals on layers under a partly transparent layer 0.
    void HigherLayers() {
        SetDrawTarget(uint8_t(3), true);
        Clear(quor::VERY_DARK_BLUE);
        EnableLayer(3, true);
        // Decals join the layer that is the draw target at the time, so this has to come before
        // the target changes to layer 2.
        DrawDecal({10.0f, 10.0f}, sprite.Decal(), {3.0f, 3.0f});
        SetDrawTarget(uint8_t(2), true);
        Clear(quor::BLANK);
        FillCircle(90, 60, 30, Pixel(0, 200, 100, 180));
        EnableLayer(2, true);
        SetDecalMode(DecalMode::ADDITIVE);
        DrawRotatedDecal({70.0f, 70.0f}, sprite.Decal(), 0.9f, {8.0f, 8.0f}, {2.5f, 2.5f});
        SetDecalMode(DecalMode::NORMAL);
        SetDrawTarget(nullptr);
        Clear(quor::BLANK);
        // Only the left half gets the translucent white; on the right the lower layers show
        // through unchanged.
        FillRect(0, 0, 64, 120, Pixel(255, 255, 255, 90));
        DrawString(70, 4, "top", quor::RED, 2);
    }

    void Text() {
        Clear(quor::DARK_RED);
        DrawString(2, 2, "Software 8x8 !?", quor::WHITE);
        DrawString(2, 12, "Big", quor::YELLOW, 3);
        DrawStringDecal({2.0f, 40.0f}, "Decal text", quor::GREEN);
        DrawStringDecal({2.0f, 52.0f}, "Scaled", quor::CYAN, {1.5f, 2.25f});
        DrawStringPropDecal({2.0f, 74.0f}, "Proportional il", quor::WHITE);
        // Six characters of 8 pixels are 48 wide, so (24, 4) is the middle of the text and it
        // turns around that point.
        DrawRotatedStringDecal({64.0f, 100.0f}, "Turned", 0.35f, {24.0f, 4.0f}, quor::MAGENTA, {1.3f, 1.3f});
    }

    // Bilinear sampling, clamped (the edge fading into the transparent
    // border) and repeating, inside and beyond the picture.
    void Filtered() {
        Clear(Pixel(30, 80, 30));
        // The clamped picture fills the upper half, the repeating one the same layout 60 pixels
        // lower.
        for (int i = 0; i < 2; ++i) {
            quor::Decal* d = filtered[i].Decal();
            const float y = 2.0f + float(i) * 60.0f;
            DrawDecal({2.0f, y}, d, {3.5f, 3.5f});
            // The source starts at (-6, -4) and reaches (22, 18), so it passes the 16 x 16 picture
            // on all four sides.
            DrawPartialDecal({62.0f, y}, {40.0f, 28.0f}, d, {-6.0f, -4.0f}, {28.0f, 22.0f});
            DrawRotatedDecal({110.0f, y + 20.0f}, d, 0.5f, {8.0f, 8.0f}, {1.7f, 1.7f});
            const std::array<vf, 4> warp = {vf{60.0f, y + 32.0f}, vf{64.0f, y + 56.0f}, vf{100.0f, y + 52.0f},
                                            vf{90.0f, y + 30.0f}};
            DrawPartialWarpedDecal(d, warp, {-2.0f, -2.0f}, {20.0f, 20.0f});
        }
    }

    // Decals clears the layer again, so the background painted by Modes does not remain. Modes
    // ends in NORMAL mode, which Decals relies on.
    void Letterbox() {
        Modes();
        Decals();
    }

    std::string sDir;
    quor::Renderable sprite;
    quor::Renderable filtered[2];
    size_t scene = 0;
    bool bAskedResize = false;
    std::chrono::steady_clock::time_point tAsked;
    quor::v_2d<int> vFirstWindow{0, 0};
};

// Order matters: OnUserUpdate makes the last entry wait for the resize, so new scenes belong
// before "letterbox". The name is also the file name of the picture.
const std::vector<Scenes::Scene> Scenes::kScenes = {
    {"layers", &Scenes::Layers}, {"custom", &Scenes::Custom},     {"decals", &Scenes::Decals},
    {"modes", &Scenes::Modes},   {"depth", &Scenes::Depth},       {"higher_layers", &Scenes::HigherLayers},
    {"text", &Scenes::Text},     {"filtered", &Scenes::Filtered}, {"letterbox", &Scenes::Letterbox},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: renderer_scenes DIR\n";
        return 2;
    }
    Scenes app(argv[1]);
    // The scenes use fixed coordinates for this 128 x 120 screen, so changing its size moves or
    // cuts what they draw.
    if (app.Construct(128, 120, 4, 4) != quor::OK) return 1;
    return app.Start() == quor::OK ? 0 : 1;
}
