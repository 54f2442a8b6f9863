#pragma once

// A headless engine for the decal, font, text-entry and console tests: the
// 256 x 240 screen at 4 x 4, recording fakes, the font and layer 0 built, and
// the protected state opened up for inspection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quor/lumenforge.h>

#include "headless.h"

namespace lftest {

class TextEngine : public quor::Lumenforge {
public:
    using quor::Lumenforge::bConsoleSuspendTime;
    using quor::Lumenforge::Draw;
    using quor::Lumenforge::fontRenderable;
    using quor::Lumenforge::keyboardState;
    using quor::Lumenforge::lsCommandHistory;
    using quor::Lumenforge::nDecalMode;
    using quor::Lumenforge::nDecalStructure;
    using quor::Lumenforge::nPixelMode;
    using quor::Lumenforge::nTextEntryCursor;
    using quor::Lumenforge::pSavedStdOutBuffer;
    using quor::Lumenforge::ssConsoleOutput;
    using quor::Lumenforge::vConsoleCharScale;
    using quor::Lumenforge::vConsoleCursor;
    using quor::Lumenforge::vConsoleLines;
    using quor::Lumenforge::vConsoleSize;
    using quor::Lumenforge::vGlyphSpacing;
    using quor::Lumenforge::vInvScreenSize;
    using quor::Lumenforge::vKeyboardMap;
    using quor::Lumenforge::vLayers;
    using quor::Lumenforge::vViewportSize;

    // Every plotted pixel, with the pixel mode in force when it was plotted.
    struct Plot {
        int32_t x, y;
        quor::Pixel p;
        quor::Pixel::Mode mode;
    };
    bool recordPlots = false;
    std::vector<Plot> plots;

    bool Draw(int32_t x, int32_t y, quor::Pixel p) override {
        if (!recordPlots) return quor::Lumenforge::Draw(x, y, p);
        plots.push_back({x, y, p, nPixelMode});
        return true;
    }

    std::vector<std::string> completed;
    std::vector<std::string> commands;
    bool acceptCommands = true;
    void OnTextEntryComplete(const std::string& s) override { completed.push_back(s); }
    bool OnConsoleCommand(const std::string& s) override {
        commands.push_back(s);
        return acceptCommands;
    }

    quor::Sprite* FontSheet() const { return fontRenderable.Sprite(); }
    quor::Decal* FontDecal() const { return fontRenderable.Decal(); }
};

class TextTest : public ::testing::Test {
protected:
    TextEngine e;
    Fakes fakes;

    void SetUp() override {
        ASSERT_EQ(e.Construct(256, 240, 4, 4), quor::OK);
        fakes = InstallFakes();
        e.quor_ConstructFontSheet();
        e.CreateLayer();
        e.SetDrawTarget(nullptr);
        e.vViewportSize = {1024, 960};
    }

    std::vector<quor::DecalInstance>& Queue(size_t layer = 0) { return e.vLayers[layer].vDecalInstances; }

    // Screen pixels to device coordinates, as the decal operations compute them.
    quor::v_2d<float> Ndc(float x, float y) const {
        return {(x * e.vInvScreenSize.x) * 2.0f - 1.0f, -((y * e.vInvScreenSize.y) * 2.0f - 1.0f)};
    }

    // One frame of key edges: the listed keys pressed (and held), Shift held if asked.
    void PressKeys(std::initializer_list<quor::Key> keys, bool shift = false) {
        for (auto& k : e.keyboardState) k = {};
        for (quor::Key k : keys) e.keyboardState[k] = {true, false, true};
        if (shift) e.keyboardState[quor::Key::SHIFT].bHeld = true;
    }
    void Type(std::initializer_list<quor::Key> keys, bool shift = false) {
        PressKeys(keys, shift);
        e.UpdateTextEntry();
        for (auto& k : e.keyboardState) k = {};
    }
};

inline void ExpectNear(const quor::v_2d<float>& actual, const quor::v_2d<float>& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

inline void ExpectFloatEq(const quor::v_2d<float>& actual, const quor::v_2d<float>& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
}

} // namespace lftest
