#pragma once

// The optional frame cap: after a frame is presented, the loop waits for the
// frame's deadline.

#include <chrono>
#include <functional>

namespace quor {

class FramePacer {
public:
    // 0, less or NaN: no cap.
    void SetLimit(float fFramesPerSecond);
    float Limit() const { return fLimit; }
    bool IsOn() const { return fLimit > 0.0f; }
    // Waits until this frame's deadline, through fnSleep when it is set.
    void Pace(const std::function<void(std::chrono::nanoseconds)>& fnSleep);

private:
    float fLimit = 0.0f;
    std::chrono::steady_clock::time_point tpDeadline{};
};

} // namespace quor
