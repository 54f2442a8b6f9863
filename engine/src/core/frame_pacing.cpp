#include <algorithm>
#include <thread>

#include "core/frame_pacer.h"
#include "quor/engine.h"

namespace quor {

void FramePacer::SetLimit(float fFramesPerSecond) {
    // NaN and non-positive rates mean no cap.
    fLimit = fFramesPerSecond > 0.0f ? fFramesPerSecond : 0.0f;
    tpDeadline = {};
}

// Deadlines are a steady clock's, one period apart, so the rate holds on
// average without drifting. A frame that ends after its deadline is followed
// at once by the next, whose deadline counts afresh from now: no sleep, and no
// burst of unpaced frames to catch up either.
void FramePacer::Pace(const std::function<void(std::chrono::nanoseconds)>& fnSleep) {
    using namespace std::chrono;
    // At most an hour a frame: a tinier rate's period would overflow the clock.
    const double seconds = std::min(1.0 / double(fLimit), 3600.0);
    const auto period = duration_cast<steady_clock::duration>(duration<double>(seconds));
    const auto now = steady_clock::now();
    if (tpDeadline == steady_clock::time_point{}) tpDeadline = now + period;
    if (tpDeadline <= now) {
        tpDeadline = now + period;
        return;
    }
    // A sleep cut short never makes the next wait longer than one period.
    if (tpDeadline > now + period) tpDeadline = now + period;
    const auto wait = duration_cast<nanoseconds>(tpDeadline - now);
    if (fnSleep)
        fnSleep(wait);
    else
        std::this_thread::sleep_for(wait);
    tpDeadline += period;
}

void Lumenforge::SetFrameRateLimit(float fFramesPerSecond) { pPacer->SetLimit(fFramesPerSecond); }

float Lumenforge::GetFrameRateLimit() const { return pPacer->Limit(); }

} // namespace quor
