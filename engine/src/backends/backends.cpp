#include "backends/backends.h"

#include <mutex>

#include "backends/headless/platform_headless.h"
#include "backends/headless/renderer_headless.h"
#include "backends/opengl33/renderer_ogl33.h"
#ifdef __EMSCRIPTEN__
#include "backends/stb/image_loader_stb.h"
#include "backends/web/platform_web.h"
#elif defined(_WIN32)
#include "backends/opengl10/renderer_ogl10.h"
#include "backends/stb/image_loader_stb.h"
#include "backends/win32/platform_win32.h"
#else
#include "backends/libpng/image_loader_libpng.h"
#include "backends/opengl10/renderer_ogl10.h"
#include "backends/x11/platform_linux.h"
#endif
#include "quor/engine.h"
#include "quor/sprite.h"
#if defined(LUMENFORGE_SOUND) && defined(_WIN32)
#include "backends/wav/sound_decoder_wav.h"
#include "backends/xaudio2/audio_device_xaudio2.h"
#elif defined(LUMENFORGE_SOUND)
#include "backends/openal/audio_device_openal.h"
#ifdef __EMSCRIPTEN__
#include "backends/wav/sound_decoder_wav.h"
#else
#include "backends/libsndfile/sound_decoder_libsndfile.h"
#endif
#endif

#ifdef LUMENFORGE_GAMEPADS
#ifdef __EMSCRIPTEN__
#include "backends/web/gamepad_device_web.h"
#elif defined(_WIN32)
#include "backends/xinput/gamepad_device_xinput.h"
#else
#include "backends/sdl2/gamepad_device_sdl2.h"
#endif
#endif

#include <cstdlib>
#include <iostream>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include "backends/inotify/file_watcher_inotify.h"
#elif defined(_WIN32)
#include "backends/win32/file_watcher_win32.h"
#endif

