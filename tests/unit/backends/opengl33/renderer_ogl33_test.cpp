// The shader renderer against recording stand-ins for GL and its context:
// what it batches, what it leaves out, and when it must draw what it holds.

#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alloc_tracker.h"
#include "gl_stubs.h"
#include "backends/opengl33/gl_api.h"
#include "backends/opengl33/renderer_ogl33.h"
#include "quor/decal.h"
#include "quor/sprite.h"

namespace {

namespace ogl33 = quor::ogl33;
using quor::DecalInstance;
using quor::DecalMode;
using quor::DecalStructure;
using quor::Pixel;

std::vector<std::string> gCalls;
// Replaced by each BufferSubData to the index target and never cleared, so after a batch without
// indices it still holds the upload before it.
std::vector<uint32_t> gIndices;                 // the last index upload
std::vector<quor::Renderer_OGL33::Quad> gQuads; // the last quad-record upload
int gBufferSpecs = 0;                           // storage made for a buffer (BufferData)
// Vertices and quad records both go up through GL_ARRAY_BUFFER, so the target can't tell them
// apart. BufferSubData compares the buffer bound there with gQuadBuffer, which SetUp works out
// from the order in which names were handed out.
unsigned int gArrayBuffer = 0, gQuadBuffer = 0;
// Shader text by shader and program, the program in use and the one each draw used.
std::map<unsigned int, std::string> gSources;
unsigned int gProgram = 0, gDrawProgram = 0;
bool gContextCreatable = true;
bool gQuiet = false; // logs nothing, so a test can count allocations
int gDisplay = 0, gVisual = 0, gContext = 0;
// One counter serves textures, buffers, vertex arrays, shaders and programs, so a name is never
// shared between kinds within a test. SetUp sets it back to 1, which keeps 0 free to mean no
// object, and several tests work out a name by counting from it.
unsigned int gNextName = 1;

using quor::test::Call;

template <class... T>
void Log(const char* name, T... args) {
    // The flag is tested before Call runs, so a quiet frame neither builds the string nor grows
    // gCalls. Either could allocate and spoil the count in SteadyFramesAllocateNothing.
    if (!gQuiet) gCalls.push_back(Call(name, args...));
}

void Names(int n, unsigned int* out) {
    for (int i = 0; i < n; ++i) out[i] = gNextName++;
}

// Only the calls that decide the picture are logged; set-up calls are not.
// Every other slot does nothing.
ogl33::Api RecordingApi() {
    ogl33::Api a{};
    // The stubs go in before the assignments below, which then replace the ones the tests care
    // about. Run later, this loop would wipe out the recorders.
    ogl33::ForEachEntryPoint(a, [](auto& slot, const char*, bool) { quor::test::StubOut(slot); });
    a.Viewport = [](int x, int y, int w, int h) { Log("Viewport", x, y, w, h); };
    a.Clear = [](unsigned int m) { Log("Clear", m); };
    a.Enable = [](unsigned int c) { Log("Enable", c); };
    a.Disable = [](unsigned int c) { Log("Disable", c); };
    a.BlendFunc = [](unsigned int s, unsigned int d) { Log("BlendFunc", s, d); };
    a.GenTextures = Names;
    a.BindTexture = [](unsigned int, unsigned int t) { Log("BindTexture", t); };
    // Logs the first name and ignores the count, so two textures show up as two entries when they
    // are deleted by two calls, as TextureUpdatesAlternateAndMakeStorageOncePerSize expects.
    a.DeleteTextures = [](int, const unsigned int* t) { Log("DeleteTextures", t[0]); };
    a.TexImage2D = [](unsigned int, int, int, int w, int h, int, unsigned int, unsigned int, const void*) {
        // Making storage and writing into existing storage get different names in the log, with
        // nothing but the size kept. That is how the texture update test tells a new allocation
        // from a reuse.
        Log("TexImage2D", w, h);
    };
    a.TexSubImage2D = [](unsigned int, int, int, int, int w, int h, unsigned int, unsigned int, const void*) {
        Log("TexSubImage2D", w, h);
    };
    a.ReadPixels = [](int, int, int w, int h, unsigned int, unsigned int, void*) { Log("ReadPixels", w, h); };
    a.GenBuffers = Names;
    a.BindBuffer = [](unsigned int target, unsigned int b) {
        if (target == GL_ARRAY_BUFFER) gArrayBuffer = b;
    };
    a.BufferData = [](unsigned int, std::ptrdiff_t, const void*, unsigned int) { ++gBufferSpecs; };
    // Index data is known by its target and quad records by the bound buffer; plain vertex uploads
    // are dropped. The offset is ignored, so each vector holds just the newest upload, wherever it
    // went in the buffer. The size must be a whole number of elements: 48 bytes of indices make 12
    // entries, and the copy then fills them exactly.
    a.BufferSubData = [](unsigned int target, std::ptrdiff_t, std::ptrdiff_t size, const void* data) {
        if (target == GL_ELEMENT_ARRAY_BUFFER) {
            gIndices.resize(size_t(size) / sizeof(uint32_t));
            std::memcpy(gIndices.data(), data, size_t(size));
        } else if (gArrayBuffer == gQuadBuffer) {
            gQuads.resize(size_t(size) / sizeof(quor::Renderer_OGL33::Quad));
            std::memcpy(gQuads.data(), data, size_t(size));
        }
    };
    a.VertexAttribDivisor = [](unsigned int, unsigned int) {};
    a.DrawArraysInstanced = [](unsigned int mode, int first, int count, int instances) {
        // Taken at the draw because gProgram may move on afterwards.
        // OnlyBatchesWithProjectiveVerticesDivide looks up this program's source to see which
        // variant drew the batch.
        gDrawProgram = gProgram;
        Log("Quads", mode, first, count, instances);
    };
    a.GenVertexArrays = Names;
    a.DrawElements = [](unsigned int mode, int count, unsigned int, const void*) {
        gDrawProgram = gProgram;
        Log("Draw", mode, count);
    };
    a.CreateShader = [](unsigned int) { return gNextName++; };
    // Appends the parts and ignores the lengths array, so the parts must be null-terminated.
    // Appending works because a shader name is not handed out twice in a test and SetUp empties
    // gSources.
    a.ShaderSource = [](unsigned int shader, int n, const char* const* parts, const int*) {
        for (int i = 0; i < n; ++i) gSources[shader] += parts[i];
    };
    // Writes GL_TRUE whatever is queried, so a compile check passes. GetProgramiv does the same
    // for linking.
    a.GetShaderiv = [](unsigned int, unsigned int, int* p) { *p = GL_TRUE; };
    a.CreateProgram = [] { return gNextName++; };
    // Gives the program the joined text of its shaders, so a test can search one string for a
    // #define. The source has to be set before the shader is attached, or the program's text lacks
    // it.
    a.AttachShader = [](unsigned int program, unsigned int shader) { gSources[program] += gSources[shader]; };
    a.GetProgramiv = [](unsigned int, unsigned int, int* p) { *p = GL_TRUE; };
    a.UseProgram = [](unsigned int program) { gProgram = program; };
    // Any location that isn't negative will do, as GL uses -1 for a uniform the program does not
    // have.
    a.GetUniformLocation = [](unsigned int, const char*) { return 3; };
    return a;
}

ogl33::Context RecordingContext() {
    ogl33::Context c{};
    // The address of gContext serves as a handle that is merely not null. With gContextCreatable
    // false the null return plays a system that can't make the context.
    c.Create = [](void*, void*) -> void* { return gContextCreatable ? &gContext : nullptr; };
    c.MakeCurrent = [](void*, unsigned long, void*) { return true; };
    c.Destroy = [](void*, void*) {};
    c.SwapBuffers = [](void*, unsigned long) { Log("SwapBuffers"); };
    c.GetWindowSize = [](void*, unsigned long, int* w, int* h) { *w = *h = 64; };
    c.SetSwapInterval = [](void*, unsigned long, int) { return true; };
    // Reports success and leaves the table alone, so the recording table that SetUp put into
    // ogl33::api stays in use. LoadAllBut takes this slot's place to test a table with a gap.
    c.LoadApi = [](ogl33::Api&) { return true; };
    c.sShaderVersion = "#version 330 core\n";
    return c;
}

// Gives each test a new device on the recording tables, two uploaded 4 x 4 textures, texA opaque
// and texB translucent, and an empty log. The Instance and MakeTexture helpers keep the decals and
// sprites they make in the fixture, because a DecalInstance holds a bare pointer to its decal and
// must not outlive it.
class RendererOGL33 : public ::testing::Test {
protected:
    void SetUp() override {
        savedApi = ogl33::api;
        savedContext = ogl33::context;
        ogl33::api = RecordingApi();
        ogl33::context = RecordingContext();
        gContextCreatable = true;
        gNextName = 1;
        gSources.clear();
        gBufferSpecs = 0;
        ASSERT_EQ(renderer.CreateDevice({&gDisplay, &window, &gVisual}, false, false), quor::OK);
        // Must be read before MakeTexture takes more names. If the counter stands at 10 here, 9
        // was the last name given, to the white texel, and 8 went to the quad buffer. A change in
        // the order in which CreateDevice makes its objects breaks this sum, and with it every
        // check of gQuads.
        gQuadBuffer = gNextName - 2; // the device's last buffer: its white texel follows
        texA = MakeTexture(Pixel(1, 2, 3, 255));
        texB = MakeTexture(Pixel(1, 2, 3, 128));
        renderer.PrepareDrawing();
        // Drops what setting up the device and the two textures logged, so a test that compares
        // the whole log sees its own calls alone.
        gCalls.clear();
    }
    void TearDown() override {
        (void)renderer.DestroyDevice();
        ogl33::api = savedApi;
        ogl33::context = savedContext;
    }

