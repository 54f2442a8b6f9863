#include <algorithm>
#include <thread>

#include "quor/engine.h"

namespace quor {

void Lumenforge::SetFrameRateLimit(float fFramesPerSecond) {
    // NaN and non-positive rates mean no cap.
    fFrameRateLimit = fFramesPerSecond > 0.0f ? fFramesPerSecond : 0.0f;
    tpFrameDeadline = {};
}

float Lumenforge::GetFrameRateLimit() const { return fFrameRateLimit; }

// Deadlines are a steady clock's, one period apart, so the rate holds on
// average without drifting. A frame that ends after its deadline is followed
// at once by the next, whose deadline counts afresh from now: no sleep, and no
// burst of unpaced frames to catch up either.
void Lumenforge::quor_PaceFrame() {
    using namespace std::chrono;
    // At most an hour a frame: a tinier rate's period would overflow the clock.
    const double seconds = std::min(1.0 / double(fFrameRateLimit), 3600.0);
    const auto period = duration_cast<steady_clock::duration>(duration<double>(seconds));
    const auto now = steady_clock::now();
    if (tpFrameDeadline == steady_clock::time_point{}) tpFrameDeadline = now + period;
    if (tpFrameDeadline <= now) {
        tpFrameDeadline = now + period;
        return;
    }
    // A sleep cut short never makes the next wait longer than one period.
    if (tpFrameDeadline > now + period) tpFrameDeadline = now + period;
    const auto wait = duration_cast<nanoseconds>(tpFrameDeadline - now);
    if (fnFrameSleep)
        fnFrameSleep(wait);
    else
        std::this_thread::sleep_for(wait);
    tpFrameDeadline += period;
}

} // namespace quor
