/*
 * Checks how window sizes become a drawn area and how pointer positions in the window become
 * screen pixels. Configure picks the scaling mode, quor_UpdateWindowSize works out the area at
 * once, and quor_UpdateMouse and quor_DropFiles map through it, so the window size has to be
 * reported first. Mapped input goes into the engine's input record and reaches the getters when
 * quor_CoreUpdate takes it. The last test follows that record through three frames.
 */
#include "core_fixture.h"

#include <type_traits>

namespace {

using lfcore::ScriptedEngine;

// Screen 256 x 240 with 4 x 4 engine pixels; the mode flags vary.
class Window : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the fakes below replace the back ends
    // that the engine's constructor puts in.
    ScriptedEngine e;
    lftest::Fakes f = lftest::InstallFakes();

    void Configure(bool bIntegerScaling, bool bScreenFollowsWindow) {
        ASSERT_EQ(e.Construct(256, 240, 4, 4, false, false, bIntegerScaling, bScreenFollowsWindow), quor::OK);
    }
};

// A point in window pixels, followed by the screen pixel it should map to.
struct PointerCase {
    int wx, wy;
    int sx, sy;
};

// A window size, followed by the position and size of the area expected to be drawn in it.
struct ViewportCase {
    int ww, wh;
    int vx, vy, vw, vh;
};

// The full width is tried first, and if the height is then too large, the full height is used. A
// 1100 x 800 window would need 1031 rows, so it gets 800 rows and 800 * 1024 / 960 = 853 columns,
// and (1100 - 853) / 2 = 123 centres it. With a width of 0 nothing is drawn, but the centre is
// still worked out as 960 / 2 = 480.
TEST_F(Window, LetterboxedViewportInSinglePrecision) {
    Configure(false, false);
    const ViewportCase cases[] = {
        {1024, 960, 0, 0, 1024, 959}, // 1024 / (1024 / 960.f) truncates to 959
        {1200, 960, 88, 0, 1024, 960}, {1024, 1200, 0, 120, 1024, 959},
        {1100, 800, 123, 0, 853, 800}, {0, 960, 0, 480, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.ww << "x" << c.wh);
        e.quor_UpdateWindowSize(c.ww, c.wh);
        EXPECT_EQ(e.vViewportPos.x, c.vx);
        EXPECT_EQ(e.vViewportPos.y, c.vy);
        EXPECT_EQ(e.vViewportSize.x, c.vw);
        EXPECT_EQ(e.vViewportSize.y, c.vh);
        EXPECT_FALSE(e.bResizePending);
    }
}

TEST_F(Window, IntegerScalingFitsWholeMultiplesPerAxis) {
    Configure(true, false);
    // Each axis gets its own whole factor: 1100 / 256 gives 4 and 800 / 240 gives 3. That draws
    // 1024 x 720, with half of what is left over on each side: 76 / 2 = 38 and 80 / 2 = 40.
    e.quor_UpdateWindowSize(1100, 800);
    EXPECT_EQ(e.GetScreenPixelSize().x, 4);
    EXPECT_EQ(e.GetScreenPixelSize().y, 3);
    EXPECT_EQ(e.vViewportSize.x, 1024);
    EXPECT_EQ(e.vViewportSize.y, 720);
    EXPECT_EQ(e.vViewportPos.x, 38);
    EXPECT_EQ(e.vViewportPos.y, 40);
}

