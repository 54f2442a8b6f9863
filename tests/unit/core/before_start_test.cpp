// Every public operation on an engine that was constructed but never started:
// no window, no device, no layers, no font sheet yet. Each does its job (text
// is drawn, building the font on first use) or does nothing, and none crashes;
// the sanitizer build checks for leaks and stray reads and writes.
//
// Each case runs twice: with the recording back ends, which also show that
// nothing reaches the renderer unless the operation itself asks for it, and
// with the real back ends, which have no display and no GL context behind them.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

#include "headless.h"

namespace {

using quor::Key;
using quor::Pixel;
using quor::v_2d;

// Opens the engine's protected state to the cases and records what its callbacks receive.
class Unstarted : public quor::Lumenforge {
public:
    using Lumenforge::keyboardState;
    using Lumenforge::vLayers;

    std::vector<std::string> completed;
    void OnTextEntryComplete(const std::string& s) override { completed.push_back(s); }
    // Returning false makes Start come back after its set-up instead of running frames, which the
    // last two tests rely on.
    bool OnUserCreate() override { return false; }

    quor::Decal* FontDecal() const { return fontRenderable.Decal(); }

    // No frame step runs here to end a key press, so the other keys are cleared first. Otherwise
    // the previous key would still read as pressed and the next UpdateTextEntry would act on it
    // again.
    void Press(Key k) {
        for (auto& state : keyboardState) state = {};
        keyboardState[k].bPressed = keyboardState[k].bHeld = true;
    }
};

// What the cases draw into and with.
struct Scratch {
    // Small enough that some drawing runs off it: the double-size "Q" at y 12 is 16 pixels high
    // and would end at 28, past the 24 rows.
    quor::Sprite target{40, 24};
    quor::Sprite source{4, 4};
    Scratch() {
        // Gives each of the 16 pixels its own colour, so a wrong source coordinate shows: (3, 2)
        // is (180, 120, 200). Blue stays at 200, which keeps them all distinct from black.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) source.SetPixel(x, y, Pixel(uint8_t(60 * x), uint8_t(60 * y), 200));
    }
};

// The picture a started engine draws: the font built the start-up way, with
// a device behind it. The back ends and back pointers of the engine under
// test are put back afterwards.
std::vector<Pixel> AsStarted(const std::function<void(quor::Lumenforge&)>& draw) {
    // The back ends are globals, so they are moved aside before the second engine and its fakes
    // take their places.
    auto loader = std::move(quor::Sprite::loader);
    auto platform = std::move(quor::platform);
    auto renderer = std::move(quor::renderer);
    // Copied before the second engine exists, because constructing an engine points these at
    // itself.
    quor::Lumenforge* const engines[] = {quor::LMFX::lmf, quor::Platform::ptrLMF, quor::Renderer::ptrLMF};
    // Declared outside the inner scope: the engine draws into its sprite, and the pixels are still
    // needed once that engine is gone.
    Scratch s;
    {
        // Lives in a scope of its own so that it is destroyed while its fakes are still installed.
        // Anything its destructor asks of the renderer must not reach the back ends of the engine
        // under test.
        Unstarted e;
        lftest::InstallFakes();
        e.quor_ConstructFontSheet();
        e.SetDrawTarget(&s.target);
        draw(e);
    }
    quor::Sprite::loader = std::move(loader);
    quor::platform = std::move(platform);
    quor::renderer = std::move(renderer);
    quor::LMFX::lmf = engines[0];
    quor::Platform::ptrLMF = engines[1];
    quor::Renderer::ptrLMF = engines[2];
    return s.target.pixels;
}

// v_2d<int> has no equality operator.
void ExpectXY(const v_2d<int>& v, int x, int y) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
}

// A sprite without pixels passes for any colour, so the check means something only on a sized
// target.
bool AllOf(const quor::Sprite& s, Pixel p) {
    for (const Pixel& q : s.pixels)
        if (q != p) return false;
    return true;
}

struct Case {
    const char* name;
    // When false, the recording run also demands that the renderer's call list is still empty
    // after the case.
    bool asksRenderer; // the operation is itself a request to the renderer
    std::function<void(Unstarted&, Scratch&)> run;
};