    // A 4 x 4 texture filled with one colour, uploaded.
    uint32_t MakeTexture(Pixel p, bool filtered = false) {
        sprites.emplace_back(std::make_unique<quor::Sprite>(4, 4));
        quor::Sprite* s = sprites.back().get();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) s->SetPixel(x, y, p);
        const uint32_t id = renderer.CreateTexture(4, 4, filtered, true);
        renderer.UpdateTexture(id, s);
        return id;
    }

    DecalInstance Instance(uint32_t texture, uint32_t points, DecalStructure structure,
                           DecalMode mode = DecalMode::NORMAL, bool depth = false) {
        // The sprite is just there to build the decal, and any will do, but one must exist: SetUp
        // has made texA's by the time a test gets here. Texture 0 leaves the instance's pointer
        // null, the form of a decal without a texture.
        decals.emplace_back(std::make_unique<quor::Decal>(texture, sprites.front().get()));
        DecalInstance d;
        d.decal = texture != 0 ? decals.back().get() : nullptr;
        d.points = points;
        d.structure = structure;
        d.mode = mode;
        d.depth = depth;
        // The points lie in a row, 0, 1, 2 and so on at y 0, since nothing is rasterised and the
        // shape doesn't matter. With equal tints, every q 1 and all texture coordinates 0, which
        // still counts as a rectangle, a fan of four without depth goes up as a quad record unless
        // a test changes it.
        for (uint32_t i = 0; i < points; ++i) {
            d.pos.push_back({float(i), 0.0f});
            d.uv.push_back({0.0f, 0.0f});
            d.w.push_back(1.0f);
            d.z.push_back(0.5f);
            d.tint.push_back(quor::WHITE);
        }
        return d;
    }