// Keeping the pixel shape: one factor for both axes, whole with integer
// scaling (the screen pixel size follows it), fractional without.
TEST_F(Window, KeepingThePixelShapeScalesBothAxesByOneFactor) {
    // With 2 x 1 pixels one step is 512 x 240. A 1280 x 1024 window holds 2 steps across and 4
    // down; the smaller one wins, which gives 1024 x 480 and screen pixels of 4 x 2. In the 200 x
    // 100 row not even one step fits, so the factor is 100 / 240, and 256 columns shrink to 106.
    const struct {
        bool bInteger;
        int px, py;
        int ww, wh;
        int vx, vy, vw, vh;
        int spx, spy; // screen pixel size, integer scaling only
    } cases[] = {
        {true, 1, 1, 1280, 1024, 128, 32, 1024, 960, 4, 4}, // the independent fit gives 5 x 4
        {true, 1, 1, 1920, 1080, 448, 60, 1024, 960, 4, 4},
        {true, 1, 1, 1100, 800, 166, 40, 768, 720, 3, 3},
        {true, 1, 1, 517, 389, 130, 74, 256, 240, 1, 1},
        {true, 4, 4, 1280, 1024, 128, 32, 1024, 960, 4, 4},
        {true, 4, 4, 2049, 1921, 0, 0, 2048, 1920, 8, 8},
        {true, 2, 1, 1280, 1024, 128, 272, 1024, 480, 4, 2}, // wide pixels stay wide
        {true, 2, 1, 1920, 1080, 192, 180, 1536, 720, 6, 3},
        {true, 1, 1, 200, 100, 47, 0, 106, 100, 0, 0}, // no whole step fits: fractional
        {false, 1, 1, 1280, 1024, 94, 0, 1092, 1024, 0, 0},
        {false, 4, 4, 1024, 960, 0, 0, 1024, 960, 0, 0}, // the plain fit gives 1024 x 959
        {false, 1, 1, 1921, 1081, 384, 0, 1153, 1081, 0, 0},
        {false, 2, 1, 1920, 1080, 0, 90, 1920, 900, 0, 0},
        {false, 1, 1, 0, 960, 0, 480, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bInteger ? "integer " : "fractional ") << c.px << "x" << c.py
                                        << " pixels, window " << c.ww << "x" << c.wh);
        ASSERT_EQ(e.Construct(256, 240, c.px, c.py, false, false, c.bInteger, false), quor::OK);
        e.SetKeepPixelShape(true);
        e.quor_UpdateWindowSize(c.ww, c.wh);
        EXPECT_EQ(e.vViewportPos, quor::vi2d(c.vx, c.vy));
        EXPECT_EQ(e.vViewportSize, quor::vi2d(c.vw, c.vh));
        // A zero marks rows that make no claim about the screen pixel size.
        if (c.spx > 0) {
            EXPECT_EQ(e.GetScreenPixelSize(), quor::vi2d(c.spx, c.spy));
        }
        // All rows share one engine, so the setting goes back to off before the next row
        // constructs it again.
        e.SetKeepPixelShape(false);
    }
}

TEST_F(Window, KeepingThePixelShapeAppliesAtOnceAndOffGivesTheOldFitsBack) {
    Configure(true, false);
    e.quor_UpdateWindowSize(1280, 1024);
    EXPECT_EQ(e.GetScreenPixelSize(), quor::vi2d(5, 4));
    // No window size is reported after this call, so the new fit has to come from the setter
    // itself.
    e.SetKeepPixelShape(true);
    EXPECT_TRUE(e.IsKeepingPixelShape());
    EXPECT_EQ(e.GetScreenPixelSize(), quor::vi2d(4, 4));
    EXPECT_EQ(e.vViewportSize, quor::vi2d(1024, 960));
    // The pointer maps through the letterboxed area: its corners are the screen's.
    e.quor_PrepareEngine();
    // The third point lies 403 columns and 200 rows into the area: 403 * 256 / 1024 = 100.75 is
    // cut to 100, and 200 * 240 / 960 is 50.
    const PointerCase cases[] = {{128, 32, 0, 0}, {128 + 1023, 32 + 959, 255, 239}, {128 + 403, 32 + 200, 100, 50}};
    for (const auto& c : cases) {
        e.quor_UpdateMouse(c.wx, c.wy);
        e.quor_CoreUpdate();
        EXPECT_EQ(e.GetMousePos(), quor::vi2d(c.sx, c.sy));
    }
    e.SetKeepPixelShape(false);
    EXPECT_EQ(e.GetScreenPixelSize(), quor::vi2d(5, 4));
    EXPECT_EQ(e.vViewportSize, quor::vi2d(1280, 960));
}

TEST_F(Window, ScreenFollowingTheWindowDrawsOnePixelPerPixelAndFlagsEveryResize) {
    Configure(false, true);
    for (const auto& size : {quor::v_2d<int>{1000, 700}, quor::v_2d<int>{333, 1200}}) {
        // Cleared before each report, so the flag seen afterwards must come from this resize and
        // not from the one before.
        e.bResizePending = false;
        e.quor_UpdateWindowSize(size.x, size.y);
        EXPECT_TRUE(e.bResizePending);
        EXPECT_EQ(e.vViewportPos.x, 0);
        EXPECT_EQ(e.vViewportPos.y, 0);
        // Still the constructed 256 x 240 and not the window size, because the screen itself is
        // resized only when a frame handles the pending flag.
        EXPECT_EQ(e.vViewportSize.x, 256);
        EXPECT_EQ(e.vViewportSize.y, 240);
        EXPECT_EQ(e.GetPixelSize().x, 1);
        EXPECT_EQ(e.GetPixelSize().y, 1);
        EXPECT_EQ(e.GetWindowSize().x, size.x);
    }
}

