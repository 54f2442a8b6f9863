// Sound: a sound loaded from a file and played as voices, and music. Run it
// from the repository root: it plays the game's sounds in assets/sounds/.
// Keys 1 to 8 play the catch sound up a major scale (pitch), Space at its own
// pitch; the newest voice's pan follows the mouse from left to right while it
// sounds. M plays the tune again from the top, cross-faded over two seconds
// with what plays now; P pauses and resumes it.
#include <algorithm>
#include <cmath>
#include <string>

#include <quor/lumenforge.h>

#include "example_shot.h"

class SoundExample : public quor::Lumenforge {
public:
    SoundExample() { sAppName = "Sound"; }

private:
    examples::ShotOnRequest shot;
    quor::Sound chime;
    quor::Voice voice;
    float fPitch = 1.0f;
    std::string sStatus;

    bool OnUserCreate() override {
        // Compare with quor::OK: NO_FILE is -1, so `!result` would read it as success.
        if (chime.LoadFromFile("assets/sounds/catch.wav") != quor::OK ||
            PlayMusic("assets/sounds/tune.wav", true) != quor::OK)
            sStatus = "no assets/sounds: run from the repo root";
        SetMusicVolume(0.5f);
        return true;
    }

    // -1 at the left edge of the screen, +1 at the right.
    float MousePan() const {
        return std::clamp(float(GetMouseX()) / float(ScreenWidth() - 1) * 2.0f - 1.0f, -1.0f, 1.0f);
    }

    bool OnUserUpdate(float) override {
        // Semitones of a major scale above the sound's own pitch.
        const int scale[8] = {0, 2, 4, 5, 7, 9, 11, 12};
        for (int k = 0; k < 8; ++k)
            if (GetKey(quor::Key(int(quor::Key::K1) + k)).bPressed) {
                fPitch = std::pow(2.0f, float(scale[k]) / 12.0f);
                voice = PlaySound(chime, 0.8f, fPitch, MousePan());
            }
        if (GetKey(quor::Key::SPACE).bPressed) voice = PlaySound(chime, 0.8f, fPitch = 1.0f, MousePan());
        if (IsVoicePlaying(voice)) SetVoicePan(voice, MousePan());
        if (GetKey(quor::Key::M).bPressed && PlayMusic("assets/sounds/tune.wav", true, 2.0f) != quor::OK)
            sStatus = quor::GetLastFileError();
        if (GetKey(quor::Key::P).bPressed) IsMusicPlaying() ? PauseMusic() : ResumeMusic();

        Clear(quor::DARK_BLUE);
        DrawString(8, 8, "1-8: pitch  Space: play", quor::WHITE);
        DrawString(8, 20, "M: cross-fade  P: pause", quor::WHITE);
        // The pan line, with the mouse on it and the playing voice as a ring.
        const int x = int((MousePan() + 1.0f) * 0.5f * float(ScreenWidth() - 33)) + 16;
        FillRect(16, 118, ScreenWidth() - 32, 4, quor::GREY);
        FillRect(x - 2, 110, 5, 20, quor::YELLOW);
        DrawString(16, 136, "left", quor::GREY);
        DrawString(200, 136, "right", quor::GREY);
        if (IsVoicePlaying(voice)) DrawCircle(x, 120, 14 + int(4.0f * fPitch), quor::CYAN);
        DrawString(8, 200, "pitch " + std::to_string(fPitch).substr(0, 4), quor::WHITE);
        DrawString(8, 212, IsMusicPlaying() ? "music on" : "music off", IsMusicPlaying() ? quor::GREEN : quor::RED);
        DrawString(8, 224, sStatus, quor::YELLOW);
        return !GetKey(quor::Key::ESCAPE).bPressed;
    }
};

int main() {
    SoundExample app;
    if (app.Construct(256, 240, 2, 2) != quor::OK) return 1;
    return app.Start() == quor::OK ? 0 : 1;
}