    ogl33::Api savedApi{};
    ogl33::Context savedContext{};
    unsigned long window = 0x2a00005;
    quor::Renderer_OGL33 renderer;
    std::vector<std::unique_ptr<quor::Sprite>> sprites;
    std::vector<std::unique_ptr<quor::Decal>> decals;
    uint32_t texA = 0, texB = 0;
};

constexpr uint32_t R = 0xFFFFFFFFu; // the primitive-restart index

// Two like instances in a row: one draw, with the triangles GL makes of each
// structure, in its order, or each line its own primitive. (Four-cornered fans
// are quad records, below.)
TEST_F(RendererOGL33, RunsOfLikeDecalsShareOneDraw) {
    struct Case {
        const char* what;
        uint32_t points;
        DecalStructure structure;
        DecalMode mode;
        unsigned int primitive;
        // The indices of both instances in one list, the second shifted by the first one's points.
        // In the strip every other triangle swaps its first two corners to keep the winding, so 0
        // 1 2 is followed by 2 1 3. The list of seven uses six points, yet the second instance
        // starts at 7, because the leftover point still takes up a vertex.
        std::vector<uint32_t> indices;
    };
    const Case cases[] = {
        {"fan of five",
         5,
         DecalStructure::FAN,
         DecalMode::NORMAL,
         GL_TRIANGLES,
         {0, 1, 2, 0, 2, 3, 0, 3, 4, 5, 6, 7, 5, 7, 8, 5, 8, 9}},
        {"strip",
         5,
         DecalStructure::STRIP,
         DecalMode::NORMAL,
         GL_TRIANGLES,
         {0, 1, 2, 2, 1, 3, 2, 3, 4, 5, 6, 7, 7, 6, 8, 7, 8, 9}},
        {"list, leftover point cut",
         7,
         DecalStructure::LIST,
         DecalMode::NORMAL,
         GL_TRIANGLES,
         {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}},
        {"fan of two points", 2, DecalStructure::FAN, DecalMode::NORMAL, GL_TRIANGLES, {}},
        {"line", 3, DecalStructure::LINE, DecalMode::NORMAL, GL_LINE_STRIP, {0, 1, 2, R, 3, 4, 5}},
        {"wireframe", 4, DecalStructure::FAN, DecalMode::WIREFRAME, GL_LINE_LOOP, {0, 1, 2, 3, R, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecalInstance d = Instance(texA, c.points, c.structure, c.mode);
        renderer.DrawDecal(d);
        renderer.UpdateViewport({0, 0}, {64, 64}); // draws it: the GL state is the run's from here on
        gCalls.clear();
        renderer.DrawDecal(d);
        renderer.DrawDecal(d);
        EXPECT_TRUE(gCalls.empty()) << "nothing is drawn before it has to be";
        renderer.DisplayFrame();
        // A fan of two points makes no triangle, so the frame must show the buffer swap and no
        // empty draw. gIndices is not compared there, as it may still hold an earlier case's
        // upload.
        if (c.indices.empty()) {
            EXPECT_EQ(gCalls, std::vector<std::string>{Call("SwapBuffers")});
        } else {
            EXPECT_EQ(gCalls,
                      (std::vector<std::string>{Call("Draw", c.primitive, c.indices.size()), Call("SwapBuffers")}));
            EXPECT_EQ(gIndices, c.indices);
        }
        renderer.SetDecalMode(DecalMode::NORMAL);
    }
}

TEST_F(RendererOGL33, AnyDifferenceInTextureModePrimitiveOrDepthStartsANewDraw) {
    // One instance of six vertices, the two triangles of a quad. It is the draw of the held first
    // decal in every case, and that of the second one too where the second is still a quad record.
    const std::string quads = Call("Quads", GL_TRIANGLES, 0, 6, 1);
    struct Case {
        const char* what;
        DecalInstance second;
        std::vector<std::string> between; // state set before the second draw
        std::string secondDraw;
    };
    // Each case starts from the state the one before it left. Quad draws don't touch primitive
    // restart, so once the line case has enabled it, it stays on through the plain quads that
    // follow. The wireframe case therefore expects no state call, and the depth case, whose fan
    // goes up as indexed triangles, is the one that must disable it.
    const Case cases[] = {
        {"texture", Instance(texB, 4, DecalStructure::FAN), {Call("BindTexture", texB)}, quads},
        {"mode",
         Instance(texA, 4, DecalStructure::FAN, DecalMode::ADDITIVE),
         {Call("BlendFunc", GL_SRC_ALPHA, GL_ONE)},
         quads},
        // Primitive restart is on only while lines are drawn: the cases run in order.
        {"lines after triangles",
         Instance(texA, 4, DecalStructure::LINE),
         {Call("Enable", GL_PRIMITIVE_RESTART)},
         Call("Draw", GL_LINE_STRIP, 4)},
        {"wireframe", Instance(texA, 4, DecalStructure::FAN, DecalMode::WIREFRAME), {}, Call("Draw", GL_LINE_LOOP, 4)},
        {"depth",
         Instance(texA, 4, DecalStructure::FAN, DecalMode::NORMAL, true),
         {Call("Enable", GL_DEPTH_TEST), Call("Disable", GL_PRIMITIVE_RESTART)},
         Call("Draw", GL_TRIANGLES, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer.DrawDecal(Instance(texA, 4, DecalStructure::FAN));
        renderer.DisplayFrame(); // settles the GL state on the first decal's
        gCalls.clear();
        renderer.DrawDecal(Instance(texA, 4, DecalStructure::FAN));
        renderer.DrawDecal(c.second);
        renderer.DisplayFrame();
        // The held quad has to be drawn before the state changes for the second decal. A state
        // call ahead of it would draw the first decal with the second one's texture or blending.
        std::vector<std::string> expected{quads};
        expected.insert(expected.end(), c.between.begin(), c.between.end());
        expected.push_back(c.secondDraw);
        expected.push_back(Call("SwapBuffers"));
        // The depth case clears no depth: no clear asked for one.
        EXPECT_EQ(gCalls, expected);
        renderer.DrawDecal(Instance(texA, 4, DecalStructure::FAN)); // back to the first decal's state
        renderer.DisplayFrame();
        gCalls.clear();
    }
}

// A four-cornered fan with one tint, q 1 and a rectangle of texture
// coordinates goes up as one record holding exactly its values; anything a
// record cannot say goes up as vertices.
TEST_F(RendererOGL33, QuadDecalsGoUpAsOneRecordEach) {
    const auto quad = [&] {
        DecalInstance d = Instance(texA, 4, DecalStructure::FAN);
        d.pos = {{-1.0f, 1.0f}, {-0.9f, 0.75f}, {-0.7f, 0.8f}, {-0.8f, 1.05f}}; // turned: any corners
        d.uv = {{0.25f, 0.5f}, {0.25f, 0.75f}, {0.5f, 0.75f}, {0.5f, 0.5f}};
        d.tint.assign(4, Pixel(10, 20, 30, 40));
        return d;
    };
    renderer.DrawDecal(quad());
    DecalInstance second = quad();
    // A record keeps the texture coordinates of corners 0 and 2, and the other two follow: corner
    // 1 takes u from 0 and v from 2, corner 3 the reverse. Here that gives 1, 1, 0, 0, with corner
    // 1 at (1, 0) and corner 3 at (0, 1). Mirroring must survive, so the two ends may not be
    // sorted into smallest and largest.
    second.uv = {{1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}}; // mirrored both ways
    renderer.DrawDecal(second);
    renderer.DisplayFrame();
    ASSERT_GE(gCalls.size(), 2u);
    // The draw is the last entry before SwapBuffers. State calls may come ahead of it, so it is
    // found by counting from the end.
    EXPECT_EQ(gCalls[gCalls.size() - 2], Call("Quads", GL_TRIANGLES, 0, 6, 2));
    ASSERT_EQ(gQuads.size(), 2u);
    const quor::Renderer_OGL33::Quad& q = gQuads[0];
    const float corners[8] = {-1.0f, 1.0f, -0.9f, 0.75f, -0.7f, 0.8f, -0.8f, 1.05f};
    EXPECT_EQ(std::memcmp(q.corners, corners, sizeof(corners)), 0);
    EXPECT_EQ(std::vector<float>(q.tex, q.tex + 4), (std::vector<float>{0.25f, 0.5f, 0.5f, 0.75f}));
    EXPECT_EQ(q.rgba, Pixel(10, 20, 30, 40).n);
    EXPECT_EQ(std::vector<float>(gQuads[1].tex, gQuads[1].tex + 4), (std::vector<float>{1.0f, 1.0f, 0.0f, 0.0f}));

    // Each change breaks one condition and leaves the others met, so a failure names the check
    // that was lost. For example, uv[1].x goes from 0.25 to 0.3 and no longer equals corner 0's,
    // which the two stored corners could not express. All six must then fall back to six indices,
    // two triangles.
    const std::vector<std::pair<const char*, std::function<void(DecalInstance&)>>> notQuads = {
        {"q other than 1", [](DecalInstance& d) { d.w[2] = 2.0f; }},
        {"tints differ", [](DecalInstance& d) { d.tint[3] = quor::RED; }},
        {"coordinates not a rectangle", [](DecalInstance& d) { d.uv[1].x = 0.3f; }},
        {"corner 3 not from 0 and 2", [](DecalInstance& d) { d.uv[3].y = 0.6f; }},
        {"depth tested", [](DecalInstance& d) { d.depth = true; }},
        {"strip", [](DecalInstance& d) { d.structure = DecalStructure::STRIP; }},
    };
    for (const auto& [what, change] : notQuads) {
        SCOPED_TRACE(what);
        DecalInstance d = quad();
        change(d);
        gCalls.clear();
        renderer.DrawDecal(d);
        renderer.DisplayFrame();
        ASSERT_FALSE(gCalls.empty());
        EXPECT_EQ(gCalls.back(), Call("SwapBuffers"));
        EXPECT_EQ(gCalls[gCalls.size() - 2], Call("Draw", GL_TRIANGLES, 6));
    }
}

// A software rasteriser runs the vertex stage on the CPU, where the indexed
// fan's four vertices a quad cost less than a record's six: there quads go up
// as vertices and indices. LUMENFORGE_GL33_QUADS overrides the choice.
TEST_F(RendererOGL33, QuadsGoUpAsTheIndexedFanOnSoftwareRasterisers) {
    // The GetString slot takes a plain function, so the lambda put there can't capture; it reads
    // the current case's name from this static instead.
    static const char* name = nullptr;
    struct Case {
        const char* renderer; // null: the context offers no glGetString
        const char* choice;   // LUMENFORGE_GL33_QUADS, or null
        bool records;
    };
    // The variable wins when it says records or indices. Any other word counts as not set, so
    // "neither" on llvmpipe leaves the choice to the renderer's name and gives indices. With no
    // name to go by, records are used.
    const Case cases[] = {
        {"Mesa Intel(R) UHD Graphics 620", nullptr, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, false},
        {"softpipe", nullptr, false},
        {nullptr, nullptr, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "records", true},
        {"Mesa Intel(R) UHD Graphics 620", "indices", false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "neither", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.renderer ? c.renderer : "no glGetString") + ", " + (c.choice ? c.choice : "-"));
        name = c.renderer;
        ogl33::api.GetString = [](unsigned int what) {
            return what == GL_RENDERER ? reinterpret_cast<const unsigned char*>(name) : nullptr;
        };
        // The slot is filled anew at the top of every pass, so the null set here lasts for this
        // one case.
        if (c.renderer == nullptr) ogl33::api.GetString = nullptr;
        if (c.choice)
            setenv("LUMENFORGE_GL33_QUADS", c.choice, 1);
        else
            unsetenv("LUMENFORGE_GL33_QUADS");
        // The fixture's renderer was created before the name and the variable were set, so each
        // case makes a device of its own with both already in place.
        quor::Renderer_OGL33 r;
        ASSERT_EQ(r.CreateDevice({&gDisplay, &window, &gVisual}, false, false), quor::OK);
        r.PrepareDrawing();
        gCalls.clear();
        // Texture 0 keeps the fixture's textures, which belong to another renderer, out of this
        // one's draws.
        r.DrawDecal(Instance(0, 4, DecalStructure::FAN));
        r.DrawDecal(Instance(0, 4, DecalStructure::FAN));
        r.DisplayFrame();
        ASSERT_GE(gCalls.size(), 2u);
        EXPECT_EQ(gCalls[gCalls.size() - 2],
                  c.records ? Call("Quads", GL_TRIANGLES, 0, 6, 2) : Call("Draw", GL_TRIANGLES, 12));
        if (!c.records) {
            EXPECT_EQ(gIndices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
        }
        (void)r.DestroyDevice();
    }
    // The last case leaves the variable set, and the environment outlasts the test, so it would
    // steer the devices of the tests that follow.
    unsetenv("LUMENFORGE_GL33_QUADS");
}

// The divide by q costs a rasteriser per fragment: only batches with a q
// other than 1 are drawn by the program that does it.
TEST_F(RendererOGL33, OnlyBatchesWithProjectiveVerticesDivide) {
    // Reads the choice from the shader text: the program that divides is the one built without the
    // AFFINE define. This rests on the recorder having joined the sources into the program's
    // entry.
    const auto divides = [] { return gSources[gDrawProgram].find("#define AFFINE") == std::string::npos; };
    const auto clamps = [] { return gSources[gDrawProgram].find("#define CLAMP_COORDS") != std::string::npos; };
    DecalInstance flat = Instance(texA, 3, DecalStructure::LIST);
    // The copy shares flat's decal pointer, so in the loop below both instances change texture
    // together and differ in nothing but the one q of 2.
    DecalInstance warped = flat;
    warped.w[1] = 2.0f;
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered, clamped" : "unfiltered");
        const uint32_t tex = filtered ? MakeTexture(quor::WHITE, true) : texA;
        for (DecalInstance* d : {&flat, &warped}) d->decal->id = int32_t(tex);
        renderer.DrawDecal(flat);
        renderer.DisplayFrame();
        EXPECT_FALSE(divides());
        EXPECT_EQ(clamps(), filtered);
        // A different q does not end a batch, so these two go out in one draw, and a single vertex
        // with q 2 is enough to choose the dividing program for all of them. The affine one would
        // draw the warped triangle wrongly, while dividing by 1 does the flat one no harm.
        renderer.DrawDecal(flat);
        renderer.DrawDecal(warped); // one batch: the whole of it divides
        renderer.DisplayFrame();
        EXPECT_TRUE(divides());
        EXPECT_EQ(clamps(), filtered);
        renderer.DrawDecal(Instance(tex, 4, DecalStructure::FAN));
        renderer.DisplayFrame();
        EXPECT_FALSE(divides()) << "quad records";
    }
}

// Upload buffers get storage once; later batches go into the free part of it.
TEST_F(RendererOGL33, SteadyFramesKeepTheirBuffers) {
    const DecalInstance quad = Instance(texA, 4, DecalStructure::FAN);
    const DecalInstance list = Instance(texB, 3, DecalStructure::LIST);
    const auto frame = [&] {
        renderer.ApplyTexture(texA);
        renderer.DrawLayerQuad({0, 0}, {1, 1}, quor::WHITE);
        // Every fiftieth decal is a list with another texture, so a frame breaks into ten lists
        // and ten runs of 49 quads. That puts many small uploads into all three buffers instead of
        // one large one.
        for (int i = 0; i < 500; ++i) renderer.DrawDecal(i % 50 ? quad : list);
        renderer.DisplayFrame();
    };
    frame();
    // The count starts at 0 before CreateDevice, so it takes in storage made while the device was
    // set up as well as in the first frame.
    EXPECT_EQ(gBufferSpecs, 3) << "vertices, indices, quad records";
    gBufferSpecs = 0;
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(gBufferSpecs, 0);
}

TEST_F(RendererOGL33, WhatReadsOrChangesTheFrameDrawsThePendingBatchFirst) {
    quor::Sprite frame;
    quor::Sprite upload(4, 4);
    // Each call either reads the picture or changes something that a batch drawn later would pick
    // up. Deleting texB draws the held batch even though that batch uses texA: the rule doesn't
    // depend on which texture is in use.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"viewport",
         [&] {
             renderer.UpdateViewport({0, 0}, {8, 8});
         }},
        {"clear", [&] { renderer.ClearBuffer(quor::BLACK, false); }},
        {"read frame",
         [&] {
             (void)renderer.ReadFrame({0, 0}, {2, 2}, &frame);
         }},
        {"read texture", [&] { renderer.ReadTexture(texA, &frame); }},
        {"texture update",
         [&] {
             renderer.ApplyTexture(texA);
             renderer.UpdateTexture(texA, &upload);
         }},
        {"texture delete", [&] { renderer.DeleteTexture(texB); }},
    };
    for (const auto& [what, call] : cases) {
        SCOPED_TRACE(what);
        renderer.DrawDecal(Instance(texA, 3, DecalStructure::LIST));
        renderer.DisplayFrame(); // the GL state is the decal's from here on
        renderer.DrawDecal(Instance(texA, 3, DecalStructure::LIST));
        // Cleared between the held decal and the call, so the first entry is the first thing the
        // call does. The frame shown before has already set the decal's state, which is why the
        // draw itself must come first, with no bind or blend call ahead of it.
        gCalls.clear();
        call();
        ASSERT_FALSE(gCalls.empty());
        EXPECT_EQ(gCalls.front(), Call("Draw", GL_TRIANGLES, 3));
    }
}

TEST_F(RendererOGL33, LayerQuadBlendsOnlyWhereBlendingCouldChangeThePicture) {
    // Its texels are fully opaque, so what makes this case blend is the filtering at the edge and
    // not the texture's alpha.
    const uint32_t filtered = MakeTexture(Pixel(9, 9, 9, 255), true);
    struct Case {
        const char* what;
        uint32_t texture;
        Pixel tint;
        DecalMode mode;
        bool blended;
    };
    const Case cases[] = {
        {"opaque", texA, quor::WHITE, DecalMode::NORMAL, false},
        {"translucent texel", texB, quor::WHITE, DecalMode::NORMAL, true},
        {"translucent tint", texA, Pixel(255, 255, 255, 254), DecalMode::NORMAL, true},
        {"additive", texA, quor::WHITE, DecalMode::ADDITIVE, true},
        {"filtered (border at the edge)", filtered, quor::WHITE, DecalMode::NORMAL, true},
    };
    // Follows the state GL should be in from case to case. The opaque case needs no change, the
    // translucent texel must enable blending, and the three after it find it already on.
    bool on = false; // blending starts off
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer.PrepareDrawing();
        renderer.SetDecalMode(c.mode);
        renderer.ApplyTexture(c.texture);
        renderer.DrawLayerQuad({0, 0}, {1, 1}, c.tint);
        // The layer quad is held until DisplayFrame, so its blend switch is logged after this
        // point, and whatever the preparation logged is left out.
        gCalls.clear();
        renderer.DisplayFrame();
        bool enabled = false, disabled = false;
        for (const std::string& s : gCalls) {
            enabled |= s == Call("Enable", GL_BLEND);
            disabled |= s == Call("Disable", GL_BLEND);
        }
        // Each case switches blending only when it needs the other state.
        EXPECT_FALSE(enabled && disabled);
        if (c.blended != on) {
            EXPECT_TRUE(c.blended ? enabled : disabled);
        }
        on = c.blended;
    }
}

