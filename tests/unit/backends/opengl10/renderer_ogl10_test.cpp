// The OpenGL 1.0 renderer against a recording stand-in for GL and GLX: the
// exact calls it makes, in order, without a display or a driver.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gl_stubs.h"
#include "backends/opengl10/gl_api.h"
#include "backends/opengl10/renderer_ogl10.h"
#include "quor/decal.h"
#include "quor/sprite.h"

namespace {

namespace ogl10 = quor::ogl10;
using quor::DecalInstance;
using quor::DecalMode;
using quor::DecalStructure;
using quor::Pixel;

// The recording functions capture nothing, so the log and the answers they give are kept in
// globals. Tests compare the whole vector, which checks the order of calls as well as their
// arguments.
std::vector<std::string> gCalls;
// Both switches are set back to true in SetUp, so a test may turn one off without undoing it.
bool gContextCreatable = true;
bool gHasSwapInterval = true;
int gWindowW = 1024, gWindowH = 960;
int gDisplay = 0; // its address stands in for the Display*
int gVisual = 0;
int gContext = 0;
// Runs on from test to test and is not reset, so a test must read it before creating a texture
// instead of assuming an id.
unsigned int gNextTexture = 7;

using quor::test::Call;

// Records a call as text made by the same Call helper that the expectations use. A match therefore
// needs the same name, the same number of arguments and equal values.
template <class... T>
void Log(const char* name, T... args) {
    gCalls.push_back(Call(name, args...));
}

// Matches the GLX swap-interval signature (Display*, GLXDrawable, int).
void FakeSwapInterval(struct _XDisplay*, unsigned long drawable, int interval) {
    Log("SwapInterval", drawable, interval);
}

// Builds a complete table in two steps. Every entry point is first given a stub, then those the
// tests look at are replaced by recording versions. An entry point that is stubbed but not
// replaced here leaves no trace in the log.
ogl10::Api RecordingApi() {
    ogl10::Api a{};
    ogl10::ForEachEntryPoint(a, [](auto& slot, const char*) { quor::test::StubOut(slot); });
    a.CreateContext = [](void*, void*) -> void* {
        Log("CreateContext");
        return gContextCreatable ? &gContext : nullptr;
    };
    // Logs whether a context was passed, not its address, so that making a context current reads
    // as true and releasing it as false.
    a.MakeCurrent = [](void*, unsigned long d, void* c) {
        Log("MakeCurrent", d, c != nullptr);
        return true;
    };
    a.DestroyContext = [](void*, void*) { Log("DestroyContext"); };
    a.SwapBuffers = [](void*, unsigned long d) { Log("SwapBuffers", d); };
    // Answers without logging, so the size query does not show up between MakeCurrent and Viewport
    // in the expected lists.
    a.GetWindowSize = [](void*, unsigned long, int* w, int* h) {
        *w = gWindowW;
        *h = gWindowH;
    };
    // The name is logged but does not affect the answer, so it is the expected call list that
    // checks which extension was asked for.
    a.GetProcAddress = [](const char* name) -> ogl10::ProcAddress {
        Log("GetProcAddress", name);
        return gHasSwapInterval ? reinterpret_cast<ogl10::ProcAddress>(&FakeSwapInterval) : nullptr;
    };
    a.Viewport = [](int x, int y, int w, int h) { Log("Viewport", x, y, w, h); };
    a.ClearColor = [](float r, float g, float b, float al) { Log("ClearColor", r, g, b, al); };
    a.Clear = [](unsigned int m) { Log("Clear", m); };
    a.Enable = [](unsigned int c) { Log("Enable", c); };
    a.Disable = [](unsigned int c) { Log("Disable", c); };
    a.Hint = [](unsigned int t, unsigned int m) { Log("Hint", t, m); };
    a.BlendFunc = [](unsigned int s, unsigned int d) { Log("BlendFunc", s, d); };
    a.Begin = [](unsigned int m) { Log("Begin", m); };
    a.End = [] { Log("End"); };
    // The channels are widened to int, the type the expectations pass, so they are recorded as
    // numbers and not as characters.
    a.Color4ub = [](unsigned char r, unsigned char g, unsigned char b, unsigned char al) {
        Log("Color", int(r), int(g), int(b), int(al));
    };
    a.TexCoord2f = [](float s, float t) { Log("TexCoord", s, t); };
    // Shares its name in the log with the two-argument form; the number of arguments tells them
    // apart. The two Vertex forms work the same way.
    a.TexCoord4f = [](float s, float t, float r, float q) { Log("TexCoord", s, t, r, q); };
    a.Vertex2f = [](float x, float y) { Log("Vertex", x, y); };
    a.Vertex3f = [](float x, float y, float z) { Log("Vertex", x, y, z); };
    a.GenTextures = [](int n, unsigned int* t) {
        for (int i = 0; i < n; ++i) t[i] = gNextTexture++;
        Log("GenTextures", n);
    };
    a.BindTexture = [](unsigned int target, unsigned int t) { Log("BindTexture", target, t); };
    // Records the count and the first id only, which is enough for deletions of one texture at a
    // time.
    a.DeleteTextures = [](int n, const unsigned int* t) { Log("DeleteTextures", n, t[0]); };
    a.TexParameteri = [](unsigned int target, unsigned int p, int v) { Log("TexParameteri", target, p, v); };
    a.TexEnvf = [](unsigned int target, unsigned int p, float v) { Log("TexEnvf", target, p, v); };
    a.TexImage2D = [](unsigned int target, int level, int internal, int w, int h, int border, unsigned int format,
                      unsigned int type, const void* px) {
        Log("TexImage2D", target, level, internal, w, h, border, format, type, px != nullptr);
    };
    // Leaves the buffer as it was. The frame-reading test swaps in a version that fills it.
    a.ReadPixels = [](int x, int y, int w, int h, unsigned int format, unsigned int type, void* px) {
        Log("ReadPixels", x, y, w, h, format, type, px != nullptr);
    };
    return a;
}

// Puts the recording table in place of the global one for the length of a test and restores the
// old table afterwards. The renderer is a member, so it is constructed before SetUp and destroyed
// after TearDown, at times when the recording table is not installed.
class RendererOGL10 : public ::testing::Test {
protected:
    void SetUp() override {
        saved = ogl10::api;
        ogl10::api = RecordingApi();
        gCalls.clear();
        gContextCreatable = true;
        gHasSwapInterval = true;
    }
    void TearDown() override { ogl10::api = saved; }

