#include "backends/sdl2/gamepad_device_sdl2.h"

#include <SDL.h>

#include <iostream>

namespace quor {

namespace {

// SDL's buttons and axes come in the order of ours; the rest (paddles,
// touchpad, misc) are not reported.
static_assert(SDL_CONTROLLER_BUTTON_A == int(GamepadButton::A) &&
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT == int(GamepadButton::DPadRight));
static_assert(SDL_CONTROLLER_AXIS_LEFTX == int(GamepadAxis::LeftX) &&
              SDL_CONTROLLER_AXIS_TRIGGERRIGHT == int(GamepadAxis::RightTrigger));

} // namespace

GamepadDevice_SDL2::~GamepadDevice_SDL2() { Close(); }

bool GamepadDevice_SDL2::Open() {
    if (bOpen) return true;
    // The engine and the program own SIGINT and SIGTERM (a recording closes
    // its file on them); there is no window for SDL to watch the focus of.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::cerr << "Lumenforge: gamepads are off: " << SDL_GetError() << '\n';
        return false;
    }
    bOpen = true;
    return true;
}

GamepadDevice_SDL2::Pad* GamepadDevice_SDL2::Find(int32_t nId) {
    for (Pad& p : pads)
        if (p.pController && p.nId == nId) return &p;
    return nullptr;
}

void GamepadDevice_SDL2::Add(int nDeviceIndex, GamepadSink& sink) {
    const int32_t nId = SDL_JoystickGetDeviceInstanceID(nDeviceIndex);
    if (nId < 0 || Find(nId)) return;
    Pad* free = nullptr;
    for (Pad& p : pads)
        if (!p.pController) {
            free = &p;
            break;
        }
    if (!free) return;
    SDL_GameController* c = SDL_GameControllerOpen(nDeviceIndex);
    if (!c) return;
    free->pController = c;
    free->nId = nId;
    const char* sName = SDL_GameControllerName(c);
    sink.PadAdded(nId, sName ? sName : "");
    // Whatever is held already counts from now on.
    for (int b = 0; b < nGamepadButtons; ++b)
        sink.PadButton(nId, GamepadButton(b), SDL_GameControllerGetButton(c, SDL_GameControllerButton(b)) != 0);
    for (int a = 0; a < nGamepadAxes; ++a)
        sink.PadAxis(nId, GamepadAxis(a), SDL_GameControllerGetAxis(c, SDL_GameControllerAxis(a)));
}

void GamepadDevice_SDL2::Poll(GamepadSink& sink) {
    if (!bOpen) return;
    // New mappings may have made pads of joysticks already there; SDL does
    // not always say so.
    if (bRescan) {
        bRescan = false;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i)) Add(i, sink);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: Add(e.cdevice.which, sink); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (Pad* p = Find(e.cdevice.which)) {
                SDL_GameControllerClose(p->pController);
                *p = Pad{};
                sink.PadRemoved(e.cdevice.which);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button < nGamepadButtons && Find(e.cbutton.which))
                sink.PadButton(e.cbutton.which, GamepadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis < nGamepadAxes && Find(e.caxis.which))
                sink.PadAxis(e.caxis.which, GamepadAxis(e.caxis.axis), e.caxis.value);
            break;
        default: break;
        }
    }
}

void GamepadDevice_SDL2::Close() {
    if (!bOpen) return;
    for (Pad& p : pads)
        if (p.pController) SDL_GameControllerClose(p.pController);
    pads = {};
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    bOpen = false;
}

bool GamepadDevice_SDL2::Rumble(int32_t nId, uint16_t nLow, uint16_t nHigh, uint32_t nMilliseconds) {
    Pad* p = bOpen ? Find(nId) : nullptr;
    return p && SDL_GameControllerRumble(p->pController, nLow, nHigh, nMilliseconds) == 0;
}

ResultCode GamepadDevice_SDL2::AddMappings(const std::string& sText) {
    if (!bOpen) return FAIL;
    SDL_RWops* rw = SDL_RWFromConstMem(sText.data(), int(sText.size()));
    if (!rw) return FAIL;
    // 1: SDL closes the stream. A line it already had counts as taken.
    const int n = SDL_GameControllerAddMappingsFromRW(rw, 1);
    bRescan = bRescan || n > 0;
    return n >= 0 ? OK : FAIL;
}

} // namespace quor
