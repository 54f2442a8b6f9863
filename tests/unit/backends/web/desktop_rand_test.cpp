#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/web/desktop_rand.h"

namespace {

// The browser build's rand must give this machine's sequence: unseeded, and
// after seeds including 0 and ones that are negative as signed words.
TEST(DesktopRand, GivesTheHostSequence) {
    for (unsigned seed : {1u, 0u, 42u, 2147483647u, 2147483648u, 4294967295u}) {
        SCOPED_TRACE(seed);
        quor::web::DesktopRand g;
        if (seed != 1u) g.Seed(seed);
        std::srand(seed);
        for (int i = 0; i < 2000; i++) ASSERT_EQ(g.Next(), std::rand()) << "draw " << i;
    }
}

} // namespace
