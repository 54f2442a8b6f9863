// The browser's C library has a rand of its own; this one takes its place in
// the browser build (the linker takes these before the library's), so the
// game's unseeded sequence is the desktop's.

#include <cstdlib>

#include "backends/web/desktop_rand.h"

namespace {
quor::web::DesktopRand generator;
}

extern "C" {
int rand(void) { return generator.Next(); }
void srand(unsigned seed) { generator.Seed(seed); }
}
