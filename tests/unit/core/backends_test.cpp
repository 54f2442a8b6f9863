/*
 * Looks up back-end sets by kind and by name, and installs them into the global platform, renderer
 * and image loader. An engine is constructed before each install, and the back pointers must still
 * lead to it afterwards. A refused set leaves the globals as they were.
 */
#include <gtest/gtest.h>

#include "backends/backends.h"
#include "headless.h"
#include "quor/engine.h"

namespace {

using quor::backends::Entry;
using quor::backends::Find;
using quor::backends::Kind;

TEST(Backends, EachSetIsFoundByKindAndByName) {
    for (auto [kind, name] : {std::pair{Kind::Native, "native"}, std::pair{Kind::Headless, "headless"}}) {
        const Entry* byKind = Find(kind);
        ASSERT_NE(byKind, nullptr) << name;
        EXPECT_EQ(Find(name), byKind);
    }
    EXPECT_EQ(Find("nonesuch"), nullptr);
}

TEST(Backends, NativeSetMakesEveryBackEnd) {
    const Entry& native = *Find(Kind::Native);
    EXPECT_NE(native.fnPlatform(), nullptr);
    EXPECT_NE(native.fnRenderer(), nullptr);
    EXPECT_NE(native.fnImageLoader(), nullptr);
}

TEST(Backends, AnIncompleteSetIsRefusedAndChangesNothing) {
    quor::Lumenforge lmf;
    auto* platform = quor::platform.get();
    auto* renderer = quor::renderer.get();
    auto* loader = quor::Sprite::loader.get();
    // Only the image loader can be made here, so a loader swapped before the refusal would show
    // below.
    const Entry partial{Kind::Headless, "partial", nullptr, nullptr, Find(Kind::Native)->fnImageLoader};
    EXPECT_FALSE(quor::backends::Install(nullptr, partial));
    EXPECT_EQ(quor::platform.get(), platform);
    EXPECT_EQ(quor::renderer.get(), renderer);
    EXPECT_EQ(quor::Sprite::loader.get(), loader);
    EXPECT_EQ(quor::Platform::ptrLMF, &lmf);
}

TEST(Backends, FakesPlugInThroughTheSameDoor) {
    quor::Lumenforge lmf;
    auto* loader = quor::Sprite::loader.get();
    lftest::Fakes f = lftest::InstallFakes();
    EXPECT_EQ(quor::platform.get(), f.platform);
    EXPECT_EQ(quor::renderer.get(), f.renderer);
    // The fakes bring no image loader, so the one already in place stays and can still read real
    // files.
    EXPECT_EQ(quor::Sprite::loader.get(), loader);
    EXPECT_EQ(quor::Renderer::ptrLMF, &lmf);
}

} // namespace