TEST_F(RendererOGL33, DepthIsClearedOnlyBeforeTheFirstDepthTestedDecalAfterAClear) {
    // Matches a clear of the depth bit alone. A clear whose mask also holds the colour bit is
    // logged as different text and doesn't count.
    const auto depthClears = [] {
        int n = 0;
        for (const std::string& s : gCalls) n += s == Call("Clear", GL_DEPTH_BUFFER_BIT);
        return n;
    };
    renderer.ClearBuffer(quor::BLACK, true);
    renderer.DrawDecal(Instance(texA, 4, DecalStructure::FAN));
    renderer.DisplayFrame();
    EXPECT_EQ(depthClears(), 0);

    gCalls.clear();
    renderer.ClearBuffer(quor::BLACK, true);
    renderer.DrawDecal(Instance(texA, 4, DecalStructure::FAN, DecalMode::NORMAL, true));
    // Another texture forces a second draw, which shows that the depth clear belongs to the first
    // depth-tested decal and is not repeated for each batch.
    renderer.DrawDecal(Instance(texB, 4, DecalStructure::FAN, DecalMode::NORMAL, true));
    renderer.DisplayFrame();
    EXPECT_EQ(depthClears(), 1);
    // Cleared before the first depth-tested draw.
    EXPECT_LT(std::find(gCalls.begin(), gCalls.end(), Call("Clear", GL_DEPTH_BUFFER_BIT)),
              std::find(gCalls.begin(), gCalls.end(), Call("Draw", GL_TRIANGLES, 6)));

    gCalls.clear();
    renderer.ClearBuffer(quor::BLACK, false);
    renderer.DrawDecal(Instance(texA, 4, DecalStructure::FAN, DecalMode::NORMAL, true));
    renderer.DisplayFrame();
    EXPECT_EQ(depthClears(), 0);
}

