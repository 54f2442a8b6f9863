// Wildroam played with a pad. SDL's virtual joystick, made in this process,
// stands in for a USB pad: it goes through SDL's controller layer and the
// engine's pad back end exactly as a real one does. A script works its
// d-pad, stick and buttons frame by frame, waiting on the game's own state
// for each step: one step right on the d-pad, a turn left on the stick
// towards the creature (whose tile blocks the way), A to catch it, B to send
// the next one away. The game's lines go to standard output as they would
// with the keyboard; what the script saw goes to standard error.

#include <SDL.h>

#include <cstdio>

#include "wildroam.h"

namespace {

int nRumbles = 0;

int SDLCALL OnRumble(void*, Uint16 low, Uint16 high) {
    if (low != 0 || high != 0) ++nRumbles;
    return 0;
}

class PadScript : public quor::LMFX {
public:
    PadScript(Wildroam& g, SDL_Joystick* j) : LMFX(true), game(g), pad(j) {}

    bool OnBeforeUserUpdate(float&) override {
        ++nFrames;
        if (nFrames > 3000) {
            std::fprintf(stderr, "wildroam_pad: stuck at step %d\n", step);
            game.RequestStop();
            return false;
        }
        // What is set here is read in the next frame's event step.
        switch (step) {
        case 0: // the window has the focus and a few frames have passed
            if (game.IsFocused() && nFrames > 10) Next(), Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
            break;
        case 1: // the step has begun: let go before it ends
            if (game.moving) Next(), Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
            break;
        case 2:
            if (!game.moving && game.playerX == 2)
                Next(), SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
            break;
        case 3:
            if (game.facing == 2) Next(), SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
            break;
        case 4:
            if (Waited(3)) Next(), Button(SDL_CONTROLLER_BUTTON_A, true);
            break;
        case 5:
            if (Waited(3)) Next(), Button(SDL_CONTROLLER_BUTTON_A, false);
            break;
        case 6: // the next creature is out; B sends it elsewhere
            if (Waited(5)) {
                wildBefore = game.wildPos;
                Next(), Button(SDL_CONTROLLER_BUTTON_B, true);
            }
            break;
        case 7:
            if (Waited(3)) Next(), Button(SDL_CONTROLLER_BUTTON_B, false);
            break;
        case 8:
            if (Waited(5)) {
                std::fprintf(stderr, "player: %d %d facing %d\n", game.playerX, game.playerY, game.facing);
                std::fprintf(stderr, "sent away: %s\n", game.wildPos != wildBefore ? "yes" : "no");
                std::fprintf(stderr, "rumbles: %d\n", nRumbles);
                std::fprintf(stderr, "pad: %s\n", game.GetGamepadName(0).c_str());
                Next();
                game.RequestStop();
            }
            break;
        default: break;
        }
        return false;
    }

private:
    void Next() {
        ++step;
        nSince = nFrames;
    }
    bool Waited(int n) const { return nFrames - nSince >= n; }
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0); }

    Wildroam& game;
    SDL_Joystick* pad;
    int step = 0;
    int nFrames = 0;
    int nSince = 0;
    quor::v_2d<int> wildBefore{};
};

} // namespace

int main() {
    // This program's own hold on the joystick layer, so the pad outlives the
    // engine's controller subsystem; no real pad takes part.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "wildroam_pad: %s\n", SDL_GetError());
        return 2;
    }
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = quor::nGamepadButtons;
    d.button_mask = (1u << quor::nGamepadButtons) - 1;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    d.name = "Scripted Pad";
    d.Rumble = OnRumble;
    const int index = SDL_JoystickAttachVirtualEx(&d);
    SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!pad) {
        std::fprintf(stderr, "wildroam_pad: %s\n", SDL_GetError());
        return 2;
    }

    int status = 0;
    {
        Wildroam game;
        PadScript script(game, pad);
        if (game.Construct(256, 240, 4, 4, false, false, false, false) == quor::FAIL)
            status = 1;
        else if (game.Start() != quor::OK)
            status = 1;
    }
    SDL_JoystickClose(pad);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return status;
}