TEST_F(Window, PointerMapsThroughTheDrawnAreaAndClampsToTheScreen) {
    Configure(false, false);
    e.quor_UpdateWindowSize(1200, 960); // drawn 1024 x 960 at (88, 0)
    e.quor_PrepareEngine();
    // Row 500 gives 124 although 500 * 240 / 960 is 125: the single-precision result lands just
    // below 125 and is cut off. Points outside the area are held at the nearest edge, so column 10
    // becomes 0 and column 1199, which would be 277, becomes 255.
    const PointerCase cases[] = {
        {88, 0, 0, 0},         {1111, 959, 255, 239}, {600, 480, 128, 120}, {10, 10, 0, 2}, // left of the drawn area
        {1199, 500, 255, 124},                                                              // right of it
        {-40, 2000, 0, 239},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "window (" << c.wx << ", " << c.wy << ")");
        e.quor_UpdateMouse(c.wx, c.wy);
        e.quor_DropFiles(c.wx, c.wy, {"x"});
        // The raw window position can be read at once, while the mapped one waits for the frame
        // below.
        EXPECT_EQ(e.GetWindowMouse().x, c.wx);
        e.quor_CoreUpdate();
        EXPECT_EQ(e.GetMouseX(), c.sx);
        EXPECT_EQ(e.GetMouseY(), c.sy);
        EXPECT_EQ(e.GetDroppedFilesPoint().x, c.sx);
        EXPECT_EQ(e.GetDroppedFilesPoint().y, c.sy);
    }
    EXPECT_TRUE(e.bMouseFocus);
}

// Only pointer reports move the pointer or give mouse focus. A drop brings its own point and must
// not stand in for one.
TEST_F(Window, DroppingFilesLeavesPointerAndFocusAlone) {
    Configure(false, false);
    e.quor_UpdateWindowSize(1024, 960);
    e.quor_DropFiles(512, 480, {"a"});
    EXPECT_FALSE(e.bMouseFocus);
    EXPECT_EQ(e.GetWindowMouse().x, 0);
}

// The drawn area is 0 x 0 here, so there is no size to divide by, and the pointer has to fall back
// to the origin.
TEST_F(Window, ZeroSizedDrawnAreaMapsThePointerToTheOrigin) {
    Configure(false, false);
    e.quor_UpdateWindowSize(0, 960);
    e.quor_UpdateMouse(5, 700);
    e.quor_PrepareEngine();
    e.quor_CoreUpdate();
    EXPECT_EQ(e.GetMouseX(), 0);
    EXPECT_EQ(e.GetMouseY(), 0);
}

// A request is only passed on. The engine's own size and position change when the platform reports
// them back, so they keep their values here.
TEST_F(Window, WindowRequestsAreForwardedAndChangeNothingHere) {
    Configure(false, false);
    e.quor_UpdateWindowSize(1024, 960);
    EXPECT_EQ(e.SetWindowSize({5, 5}, {640, 480}), quor::OK);
    EXPECT_EQ(e.ShowWindowFrame(false), quor::OK);
    EXPECT_EQ(lfcore::Count(f.platform->calls, "SetWindowSize"), 1u);
    EXPECT_EQ(lfcore::Count(f.platform->calls, "ShowWindowFrame"), 1u);
    EXPECT_EQ(e.GetWindowSize().x, 1024);
    EXPECT_EQ(e.GetWindowPos().x, 0);

    // With no platform to pass a request to, the engine answers FAIL.
    quor::platform.reset();
    EXPECT_EQ(e.SetWindowSize({5, 5}, {640, 480}), quor::FAIL);
    EXPECT_EQ(e.ShowWindowFrame(true), quor::FAIL);
}

} // namespace

