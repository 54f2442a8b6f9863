/*
 * Checks how the global platform, renderer and image loader are chosen, installed and replaced.
 * Each test constructs a Lumenforge first, because construction itself installs back ends, and
 * then swaps them through the table, by name, or with fakes. The globals are shared by the whole
 * process, so the tests look at the dynamic type of what they hold and at the back pointers to the
 * engine. The last test follows the fallback from one renderer to another when no device can be
 * made.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "backends/backends.h"
#include "backends/headless/platform_headless.h"
#include "backends/headless/renderer_headless.h"
#include "backends/libpng/image_loader_libpng.h"
#include "backends/opengl10/renderer_ogl10.h"
#include "backends/opengl33/renderer_ogl33.h"
#include "backends/x11/platform_linux.h"
#include "headless.h"
#include "quor/engine.h"

namespace {

using quor::backends::Entry;
using quor::backends::Find;
using quor::backends::Kind;

TEST(Backends, EverySetIsFoundAndInstallsItsBackEndsAndTheBackPointers) {
    struct Case {
        Kind kind;
        // Held by reference because type_info cannot be copied; the objects live as long as the
        // program.
        const std::type_info& platform;
        const std::type_info& renderer;
    };
    const Case cases[] = {
        {Kind::Native, typeid(quor::Platform_Linux), typeid(quor::Renderer_OGL10)},
        {Kind::Headless, typeid(quor::Platform_Headless), typeid(quor::Renderer_Headless)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const Entry* entry = Find(c.kind);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->kind, c.kind);

        quor::Lumenforge lmf;
        // Fakes replace the platform and renderer that construction left, so the type checks below
        // can only pass if Install really put the entry's own in place.
        lftest::InstallFakes();
        quor::backends::Install(&lmf, *entry);
        ASSERT_NE(quor::platform, nullptr);
        ASSERT_NE(quor::renderer, nullptr);
        ASSERT_NE(quor::Sprite::loader, nullptr);
        // typeid on a dereferenced pointer gives the dynamic type, which is why the null checks
        // above must stop the test first.
        EXPECT_EQ(typeid(*quor::platform), c.platform);
        EXPECT_EQ(typeid(*quor::renderer), c.renderer);
        EXPECT_EQ(typeid(*quor::Sprite::loader), typeid(quor::ImageLoader_LibPNG));
        EXPECT_EQ(quor::Platform::ptrLMF, &lmf);
        EXPECT_EQ(quor::Renderer::ptrLMF, &lmf);
    }
}

TEST(Backends, FakesPlugInThroughTheSameDoorAndKeepTheLoader) {
    quor::Lumenforge lmf;
    // Taken before the fakes go in, so the later comparison proves it is the same loader object
    // and not just one of the same type.
    auto* loader = quor::Sprite::loader.get();
    lftest::Fakes f = lftest::InstallFakes();
    EXPECT_EQ(quor::platform.get(), f.platform);
    EXPECT_EQ(quor::renderer.get(), f.renderer);
    EXPECT_EQ(quor::Sprite::loader.get(), loader);
    EXPECT_EQ(quor::Renderer::ptrLMF, &lmf);
}

// The renderer a program asks for, by call or by LUMENFORGE_RENDERER; an
// unknown name says which names there are.
TEST(Backends, RendererIsChosenByNameThroughTheTable) {
    struct Case {
        const char* env;  // null: unset
        const char* call; // null: no UseRenderer call
        quor::ResultCode callResult;
        const std::type_info& renderer;
        const char* says; // null: stderr stays empty
    };
    // A call beats the variable, as in the gl33 / gl10 row. Names match exactly, so GL33 is
    // refused. A bad variable only warns and falls back to gl10, while a bad call returns FAIL and
    // leaves the current renderer alone.
    const Case cases[] = {
        {nullptr, nullptr, quor::OK, typeid(quor::Renderer_OGL10), nullptr},
        {"gl33", nullptr, quor::OK, typeid(quor::Renderer_OGL33), nullptr},
        {"gl10", nullptr, quor::OK, typeid(quor::Renderer_OGL10), nullptr},
        {"gl99", nullptr, quor::OK, typeid(quor::Renderer_OGL10),
         "Lumenforge: LUMENFORGE_RENDERER names no renderer ('gl99'; the renderers are gl10, gl33); drawing with "
         "gl10\n"},
        {nullptr, "gl33", quor::OK, typeid(quor::Renderer_OGL33), nullptr},
        {"gl33", "gl10", quor::OK, typeid(quor::Renderer_OGL10), nullptr},
        {nullptr, "GL33", quor::FAIL, typeid(quor::Renderer_OGL10),
         "Lumenforge: UseRenderer names no renderer ('GL33'; the renderers are gl10, gl33)\n"},
        {nullptr, "", quor::FAIL, typeid(quor::Renderer_OGL10),
         "Lumenforge: UseRenderer names no renderer (''; the renderers are gl10, gl33)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.env ? c.env : "-") << " / " << (c.call ? c.call : "-"));
        // A null env must actively unset the variable, or the value from the row before would
        // still apply.
        if (c.env)
            setenv("LUMENFORGE_RENDERER", c.env, 1);
        else
            unsetenv("LUMENFORGE_RENDERER");
        ::testing::internal::CaptureStderr();
        // Construction reads the variable and prints any complaint about it, so the variable and
        // the capture must both be set up before this line.
        quor::Lumenforge lmf;
        if (c.call) {
            EXPECT_EQ(lmf.UseRenderer(c.call), c.callResult);
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(typeid(*quor::renderer), c.renderer);
        EXPECT_EQ(lmf.GetRendererName(), c.renderer == typeid(quor::Renderer_OGL33) ? "gl33" : "gl10");
        EXPECT_EQ(quor::Renderer::ptrLMF, &lmf);
        // Compares the whole of stderr, so an extra line fails the row as surely as a missing one.
        EXPECT_EQ(err, c.says ? c.says : "");
    }
    // Keeps the last row's setting from reaching later tests in the same process.
    unsetenv("LUMENFORGE_RENDERER");

    // Headless has no GL renderers to choose from.
    quor::Lumenforge lmf;
    lmf.UseHeadlessBackend();
    // The refusal must also leave the headless renderer installed, as the next two checks confirm.
    EXPECT_EQ(lmf.UseRenderer("gl33"), quor::FAIL);
    EXPECT_EQ(typeid(*quor::renderer), typeid(quor::Renderer_Headless));
    EXPECT_EQ(lmf.GetRendererName(), "headless");
    // Back ends a program plugged in itself have no table name.
    (void)lftest::InstallFakes();
    EXPECT_EQ(lmf.GetRendererName(), "");
}

TEST(Backends, ADeviceThatCannotBeMadeFallsBackOnceWithOneLine) {
    quor::Lumenforge lmf;
    // Starts from gl33 because it has another renderer to fall back to.
    ASSERT_EQ(lmf.UseRenderer("gl33"), quor::OK);
    // No display: the shader renderer fails quietly, the table says so and
    // tries the fixed-function one, which reports its own failure.
    ::testing::internal::CaptureStderr();
    // Still FAIL after the fallback, since gl10 cannot start without a display either.
    EXPECT_EQ(quor::backends::CreateDevice({nullptr, nullptr, nullptr}, false, false), quor::FAIL);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Only the first line is compared, as gl10's own report follows it. With no newline at all,
    // npos + 1 wraps to 0 and the empty result fails the check.
    EXPECT_EQ(err.substr(0, err.find('\n') + 1),
              "Lumenforge: the gl33 renderer could not start; drawing with gl10 instead\n");
    // The replacement stays installed although its device failed, so the second CreateDevice below
    // begins with gl10.
    EXPECT_EQ(typeid(*quor::renderer), typeid(quor::Renderer_OGL10));
    EXPECT_EQ(lmf.GetRendererName(), "gl10");

    // The fixed-function renderer has nothing to fall back to: no second line of ours.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(quor::backends::CreateDevice({nullptr, nullptr, nullptr}, false, false), quor::FAIL);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("could not start"), std::string::npos);
}

} // namespace