// Updates alternate between two GL textures, so an update never writes into
// the one the frame before reads; each gets storage once for each size.
TEST_F(RendererOGL33, TextureUpdatesAlternateAndMakeStorageOncePerSize) {
    quor::Sprite same(4, 4), bigger(8, 4);
    // The name the next GenTextures will give, read before the first update makes texA's partner.
    const unsigned int second = gNextName;
    renderer.ApplyTexture(texA);
    renderer.UpdateTexture(texA, &same);   // texA has its 4 x 4 from the fixture
    renderer.UpdateTexture(texA, &bigger); // a new size: into the one in use
    // Three updates of 8 x 4 show the whole cycle. The first moves to texA, which still has 4 x 4
    // and gets new storage; the second goes back to the partner and the third to texA again, and
    // by then both have the size, so they are just written into.
    for (int i = 0; i < 3; ++i) renderer.UpdateTexture(texA, &bigger);
    EXPECT_EQ(gCalls, (std::vector<std::string>{
                          Call("BindTexture", second),
                          Call("TexImage2D", 4, 4),
                          Call("TexImage2D", 8, 4),
                          Call("BindTexture", texA),
                          Call("TexImage2D", 8, 4),
                          Call("BindTexture", second),
                          Call("TexSubImage2D", 8, 4),
                          Call("BindTexture", texA),
                          Call("TexSubImage2D", 8, 4),
                      }));

    // What is drawn is the texture last written; deleting takes both.
    renderer.UpdateTexture(texA, &bigger); // into the second
    // Drawing texB first takes the binding away from the texture just written. Without that it
    // could still be bound from the update, and no BindTexture would show which one is drawn.
    renderer.ApplyTexture(texB);
    renderer.DrawLayerQuad({0, 0}, {1, 1}, quor::WHITE);
    renderer.ApplyTexture(texA);
    renderer.DrawLayerQuad({0, 0}, {1, 1}, quor::WHITE);
    gCalls.clear();
    renderer.DisplayFrame();
    EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), Call("BindTexture", second)), gCalls.end());
    gCalls.clear();
    renderer.DeleteTexture(texA);
    EXPECT_EQ(gCalls, (std::vector<std::string>{Call("DeleteTextures", texA), Call("DeleteTextures", second)}));
}

