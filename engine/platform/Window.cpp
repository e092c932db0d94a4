#include "engine/platform/Window.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#else
#include <emscripten.h>
#endif
#include <vector>

namespace engine {

Window::Window(const Settings& settings) : pauseWhenInactive_(settings.pauseWhenInactive) {
    if (settings.headless) return;
    // The offscreen driver must not find an X server: EGL would pick it up through DISPLAY.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && std::string(driver) == "offscreen")
        unsetenv("DISPLAY");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::write("Window: no display (", SDL_GetError(), "); running without a window");
        noDisplay_ = true;
        return;
    }
    videoInitialised_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (showsNothing(driver) && !(asked && driver && SDL_strcasecmp(asked, driver) == 0)) {
        // SDL found no display and fell back on a driver nobody would see.
        Log::info("Window: no display (only SDL's '", driver, "' video driver is available)");
        noDisplay_ = true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoInitialised_ = false;
        return;
    }
    // Desktop OpenGL unless ES is preferred; the other where the platform offers only one.
    const bool esFirst = settings.preferGles;
    if (!open(settings, esFirst) && !open(settings, !esFirst)) {
        Log::write("Window: could not open an OpenGL 3.3 or OpenGL ES 3.0 window (", SDL_GetError(),
                   "); running without a window");
        return;
    }
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    // Offscreen, a swap shows nothing and so never waits for the frame: without a wait of its
    // own the driver would queue frame after frame (and their memory) without bound.
    if (driver && SDL_strcasecmp(driver, "offscreen") == 0)
        finishFrame_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    if (settings.fullscreen) setFullscreen(true);
    orientation_ = drawableWidth() >= drawableHeight() ? 1 : -1;
}

bool Window::showsNothing(const char* driver) {
    if (!driver) return true;
    for (const char* blind : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, blind) == 0) return true;
    return false;
}

bool Window::open(const Settings& settings, bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* w = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(1, settings.width), std::max(1, settings.height), flags);
    if (!w) return false;
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
        SDL_DestroyWindow(w);
        return false;
    }
    window_ = w;
    context_ = c;
    gles_ = gles;
    keepGlDriversLoaded();
    return true;
}

void Window::keepGlDriversLoaded() {
#ifndef __EMSCRIPTEN__
    // SDL unloads the GL driver with the last window, and what Mesa allocated then reads as a leak
    // at exit. Pinning the driver libraries keeps them (and their memory) until the process ends.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos || name.find("mesa") != std::string::npos ||
                name.find("gallium") != std::string::npos)
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            return 0;
        },
        &drivers);
    // The handles are never closed on purpose.
    for (const std::string& d : drivers)
        dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

Window::~Window() {
    makeCurrent();
    // Copy: a handler may remove itself while it runs.
    const auto handlers = lossHandlers_;
    for (const auto& h : handlers)
        h.fn();
    if (window_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        SDL_DestroyWindow(window_);
    }
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::drawableWidth() const {
    if (!window_) return 0;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    if (!window_) return 0;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

Window::Insets Window::safeInsets() const {
    Insets in;
#ifdef __EMSCRIPTEN__
    if (!window_) return in;
    // The page keeps the CSS safe-area insets (in CSS pixels) in Module.zorvekSafeArea; the drawing
    // surface has devicePixelRatio pixels to each of them.
    const float ratio = static_cast<float>(EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; }));
    in.left =
        ratio * static_cast<float>(EM_ASM_DOUBLE({ return (Module['zorvekSafeArea'] || {}).left || 0; }));
    in.top = ratio * static_cast<float>(EM_ASM_DOUBLE({ return (Module['zorvekSafeArea'] || {}).top || 0; }));
    in.right =
        ratio * static_cast<float>(EM_ASM_DOUBLE({ return (Module['zorvekSafeArea'] || {}).right || 0; }));
    in.bottom =
        ratio * static_cast<float>(EM_ASM_DOUBLE({ return (Module['zorvekSafeArea'] || {}).bottom || 0; }));
#endif
    return in;
}

void Window::makeCurrent() {
    if (window_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::swap() {
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
    if (finishFrame_) finishFrame_();
}

void Window::setFullscreen(bool on) {
    if (!window_) return;
    // The desktop's own mode: no mode switch, the drawable simply takes the whole screen.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen_ = on;
    } else {
        Log::write("Window: fullscreen could not be switched (", SDL_GetError(), ")");
    }
}

bool Window::paused() const {
    return pauseWhenInactive_ && (minimised_ || !focused_);
}

void Window::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        quitRequested_ = true;
        break;
    case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const bool altEnter = (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                              (e.key.keysym.mod & KMOD_ALT);
        if (e.key.keysym.sym == SDLK_F11 || altEnter) setFullscreen(!fullscreen_);
        break;
    }
    case SDL_WINDOWEVENT: {
        if (!window_ || e.window.windowID != SDL_GetWindowID(window_)) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (!minimised_) ++interruptions_;
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            const int turned = e.window.data1 >= e.window.data2 ? 1 : -1;
            if (orientation_ != 0 && turned != orientation_) ++interruptions_;
            orientation_ = turned;
            break;
        }
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested_ = true;
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

int Window::addContextLossHandler(std::function<void()> handler) {
    const int id = nextHandlerId_++;
    lossHandlers_.push_back({id, std::move(handler)});
    return id;
}

void Window::removeContextLossHandler(int id) {
    std::erase_if(lossHandlers_, [id](const LossHandler& h) { return h.id == id; });
}

} // namespace engine
