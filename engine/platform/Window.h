#pragma once
// The game's window: an SDL window with an OpenGL 3.3 core context (OpenGL ES 3.0 where desktop GL
// is not offered), resizable, high-DPI aware, with a fullscreen toggle on F11 and Alt+Enter.
//
// A headless window opens nothing at all: the renderer then draws nothing and the game runs as fast
// as the machine allows. With SDL_VIDEODRIVER=offscreen a real context renders without any display.
// Without a display SDL would quietly fall back on a driver that shows nothing (offscreen, dummy):
// unless that driver was asked for by name, the window refuses it and reports noDisplay().
//
// The window pauses the game loop while it is minimised or has lost focus (unless switched off), and
// asks the loop to end when it is closed. The platform event pump feeds it its events.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

class Window {
public:
    struct Settings {
        // Size of the window in screen coordinates (the drawable may be larger on high-DPI screens).
        int width = 1280;
        int height = 720;
        std::string title = "Zorvek";
        // No window and no GL context at all.
        bool headless = false;
        bool fullscreen = false;
        // Wait for the display's refresh at every swap.
        bool vsync = true;
        // Pause the game loop while minimised or without focus.
        bool pauseWhenInactive = true;
        // Ask for OpenGL ES 3.0 before desktop OpenGL (what phones offer; tests check the shaders on it).
        bool preferGles = false;
    };

    explicit Window(const Settings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // No window was opened (asked for, or opening one failed; the log says why).
    bool headless() const { return window_ == nullptr; }
    // No window was opened because there is no display to show it on.
    bool noDisplay() const { return noDisplay_; }
    // Whether SDL's video driver `driver` shows nothing on any screen; such a driver is used only
    // when SDL_VIDEODRIVER names it.
    static bool showsNothing(const char* driver);
    // The context is OpenGL ES rather than desktop OpenGL (shaders change their version line).
    bool isGles() const { return gles_; }

    // Size of the window's drawing surface in pixels: what the viewport covers.
    int drawableWidth() const;
    int drawableHeight() const;

    // The edges of the drawing surface that a phone's notch, rounded corners or home bar cover, in
    // drawable pixels: none on a desktop; in a browser the page's safe-area insets.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    Insets safeInsets() const;

    void makeCurrent();
    // Shows the frame just drawn. Offscreen, where nothing is shown, it waits until the frame is
    // drawn, so frames never pile up in the driver.
    void swap();

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);

    // Minimised or without focus, and pausing is switched on: the app stops running frames and only
    // pumps events until this turns false.
    bool paused() const;
    void setPauseWhenInactive(bool on) { pauseWhenInactive_ = on; }
    bool minimised() const { return minimised_; }
    bool focused() const { return focused_; }
    // How often play was interrupted from outside: the window hidden or minimised (a page put in
    // the background), or turned between portrait and landscape (a phone turned). A game watching
    // this number pauses itself when it grows.
    uint64_t interruptions() const { return interruptions_; }

    // The window was closed or the system asked the app to end.
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // Reacts to the window's own events (called by the platform event pump for every event).
    void handleEvent(const SDL_Event& event);

    // Called when the window goes, just before its GL context (if any), so whoever holds GL objects
    // or a pointer to the window can let go in time. Returns an id for removeContextLossHandler.
    int addContextLossHandler(std::function<void()> handler);
    void removeContextLossHandler(int id);

    SDL_Window* sdlWindow() const { return window_; }

private:
    bool open(const Settings& settings, bool gles);
    static void keepGlDriversLoaded();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool fullscreen_ = false;
    bool pauseWhenInactive_ = true;
    bool minimised_ = false;
    bool focused_ = true; // until told otherwise: windows without a display never get focus
    uint64_t interruptions_ = 0;
    int orientation_ = 0; // 1 landscape, -1 portrait, 0 not known yet
    bool quitRequested_ = false;
    bool videoInitialised_ = false;
    bool noDisplay_ = false;
    // glFinish, for a window of the offscreen driver.
    void (*finishFrame_)() = nullptr;
    struct LossHandler {
        int id;
        std::function<void()> fn;
    };
    std::vector<LossHandler> lossHandlers_;
    int nextHandlerId_ = 1;
};

} // namespace engine
