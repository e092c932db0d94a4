#include "engine/platform/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <utility>

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
MainLoop::Frame& pageFrame() {
    static MainLoop::Frame frame;
    return frame;
}

void runPageFrame() {
    if (!pageFrame()()) emscripten_cancel_main_loop();
}
} // namespace

void MainLoop::run(Frame frame) {
    pageFrame() = std::move(frame);
    // One frame per animation frame of the page; the caller's stack is kept for the frames.
    emscripten_set_main_loop(runPageFrame, 0, 1);
}
#else
void MainLoop::run(Frame frame) {
    while (frame()) {
    }
}
#endif

} // namespace engine