TEST_F(RendererOGL33, DecalWithoutTextureDrawsItsColoursThroughAWhiteTexel) {
    renderer.DrawDecal(Instance(0, 3, DecalStructure::LIST));
    renderer.DisplayFrame();
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(gCalls.front(), Call("BindTexture", texA - 1)) << "the white texel is the device's last name before texA";
}

TEST_F(RendererOGL33, SteadyFramesAllocateNothing) {
    // Made outside the frame because building an instance fills vectors and so allocates.
    const DecalInstance a = Instance(texA, 4, DecalStructure::FAN);
    const DecalInstance b = Instance(texB, 4, DecalStructure::STRIP, DecalMode::ADDITIVE);
    const auto frame = [&] {
        renderer.ClearBuffer(quor::BLACK, true);
        renderer.PrepareDrawing();
        renderer.ApplyTexture(texA);
        renderer.DrawLayerQuad({0, 0}, {1, 1}, quor::WHITE);
        // Every third decal is an additive strip with another texture, so batches keep changing
        // between records and indices and the frame goes through both upload paths.
        for (int i = 0; i < 200; ++i) renderer.DrawDecal(i % 3 ? a : b);
        renderer.DisplayFrame();
    };
    // The first frame lets the renderer's storage and the recorders' own gIndices and gQuads grow
    // to the size they need. The second is the same frame again and fits into what is there.
    frame();
    gQuiet = true;
    lftest::ResetLargestAllocation();
    frame();
    // Read before logging comes back on and before the check, so that neither adds an allocation
    // of its own to the result.
    const size_t largest = lftest::LargestAllocation();
    gQuiet = false;
    EXPECT_EQ(largest, 0u);
}

