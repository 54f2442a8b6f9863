#include <iostream>

#include "wildroam.h"

int main() {
    Wildroam game;
    if (game.Construct(256, 240, 4, 4, false, false, false, false) == quor::FAIL) return 1;
    // Without a display the window cannot open; say so rather than exit quietly.
    if (game.Start() != quor::OK) {
        std::cerr << "wildroam: could not open the game window (is an X display available?)\n";
        return 1;
    }
    return 0;
}