// Corners in the order top-left, bottom-left, bottom-right, top-right, with y running down.
const v_2d<float> kQuad[4] = {{1, 1}, {1, 9}, {9, 9}, {9, 1}};

// Each case gets a new engine and a new Scratch, so none may count on what an earlier one drew or
// set.
const Case kCases[] = {
    {"plotting with no draw target", false,
     [](Unstarted& e, Scratch& s) {
         EXPECT_EQ(e.GetDrawTarget(), nullptr);
         EXPECT_EQ(e.GetDrawTargetWidth(), 0);
         EXPECT_EQ(e.GetDrawTargetHeight(), 0);
         // Draw reports that it had nowhere to write. The calls that follow have no such result,
         // so for them the case shows that they return and leave the target unset.
         EXPECT_FALSE(e.Draw(1, 1, quor::RED));
         e.Clear(quor::RED);
         e.DrawLine(0, 0, 30, 20);
         e.DrawCircle(10, 10, 5);
         e.FillCircle(10, 10, 5);
         e.DrawRect(1, 1, 8, 8);
         e.FillRect(1, 1, 8, 8);
         e.DrawTriangle(0, 0, 9, 0, 0, 9);
         e.FillTriangle(0, 0, 9, 0, 0, 9);
         e.DrawSprite(0, 0, &s.source, 2);
         e.DrawPartialSprite(0, 0, &s.source, 1, 1, 2, 2);
         e.FillTexturedTriangle({{0, 0}, {9, 0}, {0, 9}}, {{0, 0}, {1, 0}, {0, 1}},
                                {quor::WHITE, quor::WHITE, quor::WHITE}, &s.source);
         e.DrawString(0, 0, "no target");
         e.DrawStringProp(0, 0, "no target");
         EXPECT_EQ(e.GetDrawTarget(), nullptr);
     }},
    {"shapes into a sprite target", false,
     [](Unstarted& e, Scratch& s) {
         e.SetDrawTarget(&s.target);
         EXPECT_EQ(e.GetDrawTargetWidth(), 40);
         EXPECT_EQ(e.GetDrawTargetHeight(), 24);
         e.Clear(quor::BLUE);
         EXPECT_TRUE(AllOf(s.target, quor::BLUE));
         e.DrawLine(0, 0, 39, 0, quor::RED);
         EXPECT_EQ(s.target.GetPixel(20, 0), quor::RED);
         e.FillRect(0, 2, 4, 4, quor::GREEN);
         // The rectangle covers x 0 to 3 and y 2 to 5, so this is its last pixel; one row or
         // column too few would leave it blue.
         EXPECT_EQ(s.target.GetPixel(3, 5), quor::GREEN);
         e.FillCircle(20, 12, 3, quor::YELLOW);
         EXPECT_EQ(s.target.GetPixel(20, 12), quor::YELLOW);
         e.FillTriangle(30, 10, 39, 10, 30, 19, quor::CYAN);
         // One pixel in from the right-angled corner at (30, 10), clear of the edges where
         // rounding could decide.
         EXPECT_EQ(s.target.GetPixel(31, 11), quor::CYAN);
         // These outlines are drawn for their bounds alone and no pixel is checked. The triangle's
         // corner (39, 23) is the target's last pixel.
         e.DrawCircle(20, 12, 8);
         e.DrawRect(1, 1, 30, 20);
         e.DrawTriangle(0, 0, 39, 23, 0, 23);
     }},
    {"sprites and textured polygons into a sprite target", false,
     [](Unstarted& e, Scratch& s) {
         e.SetDrawTarget(&s.target);
         e.DrawSprite(0, 0, &s.source);
         EXPECT_EQ(s.target.GetPixel(3, 2), s.source.GetPixel(3, 2));
         e.DrawPartialSprite(10, 0, &s.source, 2, 2, 2, 2, 2);
         // The 2 x 2 piece starts at source (2, 2) and is doubled to x 10 to 13 and y 0 to 3, so
         // the last drawn pixel comes from source (3, 3).
         EXPECT_EQ(s.target.GetPixel(13, 3), s.source.GetPixel(3, 3));
         // Wipes the sprites drawn above; without this the check below could pass on their pixels.
         e.Clear(quor::BLACK);
         e.FillTexturedPolygon({{0, 0}, {20, 0}, {0, 20}}, {{0, 0}, {1, 0}, {0, 1}},
                               {quor::WHITE, quor::WHITE, quor::WHITE}, &s.source);
         EXPECT_NE(s.target.GetPixel(2, 2), quor::BLACK);
     }},
    {"pixel modes", false,
     [](Unstarted& e, Scratch& s) {
         e.SetDrawTarget(&s.target);
         e.Clear(quor::BLACK);
         e.SetPixelMode(Pixel::ALPHA);
         e.SetPixelBlend(1.0f);
         EXPECT_EQ(e.GetPixelMode(), Pixel::ALPHA);
         e.Draw(1, 1, Pixel(200, 100, 0, 128));
         // 200 at alpha 128 over black is 200 * 128 / 255, about 100.4, cut to 100. The blend
         // factor of 1 leaves the alpha as it is.
         EXPECT_EQ(s.target.GetPixel(1, 1).r, 100);
         e.SetPixelMode(Pixel::MASK);
         // Alpha 100 is short of opaque, so mask mode refuses the pixel and Draw returns false.
         EXPECT_FALSE(e.Draw(2, 2, Pixel(255, 0, 0, 100)));
         // Passing a function also switches the mode to CUSTOM. Its result is what gets written:
         // white goes in below and magenta comes out.
         e.SetPixelMode([](int, int, const Pixel&, const Pixel&) { return quor::MAGENTA; });
         EXPECT_EQ(e.GetPixelMode(), Pixel::CUSTOM);
         e.Draw(3, 3, quor::WHITE);
         EXPECT_EQ(s.target.GetPixel(3, 3), quor::MAGENTA);
         e.SetPixelMode(Pixel::NORMAL);
     }},
    {"fixed-width text, drawn as a started engine draws it", false,
     [](Unstarted& e, Scratch& s) {
         // One lambda serves both engines, so the pictures can differ only through the font each
         // engine built.
         auto draw = [](quor::Lumenforge& engine) {
             engine.DrawString(1, 1, "Ab\t~", quor::WHITE);
             engine.DrawString(v_2d<int>{2, 12}, "Q", Pixel(255, 0, 0, 120), 2);
         };
         e.SetDrawTarget(&s.target);
         draw(e);
         EXPECT_EQ(s.target.pixels, AsStarted(draw));
         // Guards the comparison above, which two blank pictures would also pass.
         EXPECT_FALSE(AllOf(s.target, quor::BLACK));
         ASSERT_NE(e.GetFontSprite(), nullptr);
         // 16 columns and 6 rows of 8 x 8 cells, room for 96 characters.
         EXPECT_EQ(e.GetFontSprite()->width, 128);
         EXPECT_EQ(e.GetFontSprite()->height, 48);
     }},
    {"proportional text, drawn as a started engine draws it", false,
     [](Unstarted& e, Scratch& s) {
         auto draw = [](quor::Lumenforge& engine) {
             // Mixes narrow and wide letters and a line break, so a wrong glyph width shifts what
             // follows it on the line.
             engine.DrawStringProp(1, 1, "Hi, il\nW", quor::GREEN);
             engine.DrawStringProp(v_2d<int>{0, 16}, "mm", quor::WHITE);
         };
         e.SetDrawTarget(&s.target);
         draw(e);
         EXPECT_EQ(s.target.pixels, AsStarted(draw));
         EXPECT_FALSE(AllOf(s.target, quor::BLACK));
     }},
    {"measuring text", false,
     [](Unstarted& e, Scratch&) {
         // Fixed width is 8 a character: 3 * 8 = 24.
         ExpectXY(e.GetTextSize("abc"), 24, 8);
         ExpectXY(e.GetTextSizeProp("Hi"), 11, 8);
         // The widest line counts, not the last or the sum: the tab takes four cells of 8, which
         // beats the "i", and two lines give 16.
         ExpectXY(e.GetTextSizeProp("i\n\t"), 32, 16);
     }},
    {"decal text: no layer to queue on", false,
     [](Unstarted& e, Scratch&) {
         e.DrawStringDecal({1, 1}, "decal");
         e.DrawStringPropDecal({1, 1}, "decal");
         e.DrawRotatedStringDecal({10, 10}, "decal", 0.5f, {4, 4});
         e.DrawRotatedStringPropDecal({10, 10}, "decal", 0.5f, {4, 4});
         // Queuing must not create a layer to hold the text either.
         EXPECT_TRUE(e.vLayers.empty());
     }},
    {"decals: no layer to queue on", false,
     [](Unstarted& e, Scratch& s) {
         quor::Decal decal(nullptr); // no texture; mirrors the sprite by hand
         decal.sprite = &s.source;
         e.SetDecalMode(quor::DecalMode::ADDITIVE);
         e.SetDecalStructure(quor::DecalStructure::STRIP);
         const std::vector<v_2d<float>> pos{{0, 0}, {5, 0}, {0, 5}}, uv{{0, 0}, {1, 0}, {0, 1}};
         const std::vector<Pixel> cols{quor::RED, quor::GREEN, quor::BLUE};
         const std::vector<float> w{1, 1, 1};
         e.DrawDecal({1, 1}, &decal);
         e.DrawPartialDecal({1, 1}, &decal, {0, 0}, {2, 2});
         e.DrawPartialDecal({1, 1}, {4, 4}, &decal, {0, 0}, {2, 2});
         e.DrawExplicitDecal(&decal, pos.data(), uv.data(), cols.data(), 3);
         e.DrawPolygonDecal(&decal, pos, uv);
         // The polygon overloads take positions, optional depths, texture coordinates, optional
         // colours and a tint; each form is called once because each is a separate way in.
         e.DrawPolygonDecal(&decal, pos, uv, cols);
         e.DrawPolygonDecal(&decal, pos, uv, cols, quor::WHITE);
         e.DrawPolygonDecal(&decal, pos, w, uv);
         e.DrawPolygonDecal(&decal, pos, w, uv, cols, quor::WHITE);
         e.DrawLineDecal({0, 0}, {9, 9});
         e.DrawRectDecal({0, 0}, {9, 9});
         e.FillRectDecal({0, 0}, {9, 9});
         e.GradientFillRectDecal({0, 0}, {9, 9}, quor::RED, quor::GREEN, quor::BLUE, quor::WHITE);
         e.FillTriangleDecal({0, 0}, {9, 0}, {0, 9});
         e.GradientTriangleDecal({0, 0}, {9, 0}, {0, 9}, quor::RED, quor::GREEN, quor::BLUE);
         e.DrawRotatedDecal({5, 5}, &decal, 1.0f, {2, 2});
         e.DrawPartialRotatedDecal({5, 5}, &decal, 1.0f, {1, 1}, {0, 0}, {2, 2});
         const std::array<v_2d<float>, 4> quad{kQuad[0], kQuad[1], kQuad[2], kQuad[3]};
         e.DrawWarpedDecal(&decal, kQuad);
         // kQuad itself passes as an array of four and &kQuad[0] as a bare pointer, so these three
         // calls reach three different overloads.
         e.DrawWarpedDecal(&decal, &kQuad[0]);
         e.DrawWarpedDecal(&decal, quad);
         e.DrawPartialWarpedDecal(&decal, kQuad, {0, 0}, {2, 2});
         e.DrawPartialWarpedDecal(&decal, &kQuad[0], {0, 0}, {2, 2});
         e.DrawPartialWarpedDecal(&decal, quad, {0, 0}, {2, 2});
         EXPECT_TRUE(e.vLayers.empty());
     }},
    {"layer calls with no layers", false,
     [](Unstarted& e, Scratch& s) {
         // With no layers even index 0 is out of range, so each of these calls has to check the
         // index before it touches a layer.
         e.EnableLayer(0, true);
         e.SetLayerOffset(0, {1, 2});
         e.SetLayerOffset(0, 1, 2);
         e.SetLayerScale(0, {2, 2});
         e.SetLayerScale(0, 2, 2);
         e.SetLayerTint(0, quor::RED);
         e.SetLayerCustomRenderFunction(0, [] {});
         e.SetDrawTarget(uint8_t(0), true);
         EXPECT_EQ(e.GetDrawTarget(), nullptr);
         e.SetDrawTarget(&s.target);
         // No layer 0 to go back to: no target at all, so drawing cannot reach
         // a sprite the program may have let go.
         e.SetDrawTarget(nullptr);
         EXPECT_EQ(e.GetDrawTarget(), nullptr);
         e.FillRect(0, 0, 40, 24, quor::RED);
         // A new sprite starts black, so red here would mean that the fill still reached the old
         // target.
         EXPECT_TRUE(AllOf(s.target, quor::BLACK));
         e.adv_ManualRenderEnable(true);
         e.adv_FlushLayer(0);
         e.adv_FlushLayerDecals(0);
         e.adv_ManualRenderEnable(false);
         EXPECT_TRUE(e.GetLayers().empty());
     }},
    {"a layer made before Start", true,
     [](Unstarted& e, Scratch&) {
         ASSERT_EQ(e.CreateLayer(), 0u);
         e.SetDrawTarget(uint8_t(0), true);
         ASSERT_NE(e.GetDrawTarget(), nullptr);
         // The layer takes its width from the 64 x 48 screen given to Construct.
         EXPECT_EQ(e.GetDrawTargetWidth(), 64);
         e.DrawString(0, 0, "layer");
         EXPECT_FALSE(AllOf(*e.GetDrawTarget(), quor::BLACK));
         // The font has no texture before Start: decal text queues nothing.
         e.DrawStringDecal({0, 0}, "text");
         e.DrawRotatedStringPropDecal({0, 0}, "text", 1.0f);
         EXPECT_TRUE(e.vLayers[0].vDecalInstances.empty());
         e.FillRectDecal({0, 0}, {4, 4});
         // A filled rectangle needs no font texture and is queued. This shows that the layer
         // accepts decals, so the empty queue above is due to the font.
         EXPECT_EQ(e.vLayers[0].vDecalInstances.size(), 1u);
         e.EnableLayer(0, true);
         e.adv_FlushLayer(0);
         e.adv_FlushLayerDecals(0);
         // Flushing draws the queued decals and then drops them, so a second flush would not draw
         // them again.
         EXPECT_TRUE(e.vLayers[0].vDecalInstances.empty());
     }},
    {"screen and viewport requests", true,
     [](Unstarted& e, Scratch&) {
         e.SetScreenSize(32, 24);
         EXPECT_EQ(e.ScreenWidth(), 32);
         EXPECT_EQ(e.ScreenHeight(), 24);
         e.adv_HardwareClip(false, {0, 0}, {16, 12}, true);
         e.ClearBuffer(quor::BLACK, true);
         e.EnablePixelTransfer(false);
         e.EnablePixelTransfer(true);
     }},
    {"renderables and sprites from files", true,
     [](Unstarted&, Scratch&) {
         const std::string sheet = std::string(LF_SOURCE_DIR) + "/assets/characters.png";
         quor::Renderable r;
         // A failed load leaves the renderable without a sprite, not with an empty one.
         EXPECT_EQ(r.Load(std::string(LF_SOURCE_DIR) + "/no/such/file.png"), quor::NO_FILE);
         EXPECT_EQ(r.Sprite(), nullptr);
         ASSERT_EQ(r.Load(sheet), quor::OK);
         ASSERT_NE(r.Sprite(), nullptr);
         EXPECT_GT(r.Sprite()->width, 0);
         // Create on a renderable that already holds the loaded sheet replaces it.
         r.Create(8, 8);
         EXPECT_EQ(r.Sprite()->width, 8);
         quor::Sprite sprite;
         EXPECT_EQ(sprite.LoadFromFile(sheet), quor::OK);
     }},
    {"text entry", false,
     [](Unstarted& e, Scratch&) {
         // The cursor starts behind the given text. C makes "abc" with the cursor at 3, LEFT moves
         // it to 2, and BACK removes the "b" before it, leaving "ac".
         e.TextEntryEnable(true, "ab");
         EXPECT_TRUE(e.IsTextEntryEnabled());
         EXPECT_EQ(e.TextEntryGetCursor(), 2);
         e.Press(Key::C);
         e.UpdateTextEntry();
         e.Press(Key::LEFT);
         e.UpdateTextEntry();
         e.Press(Key::BACK);
         e.UpdateTextEntry();
         EXPECT_EQ(e.TextEntryGetString(), "ac");
         e.Press(Key::ENTER);
         e.UpdateTextEntry();
         // ENTER closes the entry and hands the string to OnTextEntryComplete, once.
         EXPECT_FALSE(e.IsTextEntryEnabled());
         EXPECT_EQ(e.completed, std::vector<std::string>{"ac"});
     }},
    {"console", false,
     [](Unstarted& e, Scratch&) {
         e.ConsoleShow(Key::F1, true);
         EXPECT_TRUE(e.IsConsoleShowing());
         e.ConsoleOut() << "hello\nworld";
         e.ConsoleCaptureStdOut(true);
         std::cout << "captured" << std::endl;
         // Capture must end within the case: std::cout outlives this engine, and the test runner
         // prints through it.
         e.ConsoleCaptureStdOut(false);
         e.Press(Key::X);
         // An open console reads its line through text entry, so the key goes there before the
         // console step runs.
         e.UpdateTextEntry();
         e.UpdateConsole();
         EXPECT_EQ(e.ConsoleOut().str(), ""); // drained, even with nowhere to draw it
         e.ConsoleClear();
         e.Press(Key::F1);
         e.UpdateConsole();
         EXPECT_FALSE(e.IsConsoleShowing());
         // Closing with F1 does not enter or clear the line, so what was typed can still be read.
         EXPECT_EQ(e.TextEntryGetString(), "x");
     }},
    {"input and window queries", false,
     [](Unstarted& e, Scratch&) {
         for (int k = 0; k < 97; ++k) EXPECT_FALSE(e.GetKey(Key(k)).bHeld);
         for (uint32_t b = 0; b < quor::nMouseButtons; ++b) EXPECT_FALSE(e.GetMouse(b).bPressed);
         ExpectXY(e.GetMousePos(), 0, 0);
         EXPECT_EQ(e.GetMouseX() + e.GetMouseY() + e.GetMouseWheel(), 0);
         ExpectXY(e.GetWindowMouse(), 0, 0);
         EXPECT_FALSE(e.IsFocused());
         // Follows from Construct(64, 48, 2, 2): 64 x 48 screen pixels of 2 x 2 make a 128 x 96
         // window.
         ExpectXY(e.GetScreenSize(), 64, 48);
         ExpectXY(e.GetPixelSize(), 2, 2);
         ExpectXY(e.GetWindowSize(), 128, 96);
         ExpectXY(e.GetScreenPixelSize(), 4, 4);
         ExpectXY(e.GetWindowPos(), 0, 0);
         EXPECT_EQ(e.GetFPS(), 0u);
         EXPECT_EQ(e.GetElapsedTime(), 0.0f);
         EXPECT_TRUE(e.GetDroppedFiles().empty());
         ExpectXY(e.GetDroppedFilesPoint(), 0, 0);
         // There is no window to resize, yet the call still reports success.
         EXPECT_EQ(e.SetWindowSize({0, 0}, {100, 100}), quor::OK);
         EXPECT_EQ(e.ShowWindowFrame(false), quor::OK);
     }},
    {"platform callbacks and extensions", false,
     [](Unstarted& e, Scratch&) {
         // Calls by hand what a platform calls on window events, with no window behind it and no
         // frame to take the input up.
         e.quor_UpdateWindowSize(128, 96);
         e.quor_UpdateMouse(64, 48);
         e.quor_UpdateMouseState(0, true);
         e.quor_UpdateMouseWheel(120);
         e.quor_UpdateKeyState(Key::A, true);
         e.quor_UpdateKeyFocus(true);
         e.quor_UpdateMouseFocus(true);
         e.quor_UpdateWindowPos(5, 5);
         e.quor_DropFiles(1, 1, {"a.png"});
         EXPECT_TRUE(e.IsFocused());
         struct Extension : quor::LMFX {
         } extension;
         e.lmfx_Register(&extension);
         // Registering the same extension a second time must do no harm.
         e.lmfx_Register(&extension);
     }},
};

