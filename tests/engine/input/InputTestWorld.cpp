/*
 * Builds SDL events by hand and pushes them onto SDL's event queue, where they wait until a
 * world's frame takes them. The senders are static because that queue belongs to the process and
 * not to one world, so a test sends its events first and calls frame() afterwards.
 */
#include "tests/engine/input/InputTestWorld.h"

#include <SDL.h>

#include <stdexcept>

namespace testsupport {

namespace {
void push(SDL_Event& e) {
    // SDL_PushEvent returns 1 only when the event was queued; a filtered event (0) or an error
    // throws, so no test runs on without its input.
    if (SDL_PushEvent(&e) != 1) throw std::runtime_error(std::string("SDL_PushEvent: ") + SDL_GetError());
}
} // namespace

InputTestWorld::InputTestWorld(std::shared_ptr<engine::InputSettings> settings)
    : input(engine::Input::of(world)) {
    // SDL counts initialisations per subsystem, so the matching quit in the destructor leaves
    // events running for other users.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) throw std::runtime_error(SDL_GetError());
    if (settings) input.setSettings(std::move(settings));
}

InputTestWorld::~InputTestWorld() {
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void InputTestWorld::key(const std::string& name, bool down, bool repeat) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    // The scancode follows from the key under the current keyboard layout, so both fields describe
    // the same key.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    push(e);
}

void InputTestWorld::mouseButton(int button, bool down, float x, float y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    push(e);
}

void InputTestWorld::mouseMotion(float x, float y, float dx, float dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(x);
    e.motion.y = static_cast<Sint32>(y);
    e.motion.xrel = static_cast<Sint32>(dx);
    e.motion.yrel = static_cast<Sint32>(dy);
    push(e);
}

void InputTestWorld::focusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
}

std::shared_ptr<engine::InputSettings> settingsWith(std::vector<engine::VirtualAxis> axes,
                                                    std::vector<engine::VirtualButton> buttons) {
    auto s = std::make_shared<engine::InputSettings>();
    s->axes = std::move(axes);
    s->buttons = std::move(buttons);
    return s;
}

} // namespace testsupport
