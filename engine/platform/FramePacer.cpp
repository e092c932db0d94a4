#include "engine/platform/FramePacer.h"

#include <thread>

namespace engine {

FramePacer::FramePacer(int framesPerSecond) : due_(Clock::now()) {
    if (framesPerSecond > 0)
        period_ =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
}

FramePacer::Clock::time_point FramePacer::nextDue(Clock::time_point due, Clock::time_point now,
                                                  Clock::duration period) {
    const Clock::time_point next = due + period;
    // More than a whole frame late: the missed frames are not made up.
    return next + period < now ? now : next;
}

void FramePacer::wait() {
#ifdef __EMSCRIPTEN__
    // A page's frames come at the browser's display rate already, and nothing in a page may sleep.
    return;
#endif
    if (!limited()) return;
    due_ = nextDue(due_, Clock::now(), period_);
    std::this_thread::sleep_until(due_);
}

} // namespace engine
