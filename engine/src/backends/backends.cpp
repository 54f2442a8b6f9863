#include "backends/backends.h"

#include "backends/headless/platform_headless.h"
#include "backends/headless/renderer_headless.h"
#include "backends/libpng/image_loader_libpng.h"
#include "backends/opengl10/renderer_ogl10.h"
#include "backends/x11/platform_linux.h"
#include "quor/sprite.h"

namespace quor {

// The back ends live in these static owners until the process ends.
std::unique_ptr<Platform> platform;
std::unique_ptr<Renderer> renderer;
std::unique_ptr<ImageLoader> Sprite::loader;
Lumenforge* Platform::ptrLMF = nullptr;
Lumenforge* Renderer::ptrLMF = nullptr;

namespace backends {
namespace {

template <class Base, class Impl>
std::unique_ptr<Base> make() {
    return std::make_unique<Impl>();
}

const Entry table[] = {
    {Kind::Native, &make<Platform, Platform_Linux>, &make<Renderer, Renderer_OGL10>,
     &make<ImageLoader, ImageLoader_LibPNG>},
    {Kind::Headless, &make<Platform, Platform_Headless>, &make<Renderer, Renderer_Headless>,
     &make<ImageLoader, ImageLoader_LibPNG>},
};

} // namespace

const Entry* Find(Kind kind) {
    for (const Entry& e : table)
        if (e.kind == kind) return &e;
    return nullptr;
}

void Install(Lumenforge* lmf, const Entry& entry) {
    Sprite::loader.reset();
    Sprite::loader = entry.fnImageLoader();
    Install(lmf, entry.fnPlatform(), entry.fnRenderer());
}

void Install(Lumenforge* lmf, std::unique_ptr<Platform> p, std::unique_ptr<Renderer> r) {
    platform = std::move(p);
    renderer = std::move(r);
    Platform::ptrLMF = lmf;
    Renderer::ptrLMF = lmf;
}

} // namespace backends
} // namespace quor