namespace quor {

// The back ends live in these static owners until the process ends.
std::unique_ptr<Platform> platform;
std::unique_ptr<Renderer> renderer;
std::unique_ptr<ImageLoader> Sprite::loader;
Lumenforge* Platform::ptrLMF = nullptr;
Lumenforge* Renderer::ptrLMF = nullptr;
std::unique_ptr<AudioDevice> audioDevice;
std::unique_ptr<GamepadDevice> gamepadDevice;

namespace backends {
namespace {

template <class Base, class Impl>
std::unique_ptr<Base> make() {
    return std::make_unique<Impl>();
}

#if defined(LUMENFORGE_SOUND) && defined(_WIN32)
// Windows: WAV files through our reader, out through XAudio2; no device
// mixes in step with the frames, so the headless set is silent there.
constexpr auto fnNativeAudio = &make<AudioDevice, AudioDevice_XAudio2>;
constexpr std::unique_ptr<AudioDevice> (*fnHeadlessAudio)() = nullptr;
constexpr auto fnDecoder = &make<SoundDecoder, SoundDecoder_Wav>;
#elif defined(LUMENFORGE_SOUND)
std::unique_ptr<AudioDevice> makeDeviceOutput() { return std::make_unique<AudioDevice_OpenAL>(false); }
constexpr auto fnNativeAudio = &makeDeviceOutput;
#ifndef __EMSCRIPTEN__
std::unique_ptr<AudioDevice> makeLoopbackOutput() { return std::make_unique<AudioDevice_OpenAL>(true); }
constexpr auto fnHeadlessAudio = &makeLoopbackOutput;
#endif
#ifdef __EMSCRIPTEN__
constexpr auto fnDecoder = &make<SoundDecoder, SoundDecoder_Wav>;
#else
constexpr auto fnDecoder = &make<SoundDecoder, SoundDecoder_LibSndFile>;
#endif
#else
constexpr std::unique_ptr<AudioDevice> (*fnNativeAudio)() = nullptr;
constexpr std::unique_ptr<AudioDevice> (*fnHeadlessAudio)() = nullptr;
constexpr std::unique_ptr<SoundDecoder> (*fnDecoder)() = nullptr;
#endif

#ifdef LUMENFORGE_GAMEPADS
#ifdef __EMSCRIPTEN__
constexpr auto fnNativePads = &make<GamepadDevice, GamepadDevice_Web>;
#elif defined(_WIN32)
constexpr auto fnNativePads = &MakeGamepadDevice_XInput;
#else
constexpr auto fnNativePads = &make<GamepadDevice, GamepadDevice_SDL2>;
#endif
#else
constexpr std::unique_ptr<GamepadDevice> (*fnNativePads)() = nullptr;
#endif

// The first row is the set the engine starts with. A build has the rows its
// target can run: the browser has neither X11 nor libpng, draws with the
// shader renderer on WebGL 2, and its OpenAL has no loopback device, so its
// headless set is silent.
const Entry table[] = {
#ifdef __EMSCRIPTEN__
    {Kind::Browser, &make<Platform, Platform_Web>, &make<Renderer, Renderer_OGL33>, &make<ImageLoader, ImageLoader_STB>,
     fnNativeAudio, fnDecoder, fnNativePads},
    {Kind::Headless, &make<Platform, Platform_Headless>, &make<Renderer, Renderer_Headless>,
     &make<ImageLoader, ImageLoader_STB>, nullptr, fnDecoder, nullptr},
#elif defined(_WIN32)
    // Windows: Win32 and WGL, with the browser's image loader; pads through XInput.
    {Kind::Native, &make<Platform, Platform_Win32>, &make<Renderer, Renderer_OGL10>,
     &make<ImageLoader, ImageLoader_STB>, fnNativeAudio, fnDecoder, fnNativePads},
    {Kind::Headless, &make<Platform, Platform_Headless>, &make<Renderer, Renderer_Headless>,
     &make<ImageLoader, ImageLoader_STB>, fnHeadlessAudio, fnDecoder, nullptr},
#else
    {Kind::Native, &make<Platform, Platform_Linux>, &make<Renderer, Renderer_OGL10>,
     &make<ImageLoader, ImageLoader_LibPNG>, fnNativeAudio, fnDecoder, fnNativePads},
    {Kind::Headless, &make<Platform, Platform_Headless>, &make<Renderer, Renderer_Headless>,
     &make<ImageLoader, ImageLoader_LibPNG>, fnHeadlessAudio, fnDecoder, nullptr},
#endif
};

// The native set's renderers; the first is the default, and the native row
// above makes it too.
const RendererEntry renderers[] = {
#ifdef __EMSCRIPTEN__
    {"gl33", &make<Renderer, Renderer_OGL33>, nullptr},
#else
    {"gl10", &make<Renderer, Renderer_OGL10>, nullptr},
    {"gl33", &make<Renderer, Renderer_OGL33>, "gl10"},
#endif
};

// What was installed through the table; null after fakes plugged in.
const Entry* pInstalledSet = nullptr;
const RendererEntry* pInstalledRenderer = nullptr;

void InstallRenderer(const RendererEntry& row) {
    renderer = row.fnRenderer();
    pInstalledRenderer = &row;
}

template <class T>
std::unique_ptr<T> makeOrNull(std::unique_ptr<T> (*fn)()) {
    return fn != nullptr ? fn() : nullptr;
}

} // namespace

const Entry* Find(Kind kind) {
    for (const Entry& e : table)
        if (e.kind == kind) return &e;
    return nullptr;
}

const RendererEntry* FindRenderer(std::string_view sName) {
    for (const RendererEntry& r : renderers)
        if (sName == r.sName) return &r;
    return nullptr;
}

void Install(Lumenforge* lmf, const Entry& entry) {
    Sprite::loader.reset();
    Sprite::loader = entry.fnImageLoader();
    soundDecoder.reset();
    soundDecoder = makeOrNull(entry.fnSoundDecoder);
    Install(lmf, entry.fnPlatform(), entry.fnRenderer());
    pInstalledSet = &entry;
    // The set's own renderer is the first row in every build.
    if (entry.kind != Kind::Headless) pInstalledRenderer = &renderers[0];
    audioDevice = makeOrNull(entry.fnAudioDevice);
    gamepadDevice = makeOrNull(entry.fnGamepadDevice);
}

void InstallImageLoaderIfNone() {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (Sprite::loader) return;
    // The set a build starts with: X11's, or the browser's.
    Sprite::loader = table[0].fnImageLoader();
}

std::string RendererNames() {
    std::string names;
    for (const RendererEntry& r : renderers) {
        if (!names.empty()) names += ", ";
        names += r.sName;
    }
    return names;
}

const char* InstalledRendererName() {
    if (pInstalledRenderer != nullptr) return pInstalledRenderer->sName;
    if (pInstalledSet != nullptr && pInstalledSet->kind == Kind::Headless) return "headless";
    return "";
}

void Install(Lumenforge* lmf, std::unique_ptr<Platform> p, std::unique_ptr<Renderer> r) {
    platform = std::move(p);
    renderer = std::move(r);
    audioDevice.reset();
    gamepadDevice.reset();
    Platform::ptrLMF = lmf;
    Renderer::ptrLMF = lmf;
    pInstalledSet = nullptr;
    pInstalledRenderer = nullptr;
}

namespace {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
std::unique_ptr<FileWatcher> makeInotify() {
    auto w = std::make_unique<FileWatcher_Inotify>();
    if (!w->IsOpen()) return nullptr;
    return w;
}
#endif
std::unique_ptr<FileWatcher> makeNullWatcher() { return std::make_unique<FileWatcher_Null>(); }

// File watchers for asset reload, best first; the last always starts.
std::unique_ptr<FileWatcher> (*const watchers[])() = {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    &makeInotify,
#elif defined(_WIN32)
    &make<FileWatcher, FileWatcher_Win32>,
#endif
    &makeNullWatcher,
};
} // namespace

std::unique_ptr<FileWatcher> MakeFileWatcher() {
    for (auto fn : watchers)
        if (auto w = fn()) return w;
    return makeNullWatcher();
}

ResultCode CreateDevice(const std::vector<void*>& handles, bool bFullScreen, bool bVSYNC) {
    if (!renderer) return FAIL;
    if (renderer->CreateDevice(handles, bFullScreen, bVSYNC) == OK) return OK;
    const RendererEntry* fallback = pInstalledRenderer != nullptr && pInstalledRenderer->sFallback != nullptr
                                        ? FindRenderer(pInstalledRenderer->sFallback)
                                        : nullptr;
    if (fallback == nullptr) return FAIL;
    std::cerr << "Lumenforge: the " << pInstalledRenderer->sName << " renderer could not start; drawing with "
              << fallback->sName << " instead\n";
    InstallRenderer(*fallback);
    return renderer->CreateDevice(handles, bFullScreen, bVSYNC);
}

} // namespace backends

// The engine's own ways in: no other file names a row of the tables.

void Lumenforge::quor_ConfigureSystem() {
    // Loader, platform, renderer, then the back pointers.
    backends::Install(this, backends::table[0]);
    const char* sChoice = std::getenv("LUMENFORGE_RENDERER");
    if (sChoice == nullptr || *sChoice == '\0') return;
    if (backends::FindRenderer(sChoice) == nullptr)
        std::cerr << "Lumenforge: LUMENFORGE_RENDERER names no renderer ('" << sChoice << "'; the renderers are "
                  << backends::RendererNames() << "); drawing with " << backends::renderers[0].sName << '\n';
    else
        (void)UseRenderer(sChoice);
}

void Lumenforge::UseHeadlessBackend() {
    for (const backends::Entry& e : backends::table)
        if (e.kind == backends::Kind::Headless) backends::Install(this, e);
}

ResultCode Lumenforge::UseRenderer(const std::string& sName) {
    using namespace backends;
    const RendererEntry* row = FindRenderer(sName);
    if (row == nullptr) {
        std::cerr << "Lumenforge: UseRenderer names no renderer ('" << sName << "'; the renderers are "
                  << RendererNames() << ")\n";
        return FAIL;
    }
    if (pInstalledSet == nullptr || pInstalledSet->kind != Kind::Native) return FAIL;
    if (renderer != nullptr && renderer->HasDevice()) return FAIL;
    InstallRenderer(*row);
    Renderer::ptrLMF = this;
    return OK;
}

std::string Lumenforge::GetRendererName() const { return backends::InstalledRendererName(); }

// Sounds may be loaded before any engine exists: the native set's decoder is
// there from the start.
std::unique_ptr<SoundDecoder> soundDecoder = backends::makeOrNull(backends::table[0].fnSoundDecoder);

} // namespace quor
