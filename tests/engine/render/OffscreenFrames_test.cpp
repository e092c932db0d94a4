// Offscreen, a swap shows nothing, so nothing would ever wait for a frame: the window itself waits
// at each swap until the frame is drawn, so frames (and the memory they hold) never pile up in the
// driver however long the run.
#include "tests/engine/render/TestScene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The few GL calls the test makes itself, looked up through SDL.
using Sync = struct __GLsync*;
constexpr unsigned kSyncGpuCommandsComplete = 0x9117;
constexpr unsigned kAlreadySignaled = 0x911A;
constexpr unsigned kConditionSatisfied = 0x911C;

TEST(OffscreenFrames, each_swap_returns_with_its_frame_drawn) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "runs on the offscreen driver";
    rendertest::TestScene scene;
    if (scene.window->headless()) GTEST_SKIP() << "no GL window could be opened here";
    scene.buildDefault();
    for (int i = 0; i < 40; ++i)
        scene.addBox(static_cast<float>(i % 8) - 4.0f, static_cast<float>(i / 8), 0.8f,
                     static_cast<float>(i));
    auto fenceSync = reinterpret_cast<Sync (*)(unsigned, unsigned)>(SDL_GL_GetProcAddress("glFenceSync"));
    auto clientWaitSync =
        reinterpret_cast<unsigned (*)(Sync, unsigned, uint64_t)>(SDL_GL_GetProcAddress("glClientWaitSync"));
    auto deleteSync = reinterpret_cast<void (*)(Sync)>(SDL_GL_GetProcAddress("glDeleteSync"));
    ASSERT_TRUE(fenceSync && clientWaitSync && deleteSync);

    for (int frame = 0; frame < 20; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        scene.world.frame(1.0f / 60.0f);
        // Marks the end of this frame's drawing, then swaps.
        Sync endOfFrame = fenceSync(kSyncGpuCommandsComplete, 0);
        scene.window->swap();
        // Asked without waiting at all: the frame must be done already.
        unsigned status = clientWaitSync(endOfFrame, 0, 0);
        deleteSync(endOfFrame);
        EXPECT_TRUE(status == kAlreadySignaled || status == kConditionSatisfied) << std::hex << status;
    }
}

} // namespace