TEST_F(RendererOGL33, NoContextFailsQuietlySoTheFallbackSpeaksOnce) {
    quor::Renderer_OGL33 r;
    gContextCreatable = false;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(r.CreateDevice({&gDisplay, &window, &gVisual}, false, false), quor::FAIL);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(r.HasDevice());
    // Destroying a renderer that never got a device must be harmless and report success.
    EXPECT_EQ(r.DestroyDevice(), quor::OK);
}

// A context whose table lacks one entry point: the one the test names.
const char* gLeftOut = nullptr;
// LoadApi is a plain function slot without room for an argument, so the name comes in through
// gLeftOut, which must be set before CreateDevice. It returns true despite the gap, so the
// renderer has to find the empty slot itself.
bool LoadAllBut(ogl33::Api& t) {
    t = RecordingApi();
    ogl33::ForEachEntryPoint(t, [](auto& slot, const char* name, bool) {
        if (std::strcmp(name, gLeftOut) == 0) slot = nullptr;
    });
    return true;
}

TEST_F(RendererOGL33, AContextLackingAnEntryPointFailsNamingIt) {
    // The names are copied out first, since the loop below has the table refilled again and again.
    // gLeftOut points into these strings, so the list must stay unchanged while the loop runs.
    std::vector<std::pair<std::string, bool>> entryPoints;
    ogl33::ForEachEntryPoint(ogl33::api,
                             [&](auto&, const char* name, bool required) { entryPoints.emplace_back(name, required); });
    // Guards the loop below: with an empty or cut-down list it would pass without testing much.
    ASSERT_GT(entryPoints.size(), 30u);
    ogl33::context.LoadApi = LoadAllBut;
    for (const auto& [name, required] : entryPoints) {
        SCOPED_TRACE(name);
        gLeftOut = name.c_str();
        quor::Renderer_OGL33 r;
        ::testing::internal::CaptureStderr();
        const auto result = r.CreateDevice({&gDisplay, &window, &gVisual}, false, false);
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (required) {
            EXPECT_EQ(result, quor::FAIL);
            // Compares the whole of stderr, so a second message or a different name fails as well.
            EXPECT_EQ(err, "Lumenforge: the OpenGL 3.3 context offers no " + name + "\n");
            EXPECT_FALSE(r.HasDevice());
        } else {
            // Desktop-only: the renderer does without it, as under WebGL 2.
            EXPECT_EQ(result, quor::OK);
            EXPECT_EQ(err, "");
        }
        (void)r.DestroyDevice();
    }
}

