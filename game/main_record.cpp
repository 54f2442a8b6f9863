// wildroam-record FILE: the game exactly as wildroam plays it, with the
// session recorded into FILE.

#include <cstdio>

#include "wildroam.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    Wildroam game;
    if (game.Construct(256, 240, 4, 4, false, false, false, false) == quor::FAIL) return 1;
    if (game.RecordTo(argv[1]) != quor::OK) {
        std::fprintf(stderr, "wildroam-record: cannot create '%s'\n", argv[1]);
        return 1;
    }
    if (game.Start() != quor::OK) return 1;
    return 0;
}
