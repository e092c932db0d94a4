#pragma once
// Keeps a frame loop at most at a given rate: each frame is due one period after the one before,
// and wait() sleeps until then. A loop that falls behind (a slow frame, a stall) starts counting
// again from now instead of racing to catch up.
#include <chrono>

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // At most `framesPerSecond` frames a second; 0 or less: no limit (wait() returns at once).
    explicit FramePacer(int framesPerSecond);

    bool limited() const { return period_ > Clock::duration::zero(); }
    // Sleeps until the next frame is due.
    void wait();

    // When the frame after one due at `due` is due, seen at `now`.
    static Clock::time_point nextDue(Clock::time_point due, Clock::time_point now, Clock::duration period);

private:
    Clock::duration period_{};
    Clock::time_point due_;
};

} // namespace engine