TEST(OGL33EntryPoints, LoadingByNameAsksForEachOnceAndNeedsOnlyTheRequiredOnes) {
    static std::vector<std::string> asked;
    // Static, like asked, so the lookup can reach it without a capture, as it is handed over as a
    // plain function. asked is cleared below because it keeps its contents when the test is run
    // again in one process.
    static ogl33::Api stubs = RecordingApi();
    asked.clear();
    ogl33::Api loaded{};
    // A lookup that knows every entry point but the desktop-only one.
    const bool ok = ogl33::LoadEntryPoints(loaded, [](const char* name) -> ogl33::ProcAddress {
        asked.emplace_back(name);
        // Any address that isn't null counts as found. The same one can stand for every name
        // because nothing in the loaded table is ever called.
        return std::strcmp(name, "glPrimitiveRestartIndex") == 0 ? nullptr
                                                                 : reinterpret_cast<ogl33::ProcAddress>(stubs.Clear);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(ogl33::MissingEntryPoint(loaded), nullptr);
    EXPECT_EQ(loaded.PrimitiveRestartIndex, nullptr);
    // One name stands for the rest here: loading must not look the same entry point up twice.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "glUniform1i"), 1);
    EXPECT_EQ(asked.front(), "glViewport");

    // Loads into the table that was just filled. A failed lookup must empty the slots that held a
    // pointer, or the first missing name would not be glViewport, the first one asked for.
    const bool none = ogl33::LoadEntryPoints(loaded, [](const char*) -> ogl33::ProcAddress { return nullptr; });
    EXPECT_FALSE(none);
    EXPECT_STREQ(ogl33::MissingEntryPoint(loaded), "glViewport");
}

} // namespace
