#pragma once

// The one place that knows which back ends exist and creates them. The engine
// constructor installs the native set through here; the tests' recording
// fakes and the headless set plug in through the same calls.

#include <memory>
#include <vector>
#include <string>
#include <string_view>

#include "quor/image_loader.h"
#include "quor/platform.h"
#include "quor/renderer.h"
#include "gamepad/gamepad_device.h"
#include "sound/audio_device.h"
#include "sound/sound_decoder.h"
#include "reload/file_watcher.h"

namespace quor {
class Lumenforge;
}

namespace quor::backends {

enum class Kind {
    Native,   // X11 window, OpenGL 1.0 renderer, libpng loader, the default
              // OpenAL output, libsndfile decoder
    Headless, // no X display, no GL, sound rendered in step with the frames
              // into memory: for replays and machines without a screen
    Browser,  // a page's canvas, the shader renderer on WebGL 2, stb_image loader, no sound yet
              // (the WebAssembly build)
};

// One row of the table: how to make each back end of one set.
struct Entry {
    Kind kind;
    std::unique_ptr<Platform> (*fnPlatform)();
    std::unique_ptr<Renderer> (*fnRenderer)();
    std::unique_ptr<ImageLoader> (*fnImageLoader)();
    // Null in a build without sound.
    std::unique_ptr<AudioDevice> (*fnAudioDevice)();
    std::unique_ptr<SoundDecoder> (*fnSoundDecoder)();
    // Null: no pads (headless runs, a build without them).
    std::unique_ptr<GamepadDevice> (*fnGamepadDevice)();
};

// A renderer a set with a window can draw with, by the name a program or the
// LUMENFORGE_RENDERER variable gives it. When its device cannot be made, the
// engine says so on stderr and draws with the fallback row instead.
struct RendererEntry {
    const char* sName;
    std::unique_ptr<Renderer> (*fnRenderer)();
    const char* sFallback; // null: none
};

// Null when no set of that kind is known.
const Entry* Find(Kind kind);

// Null when no renderer has that name.
const RendererEntry* FindRenderer(std::string_view sName);

// Creates the installed renderer's device. When that fails and the renderer
// came from the renderer table with a fallback, prints one line on stderr,
// installs the fallback and tries it.
ResultCode CreateDevice(const std::vector<void*>& handles, bool bFullScreen, bool bVSYNC);

// Replaces the image loader and the sound decoder (the old ones go first),
// the audio device, then the platform, then the renderer, then points both
// back pointers at the engine.
void Install(Lumenforge* lmf, const Entry& entry);

// Replaces the platform and the renderer with the given objects and points the
// back pointers at the engine; the image loader and the sound decoder stay.
// Such a set has no audio device and no pads: it runs silent.
void Install(Lumenforge* lmf, std::unique_ptr<Platform> p, std::unique_ptr<Renderer> r);

// The file watcher asset reload reads: the first in the table that starts
// (inotify on Linux), else one that watches nothing.
std::unique_ptr<FileWatcher> MakeFileWatcher();

// Installs the native set's image loader when there is none yet, for a
// program that saves pictures without ever making an engine object.
void InstallImageLoaderIfNone();

// The renderer table's names, comma-separated, for messages.
std::string RendererNames();

// The name of the renderer in use: its table name, "headless", or empty for
// back ends a program plugged in itself.
const char* InstalledRendererName();

} // namespace quor::backends