enum class BackEnds { RECORDING, REAL };

class BeforeStart : public ::testing::TestWithParam<BackEnds> {};

TEST_P(BeforeStart, EveryCallDoesItsJobOrNothing) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Declared before the engine and so destroyed after it, because a case may leave the
        // engine's draw target on this sprite.
        Scratch s;
        Unstarted e;
        ASSERT_EQ(e.Construct(64, 48, 2, 2), quor::OK);
        // Stays without a renderer in the REAL run, which is what skips the call check below. The
        // fakes go in after the engine exists, so that they replace the back ends it was given.
        lftest::Fakes fakes;
        if (GetParam() == BackEnds::RECORDING) fakes = lftest::InstallFakes();
        c.run(e, s);
        if (fakes.renderer && !c.asksRenderer) {
            // Compared with an empty list instead of testing for emptiness, so that a failure
            // prints the calls that were made.
            EXPECT_EQ(fakes.renderer->calls, std::vector<std::string>{});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, BeforeStart, ::testing::Values(BackEnds::RECORDING, BackEnds::REAL),
                         [](const auto& info) { return info.param == BackEnds::REAL ? "Real" : "Recording"; });

// Start after text was drawn: the sheet built for it, with what was drawn
// into it, is the one that gets the font's texture.
TEST(BeforeStartThenStart, TheFontSheetBuiltEarlyGetsItsTexture) {
    Unstarted e;
    ASSERT_EQ(e.Construct(64, 48, 2, 2), quor::OK);
    const lftest::Fakes fakes = lftest::InstallFakes();
    Scratch s;
    e.SetDrawTarget(&s.target);
    e.DrawString(0, 0, "early");
    quor::Sprite* sheet = e.GetFontSprite();
    ASSERT_NE(sheet, nullptr);
    // A mark that no font build would put there: if Start built the sheet again, this pixel would
    // lose its red.
    sheet->SetPixel(0, 0, quor::RED);
    EXPECT_EQ(fakes.renderer->calls, std::vector<std::string>{});

    ASSERT_EQ(e.Start(), quor::OK);
    EXPECT_EQ(e.GetFontSprite(), sheet);
    EXPECT_EQ(sheet->GetPixel(0, 0), quor::RED);
    ASSERT_NE(e.FontDecal(), nullptr);
    EXPECT_EQ(e.FontDecal()->sprite, sheet);
    const uint32_t id = uint32_t(e.FontDecal()->id);
    EXPECT_EQ(fakes.renderer->liveTextures.count(id), 1u);
    // One upload shows that Start sent the existing sheet once and did not build and send another.
    EXPECT_EQ(fakes.renderer->uploads[id], 1);
    ExpectXY(fakes.renderer->uploadedSize[id], 128, 48);
    // The same width as before Start, so the glyph spacing survived along with the sheet.
    ExpectXY(e.GetTextSizeProp("Hi"), 11, 8);
}

// Without text before Start, start-up builds and uploads the font just as it
// always did, before layer 0.
TEST(BeforeStartThenStart, WithoutEarlyTextStartUpIsUnchanged) {
    Unstarted e;
    ASSERT_EQ(e.Construct(64, 48, 2, 2), quor::OK);
    const lftest::Fakes fakes = lftest::InstallFakes();
    ASSERT_EQ(e.Start(), quor::OK);
    // Texture 1 is the font, created first and updated twice; texture 2 belongs to layer 0.
    const std::vector<std::string> expected{"CreateTexture 1", "ApplyTexture 1",  "UpdateTexture 1",
                                            "ApplyTexture 1",  "UpdateTexture 1", "CreateTexture 2"};
    const auto& calls = fakes.renderer->calls;
    // An assertion, because the range taken below would run past the end of a shorter list.
    ASSERT_GE(calls.size(), 2 + expected.size());
    EXPECT_EQ(calls[0], "CreateDevice");
    // Starts at the third call: the first is checked above, and the second is left open.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.begin() + 2 + long(expected.size())), expected);
    EXPECT_EQ(e.FontDecal()->id, 1);
}

} // namespace
