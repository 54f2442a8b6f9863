#include "quor/engine.h"
#include "quor/image_loader.h"
#include "quor/platform.h"
#include "quor/renderer.h"

#include "backends/opengl10/renderer_ogl10.h"
#include "backends/x11/platform_linux.h"

namespace quor {

std::unique_ptr<Platform> platform;
std::unique_ptr<Renderer> renderer;
std::unique_ptr<ImageLoader> Sprite::loader;
Lumenforge* Platform::ptrLMF = nullptr;
Lumenforge* Renderer::ptrLMF = nullptr;
std::atomic<bool> Lumenforge::bAtomActive{false};

Lumenforge::Lumenforge() {
    sAppName = "Undefined";
    LMFX::lmf = this;
    // Qualified: a derived class's override must not run from the base constructor.
    Lumenforge::quor_ConfigureSystem();
}

Lumenforge::~Lumenforge() = default;

void Lumenforge::quor_ConfigureSystem() {
    Sprite::loader.reset();
    Sprite::loader = std::make_unique<ImageLoader_LibPNG>();
    platform = std::make_unique<Platform_Linux>();
    renderer = std::make_unique<Renderer_OGL10>();
    Platform::ptrLMF = this;
    Renderer::ptrLMF = this;
}

ResultCode Lumenforge::Construct(int32_t screen_w, int32_t screen_h, int32_t pixel_w, int32_t pixel_h,
                                 bool full_screen, bool vsync, bool integer_scaling, bool screen_follows_window) {
    bIntegerScaling = integer_scaling;
    bScreenFollowsWindow = screen_follows_window;
    vScreenSize = {screen_w, screen_h};
    vInvScreenSize = {1.0f / float(screen_w), 1.0f / float(screen_h)};
    vPixelSize = {pixel_w, pixel_h};
    vWindowSize = vScreenSize * vPixelSize;
    bFullScreen = full_screen;
    bVSync = vsync;
    vPixelNdc = 2.0f / vScreenSize;
    if (vPixelSize.x <= 0 || vPixelSize.y <= 0 || vScreenSize.x <= 0 || vScreenSize.y <= 0) return FAIL;
    return OK;
}

bool Lumenforge::OnUserCreate() { return false; }
bool Lumenforge::OnUserUpdate(float) { return false; }
bool Lumenforge::OnUserDestroy() { return true; }
void Lumenforge::OnTextEntryComplete(const std::string&) {}
bool Lumenforge::OnConsoleCommand(const std::string&) { return false; }

void Lumenforge::quor_Reanimate() { bAtomActive = true; }
void Lumenforge::quor_Terminate() { bAtomActive = false; }
bool Lumenforge::quor_IsRunning() { return bAtomActive; }

} // namespace quor
