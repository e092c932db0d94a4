#pragma once
// The flight sandbox as a player gets it: the scene loaded into a world with a real window (the
// offscreen driver in tests), the renderer, the input and the UI, and keys pressed the way the
// platform delivers them.
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/FrameCapture.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {
class BirdController;
}

namespace inputtest {

class SandboxFlight {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // Drawn into a window of this size. Another of the game's scenes may be named instead.
    SandboxFlight(int width, int height, const std::string& scene = "sandbox");
    // No window: nothing is drawn, the UI lays out on a 1920 x 1080 screen.
    explicit SandboxFlight(const std::string& scene = "sandbox");
    ~SandboxFlight();

    // The scene loaded; otherwise error() says why.
    bool loaded() const { return loaded_; }
    const std::string& error() const { return error_; }
    bool hasWindow() const { return !window->headless(); }

    engine::Object* bird() const;
    game::BirdController* controller() const;
    engine::Object* camera() const;
    // The bird's flight state ("Standing", "TakeOff", "Flying", ...), "" without one.
    std::string_view state() const;

    void press(const std::string& key);
    void release(const std::string& key);
    // Frames of 1/60 s for at least this long.
    void run(float seconds);
    // Runs one frame and reads back what it drew.
    engine::FrameCapture::Image draw();
    // Runs one frame and also writes it to a PNG file.
    void drawTo(const std::string& path);

    engine::World world;
    std::unique_ptr<engine::Window> window;

private:
    SandboxFlight(const engine::Window::Settings& settings, const std::string& scene);
    bool loaded_ = false;
    std::string error_;
    std::string previousAssetRoot_;
};

} // namespace inputtest
