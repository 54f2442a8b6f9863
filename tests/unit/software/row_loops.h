#pragma once

// The wide row loops (MASK blits, ALPHA runs) this machine can run, from the
// portable one up to the widest the CPU has, and a guard that puts the
// engine's own choice back when a test ends.

#include <vector>

#include "software/direct.h"

namespace lftest {

using quor::direct::MaskLoop;

inline std::vector<MaskLoop> RowLoops() {
    const MaskLoop was = quor::direct::CurrentMaskLoop();
    quor::direct::UseMaskLoop(MaskLoop::AVX512);
    const MaskLoop widest = quor::direct::CurrentMaskLoop();
    quor::direct::UseMaskLoop(was);
    std::vector<MaskLoop> loops;
    for (int l = 0; l <= int(widest); l++) loops.push_back(MaskLoop(l));
    return loops;
}

struct RowLoopGuard {
    MaskLoop was = quor::direct::CurrentMaskLoop();
    ~RowLoopGuard() { quor::direct::UseMaskLoop(was); }
};

} // namespace lftest
