// The engine's gamepad calls: each goes to the gamepad subsystem, which is
// there from construction, so every call is safe before Start and after it
// returns.

#include "gamepad/gamepad_system.h"
#include "quor/engine.h"

namespace quor {

bool Lumenforge::IsGamepadConnected(int n) const { return pGamepads->IsConnected(n); }
std::string Lumenforge::GetGamepadName(int n) const { return pGamepads->Name(n); }
HWButton Lumenforge::GetGamepadButton(int n, GamepadButton b) const { return pGamepads->Button(n, b); }
float Lumenforge::GetGamepadAxis(int n, GamepadAxis a) const { return pGamepads->Axis(n, a); }
void Lumenforge::SetGamepadDeadZone(float fDeadZone) { pGamepads->SetDeadZone(fDeadZone); }
float Lumenforge::GetGamepadDeadZone() const { return pGamepads->DeadZone(); }
void Lumenforge::SetGamepadRumble(int n, float fLow, float fHigh, float fSeconds) {
    pGamepads->Rumble(n, fLow, fHigh, fSeconds);
}
ResultCode Lumenforge::LoadGamepadMappings(const std::string& sFile) { return pGamepads->LoadMappings(sFile); }
GamepadSystem* Lumenforge::quor_GetGamepadSystem() { return pGamepads.get(); }

} // namespace quor
