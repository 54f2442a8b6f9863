#include <gtest/gtest.h>

#include <typeinfo>

#include "backends/backends.h"
#include "backends/headless/platform_headless.h"
#include "backends/headless/renderer_headless.h"
#include "backends/libpng/image_loader_libpng.h"
#include "backends/opengl10/renderer_ogl10.h"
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
        lftest::InstallFakes();
        quor::backends::Install(&lmf, *entry);
        ASSERT_NE(quor::platform, nullptr);
        ASSERT_NE(quor::renderer, nullptr);
        ASSERT_NE(quor::Sprite::loader, nullptr);
        EXPECT_EQ(typeid(*quor::platform), c.platform);
        EXPECT_EQ(typeid(*quor::renderer), c.renderer);
        EXPECT_EQ(typeid(*quor::Sprite::loader), typeid(quor::ImageLoader_LibPNG));
        EXPECT_EQ(quor::Platform::ptrLMF, &lmf);
        EXPECT_EQ(quor::Renderer::ptrLMF, &lmf);
    }
}

TEST(Backends, FakesPlugInThroughTheSameDoorAndKeepTheLoader) {
    quor::Lumenforge lmf;
    auto* loader = quor::Sprite::loader.get();
    lftest::Fakes f = lftest::InstallFakes();
    EXPECT_EQ(quor::platform.get(), f.platform);
    EXPECT_EQ(quor::renderer.get(), f.renderer);
    EXPECT_EQ(quor::Sprite::loader.get(), loader);
    EXPECT_EQ(quor::Renderer::ptrLMF, &lmf);
}

} // namespace