// Every platform callback lands in the one input record; the frame takes it
// after the event step and not before, and what lasts one frame is spent.
TEST_F(Window, CallbacksFillTheInputRecordAndEachFrameTakesItOnce) {
    Configure(false, false);
    e.quor_UpdateWindowSize(1200, 960); // drawn 1024 x 960 at (88, 0)
    e.quor_PrepareEngine();
    e.bAtomActive = true;

    f.platform->onHandleEvents = [](quor::Lumenforge& eng, int frame) {
        if (frame != 1) return;
        eng.quor_UpdateKeyState(quor::A, true);
        eng.quor_UpdateMouseState(3, true);
        eng.quor_UpdateMouseState(7, true); // not a tracked button
        // Focus is taken away and the pointer report on the next line gives it back, which is why
        // the expected record has bMouseFocus set.
        eng.quor_UpdateMouseFocus(false);
        eng.quor_UpdateMouse(600, 480);
        eng.quor_UpdateMouseWheel(120);
        eng.quor_UpdateMouseWheel(120);
        eng.quor_UpdateKeyFocus(true);
        eng.quor_UpdateWindowPos(5, 6);
        eng.quor_DropFiles(1111, 959, {"a", "b"});
        eng.quor_Terminate();
    };

    // The wheel, the dropped files and the close request are left out on purpose: by the time the
    // application runs they have been taken out of the record, and the wheel and files are read
    // through their getters.
    quor::InputRecord want;
    want.bKeys[quor::A] = true;
    want.bButtons[3] = true;
    want.vMousePos = {128, 120};
    want.vWindowMouse = {600, 480};
    want.bKeyFocus = true;
    want.bMouseFocus = true;
    want.window = {{1200, 960}, {5, 6}, {88, 0}, {1024, 960}, {4, 4}, {4, 4}};
    want.vDropPoint = {255, 239};

    // Holds copies taken during each update, because the record and the getters move on with the
    // next frame.
    struct Seen {
        quor::InputRecord record;
        bool aPressed, aHeld, bHeld, button3Pressed, focused;
        int wheel, mouseX;
        std::vector<std::string> drops;
    };
    std::vector<Seen> seen;
    e.onUpdate = [&](float) {
        seen.push_back({e.input, e.GetKey(quor::A).bPressed, e.GetKey(quor::A).bHeld, e.GetKey(quor::B).bHeld,
                        e.GetMouse(3).bPressed, e.IsFocused(), e.GetMouseWheel(), e.GetMouseX(), e.GetDroppedFiles()});
        // Reported during the update: the next frame's input.
        if (seen.size() == 2) {
            e.quor_UpdateKeyState(quor::B, true);
            e.quor_UpdateMouseWheel(-120);
        }
        return true;
    };

    // The close request in frame 1 only changes what quor_IsRunning says. quor_CoreUpdate still
    // runs when called, so all three frames happen.
    for (int n = 0; n < 3; ++n) e.quor_CoreUpdate();
    ASSERT_EQ(seen.size(), 3u);

    // Frame 1: the wheel, the drop and the close are taken and spent.
    EXPECT_TRUE(seen[0].record == want);
    EXPECT_TRUE(seen[0].aPressed && seen[0].aHeld && seen[0].button3Pressed && seen[0].focused);
    EXPECT_EQ(seen[0].wheel, 240);
    EXPECT_EQ(seen[0].mouseX, 128);
    EXPECT_EQ(seen[0].drops, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(e.GetDroppedFilesPoint().x, 255);
    EXPECT_FALSE(e.quor_IsRunning());

    // Frame 2: nothing new; held stays, edges and one-frame input are gone.
    EXPECT_TRUE(seen[1].record == want);
    EXPECT_TRUE(!seen[1].aPressed && seen[1].aHeld && !seen[1].bHeld);
    EXPECT_EQ(seen[1].wheel, 0);
    EXPECT_TRUE(seen[1].drops.empty());

    // Frame 3: what came during frame 2's update.
    EXPECT_TRUE(seen[2].bHeld);
    EXPECT_EQ(seen[2].wheel, -120);

    // The reported states keep their old names, as views of the record,
    // for derived classes that read or set them.
    static_assert(std::is_same_v<decltype((e.bKeyNewState)), bool(&)[256]>);
    static_assert(std::is_same_v<decltype((e.bMouseNewState)), bool(&)[quor::nMouseButtons]>);
    EXPECT_TRUE(e.bKeyNewState[quor::A] && e.bKeyNewState[quor::B] && e.bMouseNewState[3]);
    // Written under one name and read under the other, which shows that both refer to the same
    // storage and not to a copy.
    e.bKeyNewState[quor::C] = true;
    e.bMouseNewState[4] = true;
    EXPECT_TRUE(e.input.bKeys[quor::C] && e.input.bButtons[4]);
}
