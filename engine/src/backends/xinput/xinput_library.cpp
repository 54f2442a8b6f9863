// Windows only: the system's XInput, found at run time so that a system
// without it still runs the program (with no pads).

#include "backends/win32/windows_lean.h"
// After windows.h, whose types it uses.
#include <xinput.h>

#include <cstddef>

#include "backends/xinput/gamepad_device_xinput.h"

namespace quor {

namespace {

// Our declarations are the system's.
static_assert(sizeof(XInputState) == sizeof(XINPUT_STATE) && sizeof(XInputVibration) == sizeof(XINPUT_VIBRATION));
static_assert(offsetof(XInputState, Gamepad) == offsetof(XINPUT_STATE, Gamepad) &&
              offsetof(XInputGamepad, sThumbRY) == offsetof(XINPUT_GAMEPAD, sThumbRY) &&
              offsetof(XInputGamepad, bRightTrigger) == offsetof(XINPUT_GAMEPAD, bRightTrigger));
static_assert(xinput::A == XINPUT_GAMEPAD_A && xinput::Y == XINPUT_GAMEPAD_Y &&
              xinput::DPadRight == XINPUT_GAMEPAD_DPAD_RIGHT &&
              xinput::RightShoulder == XINPUT_GAMEPAD_RIGHT_SHOULDER && xinput::Back == XINPUT_GAMEPAD_BACK &&
              xinput::LeftThumb == XINPUT_GAMEPAD_LEFT_THUMB);
static_assert(xinput::nDeviceNotConnected == ERROR_DEVICE_NOT_CONNECTED && xinput::nSuccess == ERROR_SUCCESS);

template <class Fn>
Fn Entry(HMODULE m, const char* sName) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, sName)));
}

uint64_t NowMs() { return GetTickCount64(); }

} // namespace

// The newest first, then the older one every system since Vista has. The
// library stays loaded until the process ends, and later calls give the same
// one: it may run threads of its own (Wine's does), and freeing it under
// them ends the program in a fault.
xinput::Api xinput::LoadSystemLibrary() {
    static const xinput::Api loaded = [] {
        for (const char* sFile : {"xinput1_4.dll", "xinput9_1_0.dll"}) {
            HMODULE m = LoadLibraryA(sFile);
            if (m == nullptr) continue;
            xinput::Api api;
            api.fnGetState = Entry<xinput::GetStateFn>(m, "XInputGetState");
            api.fnSetState = Entry<xinput::SetStateFn>(m, "XInputSetState");
            if (api.fnGetState == nullptr) {
                FreeLibrary(m);
                continue;
            }
            api.sLibrary = sFile;
            return api;
        }
        return xinput::Api{};
    }();
    return loaded;
}

std::unique_ptr<GamepadDevice> MakeGamepadDevice_XInput() {
    return std::make_unique<GamepadDevice_XInput>(&xinput::LoadSystemLibrary, &NowMs);
}

} // namespace quor
