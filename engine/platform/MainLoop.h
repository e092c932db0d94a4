#pragma once
// The game's main loop. On the desktop it calls the frame function until that returns false. In a
// browser the page owns the loop: the frame function runs once per animation frame of the page
// (never a blocking loop), and run() does not return to its caller, whose locals stay alive for
// the frames; when the frame function returns false the page stops calling it. Those locals stay
// only if no caller between main and run() may throw: such a call is wrapped in a handler that
// hands its stack back as the page leaves run(). The callers are noexcept for that.
#include <functional>

namespace engine {

class MainLoop {
public:
    // One frame; false ends the loop.
    using Frame = std::function<bool()>;

    static void run(Frame frame);
};

} // namespace engine
