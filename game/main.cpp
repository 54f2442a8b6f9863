#include "wildroam.h"

int main() {
    Wildroam game;
    if (game.Construct(256, 240, 4, 4, false, false, false, false) == quor::FAIL) return 1;
    // Start fails when no window can be opened (no display); that is no success.
    if (game.Start() != quor::OK) return 1;
    return 0;
}