    // Hands over the address of the window id, not its value, which the presenting test depends
    // on. The log is cleared after creation, so a test that calls this sees only what it does
    // next.
    quor::ResultCode Create(bool vsync = false) {
        const auto r = renderer.CreateDevice({&gDisplay, &window, &gVisual}, false, vsync);
        gCalls.clear();
        return r;
    }

    static DecalInstance Instance(uint32_t points, DecalStructure structure, DecalMode mode = DecalMode::NORMAL) {
        DecalInstance d;
        d.points = points;
        d.structure = structure;
        d.mode = mode;
        for (uint32_t i = 0; i < points; ++i) {
            // Point i lies at (i, -i), which makes a swapped or skipped vertex visible. For point
            // 0 the second value is negative zero, hence the -0.0f in the expected calls.
            d.pos.push_back({float(i), -float(i)});
            d.uv.push_back({0.5f, 0.25f});
            d.w.push_back(1.0f);
            d.z.push_back(0.5f);
            d.tint.push_back(Pixel(10, 20, 30, 40));
        }
        return d;
    }

    ogl10::Api saved{};
    unsigned long window = 0x2a00005;
    quor::Renderer_OGL10 renderer;
};

TEST_F(RendererOGL10, CreateDeviceSetsUpTheContextAndTheSwapInterval) {
    // The two inputs give four rows. With vsync wanted, nothing is set and nothing printed. With
    // vsync unwanted, the interval is set if the function exists, and otherwise the notice
    // appears.
    struct Case {
        bool hasSwapInterval;
        bool vsync;
        bool notice;
        bool swapCall;
    };
    const Case cases[] = {
        {true, false, false, true},
        {true, true, false, false},
        {false, false, true, false},
        {false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "extension " << c.hasSwapInterval << " vsync " << c.vsync);
        gCalls.clear();
        gHasSwapInterval = c.hasSwapInterval;
        // A renderer of its own for every row, so no state from an earlier device can influence
        // the next one.
        quor::Renderer_OGL10 r;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(r.CreateDevice({&gDisplay, &window, &gVisual}, false, c.vsync), quor::OK);
        const std::string out = ::testing::internal::GetCapturedStdout();

        // The extension is looked up in all four rows, even where vsync stays on. The lookup
        // follows MakeCurrent and the first Viewport.
        std::vector<std::string> expected{
            Call("CreateContext"),
            Call("MakeCurrent", window, true),
            Call("Viewport", 0, 0, gWindowW, gWindowH),
            Call("GetProcAddress", "glXSwapIntervalEXT"),
        };
        // Interval 0 turns the wait for vertical sync off. The call is added here, before Enable,
        // because the comparison is sensitive to order.
        if (c.swapCall) expected.push_back(Call("SwapInterval", window, 0));
        expected.push_back(Call("Enable", GL_TEXTURE_2D));
        expected.push_back(Call("Hint", GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST));
        EXPECT_EQ(gCalls, expected);

        if (c.notice) {
            std::istringstream lines(out);
            std::string first, second, third, rest;
            std::getline(lines, first);
            std::getline(lines, second);
            std::getline(lines, third);
            EXPECT_EQ(first, "NOTE: Could not disable VSYNC, glXSwapIntervalEXT() was not found!");
            // Only the six-space indent and the first letter are fixed for the second and third
            // lines, so the rest of their wording may change.
            EXPECT_EQ(second.substr(0, 7), "      E");
            EXPECT_EQ(third.substr(0, 7), "      h");
            // A fourth line must not exist, and the check after this one requires the third to end
            // in a newline.
            EXPECT_FALSE(std::getline(lines, rest));
            EXPECT_EQ(out.back(), '\n');
        } else {
            EXPECT_EQ(out, "");
        }
        // Its calls land in the log after the comparison, and the next row clears them.
        r.DestroyDevice();
    }
}

TEST_F(RendererOGL10, ContextThatCannotBeCreatedFailsWithoutGLCalls) {
    gContextCreatable = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(renderer.CreateDevice({&gDisplay, &window, &gVisual}, false, false), quor::FAIL);
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    // A single entry means that nothing follows the failed creation: no MakeCurrent, no Viewport
    // and no extension lookup.
    EXPECT_EQ(gCalls, std::vector<std::string>{Call("CreateContext")});
    gCalls.clear();
    // Destroying a device that never came into being succeeds and touches nothing, so a caller can
    // shut down the same way after a failed start.
    EXPECT_EQ(renderer.DestroyDevice(), quor::OK);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(RendererOGL10, PresentsTheWindowReadThroughItsAddress) {
    renderer.DisplayFrame(); // no device yet: no window to present
    Create();
    renderer.DisplayFrame();
    window = 0x3c00001; // the platform owns the id; the renderer follows it
    renderer.DisplayFrame();
    // The second swap carries the new id although no method was told of it, so the renderer must
    // read the window through the pointer at every frame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{Call("SwapBuffers", 0x2a00005ul), Call("SwapBuffers", 0x3c00001ul)}));

    // Once the device is gone the display may be closed too.
    renderer.DestroyDevice();
    gCalls.clear();
    renderer.DisplayFrame();
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(RendererOGL10, TexturesAreDeletedOnlyWhileTheDeviceLives) {
    Create();
    // The id passed in is the return value, both here with a device and further down without one.
    EXPECT_EQ(renderer.DeleteTexture(5), 5u);
    EXPECT_EQ(gCalls, std::vector<std::string>{Call("DeleteTextures", 1, 5)});

    gCalls.clear();
    EXPECT_EQ(renderer.DestroyDevice(), quor::OK);
    // The context is released before it is destroyed: MakeCurrent with drawable 0 and no context
    // comes first.
    EXPECT_EQ(gCalls, (std::vector<std::string>{Call("MakeCurrent", 0, false), Call("DestroyContext")}));

    // The engine object outlives the device: its textures went with the context.
    gCalls.clear();
    EXPECT_EQ(renderer.DeleteTexture(9), 9u);
    EXPECT_EQ(renderer.DestroyDevice(), quor::OK);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(RendererOGL10, CreateTextureSetsSamplingAndWrapping) {
    // The order of the two filter calls differs: unfiltered textures set the magnification filter
    // first, filtered ones the minification filter. Both values match in every row, but the
    // expected list pins the order too.
    struct Case {
        bool filtered, clamp;
        int first, second; // filter parameters in the order they are set
        int firstValue, secondValue;
        int wrap;
    };
    const Case cases[] = {
        {false, true, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_NEAREST, GL_NEAREST, GL_CLAMP},
        {false, false, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_NEAREST, GL_NEAREST, GL_REPEAT},
        {true, true, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_LINEAR, GL_LINEAR, GL_CLAMP},
        {true, false, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_LINEAR, GL_LINEAR, GL_REPEAT},
    };
    Create();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "filtered " << c.filtered << " clamp " << c.clamp);
        gCalls.clear();
        // Read before the call, because the GenTextures stub advances the counter. GenTextures
        // must come first and the bind second, since the parameters that follow apply to the bound
        // texture.
        const unsigned int expectedId = gNextTexture;
        EXPECT_EQ(renderer.CreateTexture(16, 16, c.filtered, c.clamp), expectedId);
        EXPECT_EQ(gCalls, (std::vector<std::string>{
                              Call("GenTextures", 1),
                              Call("BindTexture", GL_TEXTURE_2D, expectedId),
                              Call("TexParameteri", GL_TEXTURE_2D, c.first, c.firstValue),
                              Call("TexParameteri", GL_TEXTURE_2D, c.second, c.secondValue),
                              Call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, c.wrap),
                              Call("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, c.wrap),
                              Call("TexEnvf", GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, float(GL_MODULATE)),
                          }));
    }
}

TEST_F(RendererOGL10, UploadsAndReadsBackWholeSprites) {
    Create();
    quor::Sprite spr(3, 2);
    // Neither the upload nor the read back binds anything, as the expected list shows, so the
    // caller must apply the texture first. The id given to UpdateTexture does not select the
    // target.
    renderer.ApplyTexture(4);
    renderer.UpdateTexture(4, &spr);
    renderer.ReadTexture(4, &spr);
    // The read back is a ReadPixels from the origin at the sprite's own size, 3 x 2, and not a
    // query of the texture.
    EXPECT_EQ(gCalls, (std::vector<std::string>{
                          Call("BindTexture", GL_TEXTURE_2D, 4),
                          Call("TexImage2D", GL_TEXTURE_2D, 0, GL_RGBA, 3, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, true),
                          Call("ReadPixels", 0, 0, 3, 2, GL_RGBA, GL_UNSIGNED_BYTE, true),
                      }));
}

TEST_F(RendererOGL10, ReadsTheFrameTopRowFirstAndOpaque) {
    // Without a device there is nothing to read.
    quor::Sprite spr;
    EXPECT_EQ(renderer.ReadFrame({0, 0}, {3, 2}, &spr), quor::FAIL);
    EXPECT_TRUE(gCalls.empty());

    Create();
    // GL's rows come bottom first: row r of what it hands over holds (r, x, 7, 0).
    ogl10::api.ReadPixels = [](int x, int y, int w, int h, unsigned int format, unsigned int type, void* px) {
        // Overwrites a slot of the installed table. TearDown puts the saved table back, so the
        // change ends with this test.
        Log("ReadPixels", x, y, w, h, format, type, px != nullptr);
        auto* p = static_cast<Pixel*>(px);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) p[r * w + c] = Pixel(uint8_t(r), uint8_t(c), 7, 0);
    };
    ASSERT_EQ(renderer.ReadFrame({5, 1}, {3, 3}, &spr), quor::OK);
    EXPECT_EQ(gCalls, (std::vector<std::string>{Call("ReadPixels", 5, 1, 3, 3, GL_RGBA, GL_UNSIGNED_BYTE, true)}));
    // The sprite began empty, so ReadFrame gives it the size that was asked for.
    ASSERT_EQ(spr.Size(), quor::v_2d<int>(3, 3));
    // Rows are flipped and alpha is forced to 255. Sprite pixel (1, 0) comes from GL row 2, column
    // 1, so it reads (2, 1, 7, 255) although GL supplied alpha 0.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(spr.GetPixel(x, y), Pixel(uint8_t(2 - y), uint8_t(x), 7, 255));

    // A width of zero is refused even with a live device.
    EXPECT_EQ(renderer.ReadFrame({0, 0}, {0, 4}, &spr), quor::FAIL);
}

TEST_F(RendererOGL10, BlendStateChangesOnlyWithTheMode) {
    Create();
    // Turns blending on and sets the normal blend function, so the NORMAL request right after it
    // adds no call.
    renderer.PrepareDrawing();
    renderer.SetDecalMode(DecalMode::NORMAL);
    renderer.SetDecalMode(DecalMode::ADDITIVE);
    renderer.SetDecalMode(DecalMode::ADDITIVE);
    renderer.SetDecalMode(DecalMode::NORMAL);
    renderer.SetDecalMode(DecalMode::MULTIPLICATIVE);
    renderer.SetDecalMode(DecalMode::STENCIL);
    renderer.SetDecalMode(DecalMode::ILLUMINATE);
    renderer.SetDecalMode(DecalMode::WIREFRAME);
    renderer.SetDecalMode(DecalMode(42)); // recorded, no blend change
    renderer.SetDecalMode(DecalMode(42));
    renderer.SetDecalMode(DecalMode::NORMAL);
    // Asking twice for ADDITIVE yields one BlendFunc. The last NORMAL sets the same factors that
    // WIREFRAME left in force, so it is the mode that is compared and not the factors.
    EXPECT_EQ(gCalls, (std::vector<std::string>{
                          Call("Enable", GL_BLEND),
                          Call("BlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                          Call("BlendFunc", GL_SRC_ALPHA, GL_ONE),
                          Call("BlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                          Call("BlendFunc", GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA),
                          Call("BlendFunc", GL_ZERO, GL_SRC_ALPHA),
                          Call("BlendFunc", GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA),
                          Call("BlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                          Call("BlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                      }));
}

TEST_F(RendererOGL10, DrawsTheLayerQuadTopRowAtTheTop) {
    Create();
    renderer.DrawLayerQuad({0.25f, 0.5f}, {2.0f, 3.0f}, Pixel(1, 2, 3, 4));
    // With offset (0.25, 0.5) and scale (2, 3) the coordinates run from 0.25 to 2.25 across and
    // from 0.5 to 3.5 down. The smaller vertical one, 0.5, goes with y = 1, the top of the screen,
    // because the first row uploaded is the sprite's top row. The colour is set once for all four
    // corners.
    EXPECT_EQ(gCalls, (std::vector<std::string>{
                          Call("Begin", GL_QUADS),
                          Call("Color", 1, 2, 3, 4),
                          Call("TexCoord", 0.25f, 3.5f),
                          Call("Vertex", -1.0f, -1.0f, 0.0f),
                          Call("TexCoord", 0.25f, 0.5f),
                          Call("Vertex", -1.0f, 1.0f, 0.0f),
                          Call("TexCoord", 2.25f, 0.5f),
                          Call("Vertex", 1.0f, 1.0f, 0.0f),
                          Call("TexCoord", 2.25f, 3.5f),
                          Call("Vertex", 1.0f, -1.0f, 0.0f),
                          Call("End"),
                      }));
}

TEST_F(RendererOGL10, DecalPrimitiveFollowsModeAndStructure) {
    // Outside wireframe the structure picks the primitive; in wireframe the mode overrides it. The
    // four points are sent as they are in every row, with no vertex added to close an outline.
    struct Case {
        DecalStructure structure;
        DecalMode mode;
        unsigned int primitive;
    };
    const Case cases[] = {
        {DecalStructure::FAN, DecalMode::NORMAL, GL_TRIANGLE_FAN},
        {DecalStructure::STRIP, DecalMode::ADDITIVE, GL_TRIANGLE_STRIP},
        {DecalStructure::LIST, DecalMode::NORMAL, GL_TRIANGLES},
        {DecalStructure::LINE, DecalMode::NORMAL, GL_LINE_STRIP},
        // Wireframe outlines whatever the structure: a quad's edges, not its diagonals.
        {DecalStructure::FAN, DecalMode::WIREFRAME, GL_LINE_LOOP},
        {DecalStructure::LIST, DecalMode::WIREFRAME, GL_LINE_LOOP},
        {DecalStructure::LINE, DecalMode::WIREFRAME, GL_LINE_LOOP},
    };
    Create();
    renderer.PrepareDrawing();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "structure " << int(c.structure) << " mode " << int(c.mode));
        gCalls.clear();
        renderer.DrawDecal(Instance(4, c.structure, c.mode));
        // Searches for the Begin with the expected primitive instead of comparing the full list,
        // because the state calls ahead of it depend on the mode of the previous row.
        const auto begin = std::find(gCalls.begin(), gCalls.end(), Call("Begin", c.primitive));
        ASSERT_NE(begin, gCalls.end());
        // Every vertex call sits between Begin and End.
        EXPECT_EQ(std::count_if(begin, gCalls.end(), [](const std::string& s) { return s.rfind("Vertex", 0) == 0; }),
                  4);
        EXPECT_EQ(gCalls.back(), Call("End"));
    }
}

TEST_F(RendererOGL10, DecalModeGoesThroughTheVirtualTable) {
    // A renderer built on this one may change how modes become blend state.
    struct OwnBlend : quor::Renderer_OGL10 {
        std::vector<int> modes;
        void SetDecalMode(const DecalMode& mode) override { modes.push_back(int(mode)); }
    };
    // No device is created here, so the two draws rely only on the recording table that SetUp
    // installed.
    OwnBlend own;
    own.DrawDecal(Instance(3, DecalStructure::FAN, DecalMode::ADDITIVE));
    own.DrawDecal(Instance(3, DecalStructure::FAN, DecalMode::STENCIL));
    // DrawDecal must hand its instance's mode to the override on each draw. As the override sets
    // no blend state, a BlendFunc in the log would mean the base version had been reached.
    EXPECT_EQ(own.modes, (std::vector<int>{int(DecalMode::ADDITIVE), int(DecalMode::STENCIL)}));
    EXPECT_TRUE(
        std::none_of(gCalls.begin(), gCalls.end(), [](const std::string& s) { return s.rfind("BlendFunc", 0) == 0; }));
}

TEST_F(RendererOGL10, DrawsDecalVerticesWithTintsAndPerspectiveCoordinates) {
    Create();
    renderer.PrepareDrawing();
    gCalls.clear();

    quor::Sprite spr(2, 2);
    quor::Decal decal(12, &spr);
    // The decal, its sprite and the instance are all locals of this test, and the instance only
    // points at the decal, so the decal has to outlive the draw.
    DecalInstance d = Instance(3, DecalStructure::FAN);
    d.decal = &decal;
    // Three different values, so the expected calls can show each one arriving with its own
    // vertex, as the last argument of TexCoord: 1, 2, then 0.5.
    d.w = {1.0f, 2.0f, 0.5f};
    renderer.DrawDecal(d);

    DecalInstance untextured = Instance(3, DecalStructure::LIST, DecalMode::ADDITIVE);
    // Asking for depth changes two things in the log: the depth test is enabled before Begin and
    // disabled after End, and the vertices take the three-argument form.
    untextured.depth = true;
    renderer.DrawDecal(untextured);
    decal.id = -1; // not ours to delete

    // The first draw has no BlendFunc, because PrepareDrawing had already set the normal mode. The
    // second switches to ADDITIVE and so begins with one.
    EXPECT_EQ(gCalls, (std::vector<std::string>{
                          Call("BindTexture", GL_TEXTURE_2D, 12),
                          Call("Begin", GL_TRIANGLE_FAN),
                          Call("Color", 10, 20, 30, 40),
                          Call("TexCoord", 0.5f, 0.25f, 0.0f, 1.0f),
                          Call("Vertex", 0.0f, -0.0f),
                          Call("Color", 10, 20, 30, 40),
                          Call("TexCoord", 0.5f, 0.25f, 0.0f, 2.0f),
                          Call("Vertex", 1.0f, -1.0f),
                          Call("Color", 10, 20, 30, 40),
                          Call("TexCoord", 0.5f, 0.25f, 0.0f, 0.5f),
                          Call("Vertex", 2.0f, -2.0f),
                          Call("End"),
                          // No decal: the colour alone, texture 0; depth only when asked.
                          Call("BlendFunc", GL_SRC_ALPHA, GL_ONE),
                          Call("BindTexture", GL_TEXTURE_2D, 0),
                          Call("Enable", GL_DEPTH_TEST),
                          Call("Begin", GL_TRIANGLES),
                          Call("Color", 10, 20, 30, 40),
                          Call("TexCoord", 0.5f, 0.25f, 0.0f, 1.0f),
                          Call("Vertex", 0.0f, -0.0f, 0.5f),
                          Call("Color", 10, 20, 30, 40),
                          Call("TexCoord", 0.5f, 0.25f, 0.0f, 1.0f),
                          Call("Vertex", 1.0f, -1.0f, 0.5f),
                          Call("Color", 10, 20, 30, 40),
                          Call("TexCoord", 0.5f, 0.25f, 0.0f, 1.0f),
                          Call("Vertex", 2.0f, -2.0f, 0.5f),
                          Call("End"),
                          Call("Disable", GL_DEPTH_TEST),
                      }));
}

TEST_F(RendererOGL10, ViewportAndClear) {
    Create();
    renderer.UpdateViewport({88, 0}, {1024, 960});
    renderer.ClearBuffer(Pixel(255, 0, 51, 255), false);
    renderer.ClearBuffer(Pixel(0, 0, 0, 0), true);
    // Channels are divided by 255, so 51 becomes 0.2. The flag adds a second Clear for the depth
    // buffer and does not merge both bits into one call.
    EXPECT_EQ(gCalls, (std::vector<std::string>{
                          Call("Viewport", 88, 0, 1024, 960),
                          Call("ClearColor", 1.0f, 0.0f, 0.2f, 1.0f),
                          Call("Clear", GL_COLOR_BUFFER_BIT),
                          Call("ClearColor", 0.0f, 0.0f, 0.0f, 0.0f),
                          Call("Clear", GL_COLOR_BUFFER_BIT),
                          Call("Clear", GL_DEPTH_BUFFER_BIT),
                      }));
}

} // namespace
