// The window and the event pump: events reach every listener once, in order; the window pauses
// the loop while minimised or without focus, toggles fullscreen and asks to quit when closed.
#include "engine/core/World.h"
#include "engine/platform/PlatformEventListener.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Window.h"
#include "tests/engine/render/TestScene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

class RecordingListener : public PlatformEventListener {
public:
    void onPlatformEvent(const SDL_Event& e) override {
        if (e.type == SDL_USEREVENT) codes.push_back(e.user.code);
        if (e.type == SDL_KEYDOWN) keys.push_back(e.key.keysym.sym);
    }
    std::vector<int> codes;
    std::vector<SDL_Keycode> keys;
};

void pushUser(int code) {
    // SDL copies the event into its queue, so a local one is enough; the braces zero the fields
    // that are not set.
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    e.user.code = code;
    SDL_PushEvent(&e);
}

void pushWindowEvent(const Window& w, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // The event carries the window's own id, as a real one would, so it can be matched to this
    // window.
    e.window.windowID = SDL_GetWindowID(w.sdlWindow());
    e.window.event = what;
    SDL_PushEvent(&e);
}

// A non-zero repeat marks the event as coming from a held key.
void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
}

Window::Settings small() {
    Window::Settings s;
    s.width = 64;
    s.height = 48;
    s.vsync = false;
    return s;
}

} // namespace

TEST(PlatformEvents, every_listener_gets_each_event_once_in_order_in_the_first_phase) {
    // No window is opened in this test, so the event queue has to be started by hand.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    {
        // The inner block destroys the world and its listeners before SDL's events are shut down
        // below.
        World world;
        auto& events = world.system<PlatformEvents>();
        EXPECT_EQ(events.order(), PlatformEvents::kOrder);
        RecordingListener input, ui;
        events.addListener(&input);
        events.addListener(&ui);
        events.addListener(&input); // twice is once
        pushUser(1);
        pushUser(2);
        world.frame(0.02f);
        EXPECT_EQ(input.codes, (std::vector<int>{1, 2}));
        EXPECT_EQ(ui.codes, (std::vector<int>{1, 2}));

        events.removeListener(&ui);
        pushUser(3);
        world.frame(0.02f);
        EXPECT_EQ(input.codes, (std::vector<int>{1, 2, 3}));
        // The removed listener keeps what it had and gets nothing new.
        EXPECT_EQ(ui.codes, (std::vector<int>{1, 2}));

        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        // The pump is called directly here, so the request to quit is seen without running a
        // frame.
        events.pump();
        EXPECT_TRUE(events.quitRequested());
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(PlatformEvents, without_sdl_the_pump_does_nothing) {
    // The test only means something while SDL's events are down, so an earlier test that left them
    // running stops it here.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    World world;
    world.frame(0.02f); // no crash, nothing to pump
    EXPECT_FALSE(world.system<PlatformEvents>().quitRequested());
}

TEST(Window, a_headless_window_opens_nothing) {
    Window::Settings s;
    s.headless = true;
    Window w(s);
    EXPECT_TRUE(w.headless());
    EXPECT_EQ(w.drawableWidth(), 0);
    EXPECT_FALSE(w.paused());
    // Code that calls swap each frame need not ask whether a window exists, so this call must
    // return quietly.
    w.swap();
}

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        if (window.headless()) GTEST_SKIP() << "no window could be opened here";
        world.system<PlatformEvents>().setWindow(&window);
    }
    // The window is declared before the world and so is destroyed after it; the event system in
    // the world holds a pointer to it.
    Window window{small()};
    World world;
    PlatformEvents& events() { return world.system<PlatformEvents>(); }
};

TEST_F(WindowEvents, the_drawable_has_the_asked_size) {
    EXPECT_EQ(window.drawableWidth(), 64);
    EXPECT_EQ(window.drawableHeight(), 48);
}

TEST_F(WindowEvents, losing_focus_or_minimising_pauses_until_it_comes_back) {
    struct Step {
        Uint8 event;
        bool paused;
    };
    // The steps share one window and depend on their order, as each return event undoes the pause
    // set just before it.
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, true},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT_RESTORED, false},
    };
    EXPECT_FALSE(window.paused()) << "a window that was never told otherwise has focus";
    for (const Step& s : steps) {
        pushWindowEvent(window, s.event);
        events().pump();
        EXPECT_EQ(window.paused(), s.paused) << "after window event " << int(s.event);
    }
    // The last step left the window restored, so the next loss of focus starts from an unpaused
    // window.
    window.setPauseWhenInactive(false);
    pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    // The waiting form of the pump has to deliver events to the window just as pump does.
    events().waitAndPump(10);
    EXPECT_FALSE(window.paused()) << "pausing switched off";
    // The loss of focus is still recorded; only its effect on pausing is switched off.
    EXPECT_FALSE(window.focused());
}

TEST_F(WindowEvents, closing_the_window_asks_to_quit) {
    EXPECT_FALSE(window.quitRequested());
    pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    // A whole frame is run instead of a bare pump, so this also shows that the event system pumps
    // as part of the frame.
    world.frame(0.02f);
    EXPECT_TRUE(window.quitRequested());
}

TEST_F(WindowEvents, f11_and_alt_enter_toggle_fullscreen_and_other_keys_pass_on) {
    RecordingListener keys;
    events().addListener(&keys);
    EXPECT_FALSE(window.fullscreen());
    pushKey(SDLK_F11);
    events().pump();
    EXPECT_TRUE(window.fullscreen());
    // If the repeat counted as a press, the window would leave fullscreen here.
    pushKey(SDLK_F11, KMOD_NONE, 1); // a held key repeats: no flicker
    events().pump();
    EXPECT_TRUE(window.fullscreen());
    // The window is fullscreen at this point, so this toggle has to bring it back.
    pushKey(SDLK_RETURN, KMOD_LALT);
    events().pump();
    EXPECT_FALSE(window.fullscreen());
    pushKey(SDLK_RETURN);
    events().pump();
    EXPECT_FALSE(window.fullscreen()) << "Enter alone is no toggle";
    // The four are F11, its repeat, Alt+Enter and Enter: a key that toggles fullscreen is not kept
    // from the listeners.
    EXPECT_EQ(keys.keys.size(), 4u) << "listeners see the keys too";
    // The listener is a local that dies before the fixture's world, so it must be removed first.
    events().removeListener(&keys);
}
